#include "platform/Encodings.h"

#include "host/Unicode.h"
#include "platform/StringUtilities.h"
#include "platform/include/Checks.h"

#include <algorithm>

std::string narrowLatin1(std::u16string_view text) {
    text = upToNul(text);
    if (std::any_of(text.begin(), text.end(), [](char16_t unit) { return unit > 0xFF; }))
        throwTyped<std::range_error>("std::range_error",
                                     "TextConverters::StdImpl::translate() wstring translation out of range");
    return {text.begin(), text.end()};
}

std::u16string widenLatin1(std::string_view text) {
    text = upToNul(text);
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    return {bytes, bytes + text.size()};
}

std::string encodeUtf8(std::u16string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    // Each half of a surrogate pair gets its own three bytes: stored streams hold them that way.
    for (const char16_t unit : upToNul(text)) {
        if (unit < 0x80)
            bytes += static_cast<char>(unit);
        else
            Host::appendUtf8(bytes, unit);
    }
    return bytes;
}

std::u16string decodeUtf8(std::string_view bytes) {
    std::u16string text;
    // A foreign writer's text may hold four-byte forms above U+10FFFF: they are read, not refused.
    const Host::Utf8Status status = Host::appendUtf16(text, bytes, Host::BeyondUnicode::Replaced);
    if (status == Host::Utf8Status::BadSignature)
        throwStdRuntimeError("Invalid UTF-8 sequence signature");
    const bool validUTF8SequenceByte = status != Host::Utf8Status::BadContinuation;
    ASSERTION(validUTF8SequenceByte);
    text.erase(upToNul(text).size());
    return text;
}

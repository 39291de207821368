#include "cryptography/ByteConverter.h"

#include "platform/Encodings.h"
#include "platform/Numbers.h"
#include "platform/include/ProcessWide.h"

#include <array>

namespace Cryptography {
namespace {

[[noreturn]] void fail(const std::string& text, SourceLine where = SourceLine()) {
    throwTyped<std::invalid_argument>("invalid_argument", text, where);
}

constexpr std::string_view Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

enum Base64Mark : unsigned char { End = 64, Skip, Invalid };

// The high bit is ignored on the alphabet and on "=", as it may be set by a channel that uses it for parity.
constexpr std::array<unsigned char, 256> Base64Values = [] {
    std::array<unsigned char, 256> values{};
    values.fill(Invalid);
    for (unsigned char value = 0; value < Alphabet.size(); ++value)
        values[Alphabet[value]] = values[Alphabet[value] + 128] = value;
    values['='] = values['=' + 128] = End;
    for (const char blank : std::string_view("\a\b\t\n\v\f\r "))
        values[blank] = Skip;
    return values;
}();

} // namespace

class HexByteConverter final : public ByteConverter {
public:
    std::string encode(const unsigned char* data, std::size_t count) const override {
        std::string text(2 * count, '\0');
        for (std::size_t i = 0; i < count; ++i) {
            text[2 * i] = hexDigit(data[i] >> 4);
            text[2 * i + 1] = hexDigit(data[i]);
        }
        return text;
    }

    Bytes decode(const char* text, std::size_t count) const override {
        if (count % 2 != 0)
            fail("Invalid hex string length");
        Bytes bytes(count / 2);
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const unsigned high = hexDigitValue(text[2 * i]);
            const unsigned low = hexDigitValue(text[2 * i + 1]);
            if (high > 0xF || low > 0xF)
                fail("Invalid hex string digit");
            bytes[i] = static_cast<unsigned char>(high << 4 | low);
        }
        return bytes;
    }
};

class Base64ByteConverter final : public ByteConverter {
public:
    std::string encode(const unsigned char* data, std::size_t count) const override {
        std::string text((count + 2) / 3 * 4, '=');
        char* next = text.data();
        unsigned bits = 0;
        int pending = 0;
        for (std::size_t i = 0; i < count; ++i) {
            bits = bits << 8 | data[i];
            for (pending += 8; pending >= 6; pending -= 6)
                *next++ = Alphabet[(bits >> (pending - 6)) & 0x3F];
        }
        if (pending > 0)
            *next = Alphabet[(bits << (6 - pending)) & 0x3F];
        return text;
    }

    Bytes decode(const char* text, std::size_t count) const override {
        Bytes bytes;
        bytes.reserve(count / 4 * 3 + 2);
        unsigned bits = 0;
        int pending = 0;
        for (const char character : std::string_view(text, count)) {
            const unsigned char value = Base64Values[static_cast<unsigned char>(character)];
            if (value == End)
                break;
            if (value == Invalid)
                fail("Invalid Base64 character");
            if (value == Skip)
                continue;
            bits = bits << 6 | value;
            if (pending += 6; pending >= 8) {
                pending -= 8;
                bytes.push_back(static_cast<unsigned char>(bits >> pending));
            }
        }
        if (pending == 6)
            fail("Invalid Base64 termination");
        return bytes;
    }
};

ByteConverter& ByteConverter::getConverter(int kind) {
    if (kind == 1)
        return *sharedInstance<Base64ByteConverter>();
    return *sharedInstance<HexByteConverter>();
}

std::u16string ByteConverter::encodeW(const unsigned char* data, std::size_t count) const {
    return widenLatin1(encode(data, count));
}

ByteConverter::Bytes ByteConverter::decodeW(const char16_t* text, std::size_t count) const {
    // A unit that is no byte becomes NUL, which neither decoder accepts.
    std::string narrow(count, '\0');
    std::transform(text, text + count, narrow.begin(),
                   [](char16_t unit) { return unit <= 0xFF ? static_cast<char>(unit) : '\0'; });
    return decode(narrow);
}

} // namespace Cryptography

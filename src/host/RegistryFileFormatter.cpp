#include "host/RegistryFile.h"

#include "host/Unicode.h"

#include <algorithm>
#include <charconv>

namespace Host {
namespace {

constexpr std::size_t BytesPerLine = 24;

std::string hex(std::uint32_t value, std::size_t width) {
    char buffer[8];
    const std::string digits(buffer, std::to_chars(buffer, std::end(buffer), value, 16).ptr);
    return std::string(width - std::min(width, digits.size()), '0') + digits;
}

bool isPrintable(std::u16string_view text) {
    return std::all_of(text.begin(), text.end(), [](char16_t unit) { return unit >= u' '; }) &&
           !hasLoneSurrogate(text);
}

void appendQuoted(std::string& out, std::u16string_view text) {
    out += '"';
    while (!text.empty()) {
        const char32_t character = takeCodePoint(text);
        if (character == U'\\' || character == U'"')
            out += '\\';
        if (character < U' ' || isSurrogate(character))
            out += "\\x" + hex(character, 4);
        else
            appendUtf8(out, character);
    }
    out += '"';
}

void appendData(std::string& out, const RegistryData& data) {
    if (data.type == RegistryType::Dword && data.bytes.size() == sizeof(std::uint32_t)) {
        out += "dword:" + hex(data.asDword(), 8);
        return;
    }
    if (data.type == RegistryType::Text) {
        const std::u16string text = data.asText();
        // Any other text goes out as bytes, which the registry editor can import too.
        if (isPrintable(text) && RegistryData::text(text).bytes == data.bytes) {
            appendQuoted(out, text);
            return;
        }
    }
    out +=
        data.type == RegistryType::Binary ? "hex:" : "hex(" + hex(static_cast<std::uint32_t>(data.type), 1) + "):";
    for (std::size_t i = 0; i < data.bytes.size(); ++i) {
        if (i > 0)
            out += i % BytesPerLine == 0 ? ",\\\n  " : ",";
        out += hex(static_cast<unsigned char>(data.bytes[i]), 2);
    }
}

void appendSection(std::string& out, const RegistryKey& key, std::u16string_view path) {
    out += '\n';
    appendUtf8(out, key.comments);
    out += '[';
    if (isPrintable(path))
        appendUtf8(out, path);
    else
        appendQuoted(out, path);
    out += "]\n";

    for (const auto& [folded, value] : key.values) {
        appendUtf8(out, value.comments);
        if (value.name.empty())
            out += '@';
        else
            appendQuoted(out, value.name);
        out += '=';
        appendData(out, value.data);
        out += '\n';
    }
}

void appendSubKeys(std::string& out, const RegistryKey& parent, const std::u16string& prefix) {
    for (const auto& [folded, key] : parent.subKeys) {
        // A key that only leads to others is implied by their paths.
        if (key.subKeys.empty() || !key.values.empty() || !key.comments.empty())
            appendSection(out, key, prefix + key.name);
        appendSubKeys(out, key, prefix + key.name + u'\\');
    }
}

} // namespace

std::string formatRegistryFile(const RegistryKey& root) {
    std::string out;
    appendUtf8(out, RegistryFileHeader);
    out += '\n';
    appendSubKeys(out, root, {});
    appendUtf8(out, root.comments);
    return out;
}

} // namespace Host

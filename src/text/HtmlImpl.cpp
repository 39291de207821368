/*
 * Writes wide text as printable ASCII with character references, and reads such text back.
 * Encoding looks up each unit in a table built at compile time and writes a reference for those
 * that may not stand as they are. Decoding searches for "&" and the next ";", and lets resolve
 * decide whether the text between them means a character. Both directions use the same list of
 * names.
 */
#include "text/HtmlImpl.h"

#include "host/Ansi.h"
#include "platform/Numbers.h"
#include "platform/include/ProcessWide.h"

#include <array>

namespace TextConverters {
namespace {

struct Entity {
    std::string_view name;
    char16_t unit;
};

// Searched by unit when encoding and by name when decoding, so a new row changes both directions.
constexpr Entity Entities[] = {{"quot", u'"'}, {"amp", u'&'}, {"lt", u'<'}, {"gt", u'>'}, {"nbsp", u'\xA0'}};

constexpr auto PlainCharacters = [] {
    // Control characters stay false, so a tab is written as "&#9;". The apostrophe is plain.
    std::array<bool, 128> plain{};
    for (char character = ' '; character <= '~'; ++character)
        plain[static_cast<std::size_t>(character)] =
            std::string_view("\"&<>").find(character) == std::string_view::npos;
    return plain;
}();

bool standsForItself(char16_t unit) {
    // The size test must come first, since the table ends at 127 and a unit such as 233 would
    // index past it.
    return unit < PlainCharacters.size() && PlainCharacters[unit];
}

std::string referenceTo(char16_t unit) {
    for (const Entity& entity : Entities)
        if (entity.unit == unit)
            return '&' + std::string(entity.name) + ';';
    // The number is decimal: U+00E9 gives "&#233;".
    return "&#" + std::to_string(unit) + ';';
}

// The character that the text between "&" and ";" stands for, or 0.
char16_t resolve(std::string_view reference) {
    for (const Entity& entity : Entities)
        if (entity.name == reference)
            return entity.unit;
    if (!reference.starts_with('#'))
        return 0;
    const bool isHex = reference.starts_with("#x") || reference.starts_with("#X");
    reference.remove_prefix(isHex ? 2 : 1);
    const ScannedInteger number = scanInteger(reference, isHex ? 16 : 10);
    // The digits must fill the whole reference: "#12a" scans two characters of three and gives 0.
    // As 0 means no character, "&#0;" is also left as it stands.
    return number.length == reference.size() ? number.as<char16_t>().value_or(0) : 0;
}

} // namespace

Ref<TextConverter> HtmlImpl::instance() {
    return sharedInstance<HtmlImpl>();
}

// Documents pass every character through here, and nearly all of them stand for themselves: the leading run of
// those is copied into room made at once.
void HtmlImpl::appendEncoded(std::string& out, std::u16string_view text) {
    // What the caller already has in the string is kept.
    const std::size_t start = out.size();
    out.resize(start + text.size());
    char* next = out.data() + start;
    std::size_t plain = 0;
    for (; plain < text.size() && standsForItself(text[plain]); ++plain)
        *next++ = static_cast<char>(text[plain]);
    // Cuts the room that the run did not fill. For "ab<c" four places are made and two are kept,
    // then "&lt;" and "c" are appended.
    out.resize(start + plain);
    for (const char16_t unit : text.substr(plain)) {
        if (standsForItself(unit))
            out += static_cast<char>(unit);
        else
            out += referenceTo(unit);
    }
}

std::string HtmlImpl::translate(const std::u16string& text) {
    std::string encoded;
    appendEncoded(encoded, text);
    return encoded;
}

std::u16string HtmlImpl::translate(const std::string& text) {
    std::u16string decoded;
    std::string_view rest = text;
    for (;;) {
        const std::size_t start = rest.find('&');
        // Without an "&" the search starts at npos and finds nothing, so the one test below ends
        // the loop for either missing character.
        const std::size_t end = rest.find(';', start);
        if (end == rest.npos)
            return decoded + Host::widenAnsi(rest);
        // In "a&lt;b" start is 1 and end is 4, so "lt" is resolved, "a<" is appended and "b"
        // remains.
        if (const char16_t unit = resolve(rest.substr(start + 1, end - start - 1)))
            decoded.append(Host::widenAnsi(rest.substr(0, start))) += unit;
        else
            decoded += Host::widenAnsi(rest.substr(0, end + 1));
        rest.remove_prefix(end + 1);
    }
}

} // namespace TextConverters

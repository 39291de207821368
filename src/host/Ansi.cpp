#include "host/Ansi.h"

#include <algorithm>

namespace Host {
namespace {

// Outside these 32 bytes the code page is ISO 8859-1.
constexpr unsigned FirstSpecial = 0x80;
constexpr std::u16string_view Specials = u"\x20AC\x0081\x201A\x0192\x201E\x2026\x2020\x2021"
                                         u"\x02C6\x2030\x0160\x2039\x0152\x008D\x017D\x008F"
                                         u"\x0090\x2018\x2019\x201C\x201D\x2022\x2013\x2014"
                                         u"\x02DC\x2122\x0161\x203A\x0153\x009D\x017E\x0178";

bool isSpecial(unsigned value) {
    return value - FirstSpecial < Specials.size();
}

} // namespace

char16_t widenAnsi(char byte) {
    const auto value = static_cast<unsigned char>(byte);
    return isSpecial(value) ? Specials[value - FirstSpecial] : value;
}

std::u16string widenAnsi(std::string_view text) {
    std::u16string wide(text.size(), u'\0');
    std::transform(text.begin(), text.end(), wide.begin(), [](char byte) { return widenAnsi(byte); });
    return wide;
}

std::optional<char> narrowAnsi(char16_t unit) {
    if (unit <= 0xFF && !isSpecial(unit))
        return static_cast<char>(unit);
    const std::size_t index = Specials.find(unit);
    if (index == Specials.npos)
        return std::nullopt;
    return static_cast<char>(FirstSpecial + index);
}

std::optional<std::string> narrowAnsi(std::u16string_view text) {
    std::string narrow;
    narrow.reserve(text.size());
    for (const char16_t unit : text) {
        const std::optional<char> byte = narrowAnsi(unit);
        if (!byte)
            return std::nullopt;
        narrow += *byte;
    }
    return narrow;
}

std::string narrowAnsiOrMark(std::u16string_view text) {
    std::string narrow(text.size(), '\0');
    std::transform(text.begin(), text.end(), narrow.begin(),
                   [](char16_t unit) { return narrowAnsi(unit).value_or('?'); });
    return narrow;
}

} // namespace Host

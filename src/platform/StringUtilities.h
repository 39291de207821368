#pragma once

#include <locale>
#include <string>
#include <string_view>

// Character classes and letter case are those of the classic locale, whatever the process has chosen: characters
// beyond ASCII belong to no class and have no other case.

inline bool isOfClass(char16_t unit, std::ctype_base::mask mask) {
    return unit < 0x80 && (std::ctype<char>::classic_table()[unit] & mask) != 0;
}

inline bool isOfClass(char byte, std::ctype_base::mask mask) {
    return isOfClass(static_cast<char16_t>(static_cast<unsigned char>(byte)), mask);
}

// True when every character belongs to the class, and so for an empty text.
bool isWhitespace(std::string_view text);
bool isWhitespace(std::u16string_view text);
bool isAlphaOrWhitespace(std::string_view text);
bool isAlphaOrWhitespace(std::u16string_view text);
bool isNumeric(std::string_view text);
bool isNumeric(std::u16string_view text);
bool isAlphanumericOrWhitespace(std::string_view text);
bool isAlphanumericOrWhitespace(std::u16string_view text);
bool isHexadecimal(std::string_view text);
bool isHexadecimal(std::u16string_view text);

// The result ends at the text's first NUL.
std::string toUpper(std::string_view text);
std::u16string toUpper(std::u16string_view text);
std::string toLower(std::string_view text);
std::u16string toLower(std::u16string_view text);

std::u16string replaceClass(std::u16string_view text, std::ctype_base::mask mask, char16_t replacement);

// Trimming removes spaces, tabs and line feeds. A carriage return stops it.
std::string trimLeft(std::string_view text);
std::u16string trimLeft(std::u16string_view text);
std::string trimRight(std::string_view text);
std::u16string trimRight(std::u16string_view text);
std::string trim(std::string_view text);
std::u16string trim(std::u16string_view text);

// Turns every NUL into a space, then trims.
std::string trimNuls(std::string_view text);
std::u16string trimNuls(std::u16string_view text);

// Fills up or cuts in place.
std::string& setWidth(std::string& text, unsigned width, char fill);
std::u16string& setWidth(std::u16string& text, unsigned width, char16_t fill);

// The functions below return a view of their argument.

std::u16string_view trimmedRight(std::u16string_view text);

inline std::string_view upToNul(std::string_view text) {
    return text.substr(0, text.find('\0'));
}
inline std::u16string_view upToNul(std::u16string_view text) {
    return text.substr(0, text.find(u'\0'));
}

// Skips the whole `space` class, as the extraction of a number or a word from a stream does.
template <class Char>
std::basic_string_view<Char> skipSpace(std::basic_string_view<Char> text) {
    while (!text.empty() && isOfClass(text.front(), std::ctype_base::space))
        text.remove_prefix(1);
    return text;
}

// Takes the next run of characters that are not white space off `text`.
std::u16string_view takeWord(std::u16string_view& text);

// Takes everything before `delimiter` off `text`, and the delimiter with it. Without one it takes all.
template <class Char>
std::basic_string_view<Char> takeUntil(std::basic_string_view<Char>& text, Char delimiter) {
    const std::basic_string_view<Char> taken = text.substr(0, text.find(delimiter));
    text.remove_prefix(taken.size() < text.size() ? taken.size() + 1 : taken.size());
    return taken;
}

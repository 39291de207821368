/*
 * Classifies, converts, trims and splits text as bytes or UTF-16. Overload pairs wrap shared
 * templates, which test characters through isOfClass or, for trimming, isTrimmed. The trimming
 * helpers yield views that the public functions copy into owned strings; trimmedRight and takeWord
 * instead return views that last only as long as the caller's buffer.
 */
#include "platform/StringUtilities.h"

#include <algorithm>

namespace {

using Class = std::ctype_base;

template <class View>
bool allOfClass(View text, Class::mask mask) {
    return std::all_of(text.begin(), text.end(), [mask](auto character) { return isOfClass(character, mask); });
}

template <class Char>
std::basic_string<Char> flipCase(std::basic_string_view<Char> text, Class::mask from) {
    std::basic_string<Char> result(upToNul(text));
    // 'a' ^ 'A' is 0x20, the one bit in which the two cases of an ASCII letter differ: 'k' (0x6B)
    // becomes 'K' (0x4B). Without the class test, digits and letters already converted would be
    // changed too.
    for (Char& character : result)
        if (isOfClass(character, from))
            character ^= 'a' ^ 'A';
    return result;
}

// Taking an int serves both character types; a byte above 0x7F, negative where char is signed,
// matches none of the three.
bool isTrimmed(int character) {
    return character == ' ' || character == '\t' || character == '\n';
}

template <class View>
View withoutLeading(View text) {
    return {std::find_if_not(text.begin(), text.end(), isTrimmed), text.end()};
}

template <class View>
View withoutTrailing(View text) {
    // The reverse search stops at the last character to keep, and base() points one past it. When
    // nothing is kept that is begin(), so the view is empty.
    return {text.begin(), std::find_if_not(text.rbegin(), text.rend(), isTrimmed).base()};
}

template <class Char>
std::basic_string<Char> nulsAsSpaces(std::basic_string_view<Char> text) {
    std::basic_string<Char> result(text);
    std::replace(result.begin(), result.end(), Char{}, Char{' '});
    return result;
}

} // namespace

// clang-format off
bool isWhitespace(std::string_view text) { return allOfClass(text, Class::space); }
bool isWhitespace(std::u16string_view text) { return allOfClass(text, Class::space); }
bool isAlphaOrWhitespace(std::string_view text) { return allOfClass(text, Class::alpha | Class::space); }
bool isAlphaOrWhitespace(std::u16string_view text) { return allOfClass(text, Class::alpha | Class::space); }
// Digits alone pass: "-1" and "1.5" do not.
bool isNumeric(std::string_view text) { return allOfClass(text, Class::digit); }
bool isNumeric(std::u16string_view text) { return allOfClass(text, Class::digit); }
bool isAlphanumericOrWhitespace(std::string_view text) { return allOfClass(text, Class::alnum | Class::space); }
bool isAlphanumericOrWhitespace(std::u16string_view text) { return allOfClass(text, Class::alnum | Class::space); }
bool isHexadecimal(std::string_view text) { return allOfClass(text, Class::xdigit); }
bool isHexadecimal(std::u16string_view text) { return allOfClass(text, Class::xdigit); }

std::string toUpper(std::string_view text) { return flipCase(text, Class::lower); }
std::u16string toUpper(std::u16string_view text) { return flipCase(text, Class::lower); }
std::string toLower(std::string_view text) { return flipCase(text, Class::upper); }
std::u16string toLower(std::u16string_view text) { return flipCase(text, Class::upper); }

std::string trimLeft(std::string_view text) { return std::string(withoutLeading(text)); }
std::u16string trimLeft(std::u16string_view text) { return std::u16string(withoutLeading(text)); }
std::string trimRight(std::string_view text) { return std::string(withoutTrailing(text)); }
std::u16string trimRight(std::u16string_view text) { return std::u16string(withoutTrailing(text)); }
// The end is cut on a view first, so only the final text is copied.
std::string trim(std::string_view text) { return trimLeft(withoutTrailing(text)); }
std::u16string trim(std::u16string_view text) { return trimLeft(withoutTrailing(text)); }
// Inner NULs remain as spaces, so a, NUL, b gives "a b". The temporary string lives until trim has
// copied from it.
std::string trimNuls(std::string_view text) { return trim(nulsAsSpaces(text)); }
std::u16string trimNuls(std::u16string_view text) { return trim(nulsAsSpaces(text)); }
std::u16string_view trimmedRight(std::u16string_view text) { return withoutTrailing(text); }
// clang-format on

std::u16string replaceClass(std::u16string_view text, Class::mask mask, char16_t replacement) {
    std::u16string result(text);
    for (char16_t& unit : result)
        if (isOfClass(unit, mask))
            unit = replacement;
    return result;
}

std::string& setWidth(std::string& text, unsigned width, char fill) {
    // With fill '0' and width 3, "7" becomes "700" and "1234" becomes "123".
    text.resize(width, fill);
    return text;
}

std::u16string& setWidth(std::u16string& text, unsigned width, char16_t fill) {
    text.resize(width, fill);
    return text;
}

std::u16string_view takeWord(std::u16string_view& text) {
    text = skipSpace(text);
    const std::u16string_view word(text.begin(), std::find_if(text.begin(), text.end(), [](char16_t unit) {
                                       return isOfClass(unit, Class::space);
                                   }));
    // The space that ended the word stays for the next call to skip: "ab cd" yields "ab" and
    // leaves " cd". Blank text yields an empty word and ends up empty.
    text.remove_prefix(word.size());
    return word;
}

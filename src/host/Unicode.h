#pragma once

#include <bit>
#include <string>
#include <string_view>

namespace Host {

static_assert(std::endian::native == std::endian::little, "stored numbers and UTF-16 text are copied as they lie");

constexpr bool isSurrogate(char32_t value) {
    return value >= 0xD800 && value <= 0xDFFF;
}

// Takes the first character off a text that is not empty. Half a surrogate pair comes back as it is.
char32_t takeCodePoint(std::u16string_view& text);

bool hasLoneSurrogate(std::u16string_view text);

void appendUtf8(std::string& out, char32_t value);
void appendUtf8(std::string& out, std::u16string_view text);

enum class Utf8Status { Valid, BadSignature, BadContinuation };

// Whether a four-byte form above U+10FFFF, where no character is, is a bad signature or U+FFFD.
enum class BeyondUnicode { Refused, Replaced };

inline constexpr char16_t ReplacementCharacter = u'\xFFFD';

// Appends the decoded text; after a failure `out` holds nothing of use. Surrogates in three bytes are accepted,
// overlong forms are bad signatures.
Utf8Status appendUtf16(std::u16string& out, std::string_view utf8,
                       BeyondUnicode beyondUnicode = BeyondUnicode::Refused);

// The marks with which a file may say how its text is encoded.
inline constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";
inline constexpr std::string_view Utf16LEByteOrderMark = "\xFF\xFE";
inline constexpr std::string_view Utf16BEByteOrderMark = "\xFE\xFF";

// UTF-16LE. An odd last byte is ignored.
std::u16string unitsOf(std::string_view bytes);

// UTF-16LE, where an odd last byte is the low half of a last unit whose high half is zero, as Windows reads stored
// text of an odd length.
std::u16string unitsCompletingLast(std::string_view bytes);

inline std::string_view bytesOf(std::u16string_view text) {
    return {reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t)};
}

// The form in which names are compared when case is ignored. It does not depend on the process's locale.
std::u16string foldCase(std::u16string_view text);

} // namespace Host

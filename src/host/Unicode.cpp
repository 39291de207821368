/*
 * Converts text between UTF-8, UTF-16 and raw little-endian bytes, and folds case for comparing
 * names. takeCodePoint takes UTF-16 apart, and both the surrogate check and the UTF-8 encoder loop
 * over it until the view is empty. Decoding goes the other way, into a buffer sized in advance. A
 * lone surrogate passes through in both directions, so a caller who minds must ask
 * hasLoneSurrogate.
 */
#include "host/Unicode.h"

#include <algorithm>
#include <clocale>
#include <cwctype>

namespace Host {
namespace {

constexpr char32_t HighSurrogates = 0xD800;
constexpr char32_t LowSurrogates = 0xDC00;
constexpr char32_t Supplementary = 0x10000;

char16_t upperCase(char16_t unit) {
    if (unit < 0x80)
        return unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - u'a' + u'A') : unit;
    // Made once, at the first unit beyond ASCII, and kept. If the locale cannot be had, such units
    // stay as they are.
    static const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    const wint_t upper = unicode ? towupper_l(unit, unicode) : unit;
    // The dotless i and the long s must not fall together with the ASCII letters.
    return upper >= 0x80 && upper <= 0xFFFF ? static_cast<char16_t>(upper) : unit;
}

} // namespace

char32_t takeCodePoint(std::u16string_view& text) {
    const char32_t first = text.front();
    text.remove_prefix(1);
    if ((first & 0xFC00) != HighSurrogates || text.empty() || (text.front() & 0xFC00) != LowSurrogates)
        return first;
    const char32_t second = text.front();
    text.remove_prefix(1);
    // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    return Supplementary + ((first - HighSurrogates) << 10) + (second - LowSurrogates);
}

bool hasLoneSurrogate(std::u16string_view text) {
    while (!text.empty())
        if (isSurrogate(takeCodePoint(text)))
            return true;
    return false;
}

void appendUtf8(std::string& out, char32_t value) {
    if (value < 0x80) {
        out += static_cast<char>(value);
        return;
    }
    int following = value < 0x800 ? 1 : value < Supplementary ? 2 : 3;
    // The shift leaves the length mark in the low byte: C0, E0 or F0 for one, two or three
    // following bytes. U+20AC has two and becomes E2 82 AC.
    out += static_cast<char>((0xFF80 >> following) | (value >> (6 * following)));
    while (following-- > 0)
        out += static_cast<char>(0x80 | ((value >> (6 * following)) & 0x3F));
}

void appendUtf8(std::string& out, std::u16string_view text) {
    while (!text.empty())
        appendUtf8(out, takeCodePoint(text));
}

Utf8Status appendUtf16(std::u16string& out, std::string_view utf8, BeyondUnicode beyondUnicode) {
    constexpr char32_t SmallestOfLength[] = {0, 0, 0x80, 0x800, Supplementary};

    const std::size_t start = out.size();
    // No sequence gives more units than it has bytes, four bytes giving at most two, so the writes
    // through `next` need no check. The surplus is cut off at the end.
    out.resize(start + utf8.size());
    char16_t* next = out.data() + start;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i++]);
        if (lead < 0x80) {
            *next++ = lead;
            continue;
        }
        // E2 has three leading ones and starts three bytes. A stray continuation byte has one and
        // is refused.
        const int length = std::countl_one(lead);
        if (length < 2 || length > 4)
            return Utf8Status::BadSignature;
        char32_t value = lead & (0x7F >> length);
        for (int n = 1; n < length; ++n, ++i) {
            if (i == utf8.size() || (utf8[i] & 0xC0) != 0x80)
                return Utf8Status::BadContinuation;
            value = value << 6 | (utf8[i] & 0x3F);
        }
        // C0 80 decodes to 0, which is below 0x80 and so overlong.
        if (value < SmallestOfLength[length])
            return Utf8Status::BadSignature;
        if (value > 0x10FFFF) {
            if (beyondUnicode == BeyondUnicode::Refused)
                return Utf8Status::BadSignature;
            value = ReplacementCharacter;
        } else if (value >= Supplementary) {
            *next++ = static_cast<char16_t>(HighSurrogates + ((value - Supplementary) >> 10));
            // Subtracting 0x10000 would not change the low ten bits.
            value = LowSurrogates + (value & 0x3FF);
        }
        *next++ = static_cast<char16_t>(value);
    }
    out.erase(static_cast<std::size_t>(next - out.data()));
    return Utf8Status::Valid;
}

std::u16string unitsOf(std::string_view bytes) {
    std::u16string text(bytes.size() / sizeof(char16_t), u'\0');
    std::copy_n(bytes.data(), text.size() * sizeof(char16_t), reinterpret_cast<char*>(text.data()));
    return text;
}

std::u16string unitsCompletingLast(std::string_view bytes) {
    // Three bytes make two units; the high half of the second keeps its zero.
    std::u16string text((bytes.size() + 1) / sizeof(char16_t), u'\0');
    std::copy_n(bytes.data(), bytes.size(), reinterpret_cast<char*>(text.data()));
    return text;
}

std::u16string foldCase(std::u16string_view text) {
    std::u16string folded(text);
    std::transform(folded.begin(), folded.end(), folded.begin(), upperCase);
    return folded;
}

} // namespace Host

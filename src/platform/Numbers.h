#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

// Numbers to and from text, without regard to the process's locale.

// The value of a hexadecimal digit of either case; above 15 for any other character.
constexpr unsigned hexDigitValue(int character) {
    if (character >= '0' && character <= '9')
        return static_cast<unsigned>(character - '0');
    const int lower = character | 0x20;
    return lower >= 'a' && lower <= 'f' ? static_cast<unsigned>(lower - 'a' + 10) : 16;
}

constexpr char hexDigit(unsigned value) {
    return "0123456789abcdef"[value & 0xF];
}

// Lower-case digits, with zeros in front up to `width`.
std::string toHex(std::uint32_t value, std::size_t width = 1);

// An integer at the start of a text: white space, a sign, digits, and in base 16 an optional "0x" before them.
struct ScannedInteger {
    std::size_t length = 0; // The characters it takes up; 0 when there is no number.
    bool negative = false;
    bool overflowed = false;     // The digits need more than 32 bits.
    std::uint32_t magnitude = 0; // Modulo 2^32.

    std::uint32_t wrapped() const { return negative ? 0 - magnitude : magnitude; }

    // As a stream extracts an unsigned number: a minus wraps around, too many digits fail.
    template <class Unsigned>
    std::optional<Unsigned> as() const {
        if (length == 0 || overflowed || magnitude > std::numeric_limits<Unsigned>::max())
            return std::nullopt;
        return static_cast<Unsigned>(wrapped());
    }

    // As strtol reads a 32-bit number: too many digits give the nearest limit.
    std::int32_t saturated() const;
};

ScannedInteger scanInteger(std::string_view text, unsigned base = 10);
ScannedInteger scanInteger(std::u16string_view text, unsigned base = 10);

enum class OnOverflow { Fail, Infinity };

// Reads a whole text as one decimal number; only white space may stand before it. "inf" and "nan" are accepted so
// that whatever the library writes can be read back.
std::optional<double> parseNumber(std::string_view text, OnOverflow onOverflow = OnOverflow::Fail);
std::optional<double> parseNumber(std::u16string_view text, OnOverflow onOverflow = OnOverflow::Fail);

// The nearest whole number in fixed notation, halves going away from zero.
std::string formatWhole(double number);

// The shortest text that parseNumber turns into the same number.
std::string formatExact(double number);

// Towards zero. What does not fit, and what is not a number, gives the smallest value, as the x87 does.
std::int64_t truncateToInt64(double number);

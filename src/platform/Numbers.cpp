/*
 * Converts between numbers and text for both character widths. Integers go through one template,
 * scan, which records sign, magnitude and overflow and leaves it to ScannedInteger's methods to
 * wrap, refuse or saturate. Floating-point text has its sign taken off first and is then read by
 * parseMagnitude; wide text is narrowed for it. Output goes through format, which wraps to_chars.
 */
#include "platform/Numbers.h"

#include "platform/StringUtilities.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

namespace {

// Exact as a double, which the largest int64 is not, so range checks compare strictly below it.
constexpr double TwoToThe63 = 0x1p63;

// Takes a sign off the text and tells whether it was a minus.
template <class View>
bool takeSign(View& text) {
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+'))
        text.remove_prefix(1);
    return negative;
}

// The base must not exceed 16: hexDigitValue gives 16 for a non-digit, which a larger base would
// take as a digit.
template <class View>
ScannedInteger scan(View text, unsigned base) {
    ScannedInteger number;
    View rest = skipSpace(text);
    number.negative = takeSign(rest);
    // The prefix counts only when a hexadecimal digit follows. "0xg" is thus read as the number 0
    // with length 1.
    if (base == 16 && rest.size() > 2 && rest[0] == '0' && (rest[1] | 0x20) == 'x' && hexDigitValue(rest[2]) < base)
        rest.remove_prefix(2);

    std::size_t digits = 0;
    for (; digits < rest.size() && hexDigitValue(rest[digits]) < base; ++digits) {
        // The sum is formed in 64 bits, where a 32-bit magnitude times 16 plus a digit always
        // fits.
        const std::uint64_t next = std::uint64_t{number.magnitude} * base + hexDigitValue(rest[digits]);
        // Once set, the flag stays, since the wrapped magnitude may look small again: 4294967296
        // leaves 0. Scanning goes on so that length covers all digits.
        number.overflowed |= next > std::numeric_limits<std::uint32_t>::max();
        number.magnitude = static_cast<std::uint32_t>(next);
    }
    // Counts the space, sign and prefix too: for " -12x" it is 5 - 3 + 2 = 4.
    if (digits != 0)
        number.length = text.size() - rest.size() + digits;
    return number;
}

// from_chars does not say at which end a number is out of range; a stream fails only at the large one.
bool isTooLarge(std::string_view digits) {
    std::istringstream stream{std::string(digits)};
    stream.imbue(std::locale::classic());
    double ignored = 0;
    return !(stream >> ignored);
}

// Expects the sign to be gone. The test on the first character refuses a second one, as in "+-5",
// which from_chars would otherwise accept, and also its longer spellings such as "infinity".
std::optional<double> parseMagnitude(std::string_view text, OnOverflow onOverflow) {
    if (text.empty() ||
        !(isOfClass(text.front(), std::ctype_base::digit) || text.front() == '.' || text == "inf" || text == "nan"))
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (end != text.data() + text.size())
        return std::nullopt;
    // A number too small for a double is no failure: from_chars leaves value at 0, so "1e-999"
    // reads as 0.
    if (error == std::errc::result_out_of_range && isTooLarge(text))
        return onOverflow == OnOverflow::Infinity ? std::optional(HUGE_VAL) : std::nullopt;
    return value;
}

template <class... Arguments>
std::string format(Arguments... arguments) {
    // The largest double has 309 digits in fixed notation; with a sign that is 310 of the 312
    // characters here.
    char buffer[std::numeric_limits<double>::max_exponent10 + 4];
    return {buffer, std::to_chars(buffer, std::end(buffer), arguments...).ptr};
}

} // namespace

std::string toHex(std::uint32_t value, std::size_t width) {
    std::string digits = format(value, 16);
    // The min keeps the subtraction from wrapping when there are more digits than width; none are
    // cut off.
    digits.insert(0, width - std::min(width, digits.size()), '0');
    return digits;
}

std::int32_t ScannedInteger::saturated() const {
    using Range = std::numeric_limits<std::int32_t>;
    // Minus 2147483648 also comes this way, and the lower limit is its exact value.
    if (overflowed || magnitude > static_cast<std::uint32_t>(Range::max()))
        return negative ? Range::min() : Range::max();
    return static_cast<std::int32_t>(wrapped());
}

ScannedInteger scanInteger(std::string_view text, unsigned base) {
    return scan(text, base);
}

ScannedInteger scanInteger(std::u16string_view text, unsigned base) {
    return scan(text, base);
}

std::optional<double> parseNumber(std::string_view text, OnOverflow onOverflow) {
    text = skipSpace(text);
    const bool negative = takeSign(text);
    const std::optional<double> magnitude = parseMagnitude(text, onOverflow);
    return magnitude && negative ? -*magnitude : magnitude;
}

std::optional<double> parseNumber(std::u16string_view text, OnOverflow onOverflow) {
    // Refused before narrowing, which would cut a unit to its low byte and turn U+0131 into the
    // digit 1.
    if (std::any_of(text.begin(), text.end(), [](char16_t unit) { return unit >= 0x80; }))
        return std::nullopt;
    return parseNumber(std::string(text.begin(), text.end()), onOverflow);
}

std::string formatWhole(double number) {
    if (std::isnan(number))
        return "nan";
    const double whole = std::round(number);
    // Negative zero keeps its sign, as the C library writes it, so that "-0" reads back as itself.
    if (whole == 0)
        return std::signbit(number) ? "-0" : "0";
    if (std::abs(whole) < TwoToThe63)
        return format(static_cast<std::int64_t>(whole));
    // Infinity ends here too and is written as "inf" or "-inf".
    return format(whole, std::chars_format::fixed, 0);
}

std::string formatExact(double number) {
    return format(number);
}

std::int64_t truncateToInt64(double number) {
    // A NaN fails the comparison and so takes the second branch, as do both infinities.
    return std::abs(number) < TwoToThe63 ? static_cast<std::int64_t>(number)
                                         : std::numeric_limits<std::int64_t>::min();
}

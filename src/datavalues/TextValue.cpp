#include "datavalues/TextValue.h"

#include "platform/Numbers.h"
#include "platform/StringUtilities.h"

namespace DataValues {

std::uint32_t TextValue::asUint32() const {
    return static_cast<std::uint32_t>(truncateToInt64(number("uint32")));
}

std::int64_t TextValue::asInt64() const {
    return truncateToInt64(number("int64"));
}

long double TextValue::asFloat80() const {
    return number("float80");
}

double TextValue::number(const std::string& targetType) const {
    const std::optional<double> parsed = parseNumber(trimmedRight(m_text), OnOverflow::Infinity);
    if (!parsed)
        throwBadCast("Cannot cast to " + targetType);
    return *parsed;
}

} // namespace DataValues

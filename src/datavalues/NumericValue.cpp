#include "datavalues/NumericValue.h"

#include "platform/Encodings.h"
#include "platform/Numbers.h"

#include <utility>

namespace DataValues {

short NumericValue::compare(const DataValue& other) const {
    if (const short byState = compareState(other))
        return byState;
    const double difference = m_number - static_cast<double>(other.asFloat80());
    return difference == 0 ? 0 : difference > 0 ? 1 : -1;
}

std::uint32_t NumericValue::asUint32() const {
    const std::int64_t whole = asInt64();
    if (!std::in_range<std::uint32_t>(whole))
        throwBadCast("Loss of precision in cast to uint32");
    return static_cast<std::uint32_t>(whole);
}

std::int64_t NumericValue::asInt64() const {
    return truncateToInt64(m_number);
}

std::u16string NumericValue::asWString() const {
    return widenLatin1(formatWhole(m_number));
}

} // namespace DataValues

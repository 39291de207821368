#pragma once

#include "datavalues/BasicDataValue.h"

namespace DataValues {

// A number with the precision of a double.
class NumericValue final : public BasicDataValue<NumericValue> {
public:
    static constexpr const char16_t* TypeName = u"NumericValue";

    NumericValue() : BasicDataValue(NoValue) {}
    explicit NumericValue(long double value) : BasicDataValue(HasValue), m_number(static_cast<double>(value)) {}

    short compare(const DataValue& other) const override;

    std::uint32_t asUint32() const override;
    std::int64_t asInt64() const override;
    long double asFloat80() const override { return m_number; }

    // Has no fraction: 2.5 gives "3". Stored documents and their readers rely on that.
    std::u16string asWString() const override;

private:
    double m_number = 0;
};

} // namespace DataValues

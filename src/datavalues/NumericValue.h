#pragma once

#include "datavalues/DataValue.h"

namespace DataValues {

// A number with the precision of a double.
class NumericValue final : public DataValue {
public:
    static constexpr const char16_t* TypeName = u"NumericValue";

    NumericValue() : DataValue(NoValue) {}
    explicit NumericValue(long double value) : DataValue(HasValue), m_number(static_cast<double>(value)) {}

    DataValue& assign(const DataValue& other) override { return *this = dynamic_cast<const NumericValue&>(other); }
    short compare(const DataValue& other) const override;
    Ref<DataValue> clone() const override { return makeRef<NumericValue>(*this); }
    std::u16string typeName() const override { return TypeName; }
    char typeLetter() const override { return 'N'; }

    std::uint32_t asUint32() const override;
    std::int64_t asInt64() const override;
    long double asFloat80() const override { return m_number; }

    // Has no fraction: 2.5 gives "3". Stored documents and their readers rely on that.
    std::u16string asWString() const override;

private:
    double m_number = 0;
};

} // namespace DataValues

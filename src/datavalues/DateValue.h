#pragma once

#include "datavalues/DataValue.h"

namespace DataValues {

// Dates never change, so copies of a value share one. Callers only ever see clones of it.
class DateValue final : public DataValue {
public:
    static constexpr const char16_t* TypeName = u"DateValue";

    DateValue() : DataValue(NoValue), m_date(Date::zero()) {}
    explicit DateValue(const Ref<Date>& date) : DataValue(HasValue), m_date(date->clone()) {}

    DataValue& assign(const DataValue& other) override { return *this = dynamic_cast<const DateValue&>(other); }
    short compare(const DataValue& other) const override { return compareAsText(other); }
    Ref<DataValue> clone() const override { return makeRef<DateValue>(*this); }
    std::u16string typeName() const override { return TypeName; }
    char typeLetter() const override { return 'D'; }

    std::u16string asWString() const override { return m_date->asWString(); }
    Ref<Date> asDate() const override { return m_date->clone(); }

private:
    Ref<Date> m_date;
};

} // namespace DataValues

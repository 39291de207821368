#pragma once

#include "datavalues/BasicDataValue.h"

namespace DataValues {

// Dates never change, so copies of a value share one. Callers only ever see clones of it.
class DateValue final : public BasicDataValue<DateValue> {
public:
    static constexpr const char16_t* TypeName = u"DateValue";

    DateValue() : BasicDataValue(NoValue), m_date(Date::zero()) {}
    explicit DateValue(const Ref<Date>& date) : BasicDataValue(HasValue), m_date(date->clone()) {}

    short compare(const DataValue& other) const override { return compareAsText(other); }

    std::u16string asWString() const override { return m_date->asWString(); }
    Ref<Date> asDate() const override { return m_date->clone(); }

private:
    Ref<Date> m_date;
};

} // namespace DataValues

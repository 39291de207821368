#pragma once

#include "datavalues/Date.h"

namespace DataValues {

class DateImpl final : public Date {
public:
    DateImpl(Field year, Field month, Field day, Field hour, Field minute, Field second);

    Ref<Date> clone() const override { return makeRef<DateImpl>(*this); }

    Field year() const override { return m_year; }
    Field month() const override { return m_month; }
    Field day() const override { return m_day; }
    Field hour() const override { return m_hour; }
    Field minute() const override { return m_minute; }
    Field second() const override { return m_second; }

    std::string toStdForm() const override;
    std::u16string toWStdForm() const override;
    short compare(const Date& other) const override;
    int yearsMonthsBetween(Ref<Date> other) const override;
    void validate() const override;

private:
    Field m_year;
    Field m_month;
    Field m_day;
    Field m_hour;
    Field m_minute;
    Field m_second;
};

} // namespace DataValues

#include "datavalues/DateImpl.h"

#include "platform/Encodings.h"

#include <array>
#include <cstdlib>

namespace DataValues {
namespace {

using Fields = std::array<Date::Field, 6>;

Fields fieldsOf(const Date& date) {
    return {date.year(), date.month(), date.day(), date.hour(), date.minute(), date.second()};
}

} // namespace

DateImpl::DateImpl(Field year, Field month, Field day, Field hour, Field minute, Field second)
    : m_year(year), m_month(month), m_day(day), m_hour(hour), m_minute(minute), m_second(second) {
    if (fieldsOf(*this) != Fields{})
        validate();
}

std::string DateImpl::toStdForm() const {
    std::string text;
    for (const Field field : fieldsOf(*this)) {
        const std::size_t width = text.empty() ? 4 : 2;
        const std::string digits = std::to_string(field);
        text.append(width - std::min(width, digits.size()), '0') += digits;
    }
    return text;
}

std::u16string DateImpl::toWStdForm() const {
    return widenLatin1(toStdForm());
}

short DateImpl::compare(const Date& other) const {
    const auto order = fieldsOf(*this) <=> fieldsOf(other);
    return order < 0 ? -1 : order > 0;
}

int DateImpl::yearsMonthsBetween(Ref<Date> other) const {
    validate();
    other->validate();
    const int months = std::abs((m_year - other->year()) * 12 + m_month - other->month());
    return months / 12 * 100 + months % 12;
}

void DateImpl::validate() const {
    ASSERTION(m_month > 0 && m_month <= 12);
    // Stored dates include 29 February of years that had none.
    if (m_month == 2)
        ASSERTION(m_day > 0 && m_day <= 29);
    else if (m_month == 4 || m_month == 6 || m_month == 9 || m_month == 11)
        ASSERTION(m_day > 0 && m_day <= 30);
    else
        ASSERTION(m_day > 0 && m_day <= 31);
    ASSERTION_AS("m_hour >= 0 && m_hour < 24", m_hour < 24);
    ASSERTION_AS("m_minute >= 0 && m_minute < 60", m_minute < 60);
    ASSERTION_AS("m_second >= 0 && m_second < 60", m_second < 60);
}

} // namespace DataValues

#pragma once

#include "platform/include/Ref.h"

#include <cstdint>
#include <string>

namespace DataValues {

// A date and a time of day, never changed once made. Its standard form is "YYYYMMDDhhmmss". The zero date, with
// every field 0, means that there is no date. An invalid date or text throws std::logic_error.
class Date {
public:
    using Field = std::uint16_t;

    virtual ~Date() = default;

    static Ref<Date> create(Field year, Field month, Field day, Field hour, Field minute, Field second);
    static Ref<Date> fromStdForm(const std::u16string& stdForm);
    static Ref<Date> fromStdForm(const std::string& stdForm);
    static Ref<Date> now();
    static Ref<Date> zero();

    virtual Ref<Date> clone() const = 0;

    virtual Field year() const = 0;
    virtual Field month() const = 0;
    virtual Field day() const = 0;
    virtual Field hour() const = 0;
    virtual Field minute() const = 0;
    virtual Field second() const = 0;

    virtual std::string toStdForm() const = 0;
    virtual std::u16string toWStdForm() const = 0;
    std::string asString() const { return toStdForm(); }
    std::u16string asWString() const { return toWStdForm(); }

    // -1, 0 or 1.
    virtual short compare(const Date& other) const = 0;

    // Whole years times 100 plus months, whichever date is the earlier. Days play no part.
    virtual int yearsMonthsBetween(Ref<Date> other) const = 0;

    // The zero date fails.
    virtual void validate() const = 0;
};

} // namespace DataValues

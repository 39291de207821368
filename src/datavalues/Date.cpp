#include "datavalues/Date.h"

#include "datavalues/DateImpl.h"
#include "host/Clock.h"
#include "platform/Numbers.h"

namespace DataValues {
namespace {

template <class View>
Ref<Date> parse(View stdForm) {
    ASSERTION(stdForm.size() == 14);
    const auto part = [stdForm](std::size_t start, std::size_t length) {
        const ScannedInteger number = scanInteger(stdForm.substr(start, length));
        ASSERTION_AS("s.eof() && !s.fail()", number.length == length && !number.negative);
        return static_cast<Date::Field>(number.magnitude);
    };
    return Date::create(part(0, 4), part(4, 2), part(6, 2), part(8, 2), part(10, 2), part(12, 2));
}

} // namespace

Ref<Date> Date::create(Field year, Field month, Field day, Field hour, Field minute, Field second) {
    return makeRef<DateImpl>(year, month, day, hour, minute, second);
}

Ref<Date> Date::fromStdForm(const std::u16string& stdForm) {
    return parse<std::u16string_view>(stdForm);
}

Ref<Date> Date::fromStdForm(const std::string& stdForm) {
    return parse<std::string_view>(stdForm);
}

Ref<Date> Date::now() {
    const std::tm time = Host::localTime();
    const auto field = [](int value) { return static_cast<Field>(value); };
    return create(field(time.tm_year + 1900), field(time.tm_mon + 1), field(time.tm_mday), field(time.tm_hour),
                  field(time.tm_min), field(time.tm_sec));
}

Ref<Date> Date::zero() {
    return create(0, 0, 0, 0, 0, 0);
}

} // namespace DataValues

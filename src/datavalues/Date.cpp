#include "datavalues/Date.h"

#include "datavalues/DateImpl.h"
#include "host/Clock.h"
#include "platform/Numbers.h"

namespace DataValues {
namespace {

// A year above 9999 is written with all five of its digits, and so that form reads back too.
template <class View>
Ref<Date> parse(View stdForm) {
    const bool longYear = stdForm.size() == 15 && stdForm[0] >= '1' && stdForm[0] <= '9';
    ASSERTION_AS("stdForm.size() == 14", stdForm.size() == 14 || longYear);
    const auto part = [stdForm](std::size_t start, std::size_t length) {
        const ScannedInteger number = scanInteger(stdForm.substr(start, length));
        const std::optional<Date::Field> field = number.as<Date::Field>();
        ASSERTION_AS("s.eof() && !s.fail()", number.length == length && !number.negative && field);
        return *field;
    };
    const std::size_t month = longYear ? 5 : 4;
    return Date::create(part(0, month), part(month, 2), part(month + 2, 2), part(month + 4, 2), part(month + 6, 2),
                        part(month + 8, 2));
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

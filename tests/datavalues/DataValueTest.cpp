/*
 * Checks the values that a scalar can hold, which are numbers, texts and dates: how they are made,
 * converted, compared and assigned. Most values are written in the short notation of the tree
 * helpers, parsed into a scalar and taken out again. A number stands as it is, a text in single
 * quotes and a date after @, while a leading ? or a trailing - gives the value another state. That
 * state takes part in comparison and assignment.
 */
#include "datavalues/DataValueFactory.h"
#include "support/Expect.h"
#include "support/Trees.h"

#include <cmath>

using namespace DataValues;

namespace {

DataValueFactory& factory() {
    return *DataValueFactory::instance();
}

Ref<DataValue> data(const std::string& notation) {
    return tree(notation)->asScalar()->getValue();
}

} // namespace

TEST(Date, HasAStandardFormOfFourteenDigits) {
    // A year is filled up to four digits, so 987 becomes 0987. A larger year takes five, and the
    // form then has 15 digits.
    EXPECT_EQ(Date::create(987, 3, 4, 5, 6, 7)->toStdForm(), "09870304050607");
    EXPECT_EQ(Date::create(12345, 12, 31, 23, 59, 59)->asWString(), u"123451231235959");
    // What is written reads back, the five digits of a year above 9999 too.
    for (const Date::Field year : std::initializer_list<Date::Field>{0, 9999, 10000, 65535}) {
        const Ref<Date> date = Date::create(year, 12, 31, 23, 59, 59);
        EXPECT_EQ(Date::fromStdForm(date->toWStdForm())->compare(*date), 0) << year;
    }
    // A space may stand for a leading zero. The day passes although 2005 is no leap year, because
    // February is allowed 29 days in any year.
    EXPECT_EQ(Date::fromStdForm(u"2005 229000000")->asString(), "20050229000000");
    // The date of zeros can be read, copied and compared, although validate() refuses it.
    EXPECT_EQ(Date::fromStdForm("00000000000000")->clone()->compare(*Date::zero()), 0);
    EXPECT_THROW(Date::zero()->validate(), std::logic_error);
    EXPECT_GE(Date::now()->year(), 2024);
}

TEST(Date, ReportsTheFirstRuleBroken) {
    // The length is checked first, then the digits, then each field from month to second. A form
    // of 15 digits must not begin with zero, and the year 65536 is one more than the field holds.
    // In 20050101246060 hour, minute and second are all wrong, and the hour is reported.
    const std::pair<const char*, std::string> cases[] = {
        {"2005030405060", "stdForm.size() == 14"},
        {"020050304050607", "stdForm.size() == 14"},
        {"1234x0304050607", "s.eof() && !s.fail()"},
        {"655360304050607", "s.eof() && !s.fail()"},
        {"20051x04050607", "s.eof() && !s.fail()"},
        {"20051399050607", "m_month > 0 && m_month <= 12"},
        {"20050230050607", "m_day > 0 && m_day <= 29"},
        {"20050431050607", "m_day > 0 && m_day <= 30"},
        {"20050100050607", "m_day > 0 && m_day <= 31"},
        {"20050101246060", "m_hour >= 0 && m_hour < 24"},
        {"20050101236060", "m_minute >= 0 && m_minute < 60"},
        {"20050101235960", "m_second >= 0 && m_second < 60"},
    };
    for (const auto& test : cases)
        EXPECT_FAILS(Date::fromStdForm(test.first), std::logic_error, "assertion " + test.second + " failed");
}

TEST(Date, IsOrderedAndMeasuredInYearsAndMonths) {
    const Ref<Date> early = Date::fromStdForm("20031130235959");
    const Ref<Date> late = Date::fromStdForm("20050301000000");
    EXPECT_EQ(early->compare(*late), -1);
    EXPECT_EQ(Date::fromStdForm("20050301000001")->compare(*late), 1);
    // November 2003 to March 2005 is one year and four months, given as 1 * 100 + 4. Days and
    // times do not count, and neither does the order of the two dates.
    EXPECT_EQ(early->yearsMonthsBetween(late), 104);
    EXPECT_EQ(late->yearsMonthsBetween(early), 104);
    EXPECT_THROW(late->yearsMonthsBetween(Date::zero()), std::logic_error);
}

TEST(DataValue, ANumberIsTruncatedAsAnIntegerAndRoundedAsText) {
    EXPECT_EQ(data("3.7")->asUint32(), 3U);
    EXPECT_EQ(data("-0.5")->asUint32(), 0U);
    // The fraction is cut off before the range is checked, so this still fits, and -0.5 becomes 0.
    // A whole -1 does not fit and throws.
    EXPECT_EQ(data("4294967295.9")->asUint32(), 4294967295U);
    EXPECT_EQ(data("?-3.7")->asInt64(), -3);
    EXPECT_EQ(data("2.5")->asWString(), u"3");
    EXPECT_FALSE(data("1")->asDate());
    // A conversion to 64 bits does not throw when the number cannot be held; it gives the smallest
    // value instead.
    for (const double unfit : {1e19, std::nan("")})
        EXPECT_EQ(factory().create(unfit)->asInt64(), INT64_MIN);
    for (const char* unfit : {"-1", "4294967296"})
        EXPECT_FAILS(data(unfit)->asUint32(), BadCast, "Loss of precision in cast to uint32");
}

TEST(DataValue, ATextIsCastOnlyWhenItIsOneNumber) {
    EXPECT_EQ(data("' 42\n'")->asUint32(), 42U);
    // A negative number in a text wraps around, while the number -1 itself is refused above.
    EXPECT_EQ(data("'-1'")->asUint32(), 4294967295U);
    EXPECT_EQ(data("'1e3'")->asInt64(), 1000);
    // White space around a number is allowed, but not a carriage return, and nothing else may
    // follow the digits.
    for (const char* other : {"'42abc'", "''", "'1\r'", "@20050304050607"}) {
        EXPECT_FAILS(data(other)->asUint32(), BadCast, "Cannot cast to uint32");
        EXPECT_FAILS(data(other)->asInt64(), BadCast, "Cannot cast to int64");
        EXPECT_FAILS(data(other)->asFloat80(), BadCast, "Cannot cast to float80");
    }
    EXPECT_FAILS(Money().asWString(), BadCast, "Cannot cast to wstring");
}

TEST(DataValue, ComparesByStateAndThenThroughTheOthersCast) {
    // A difference in state decides before the values are looked at, so 5 comes after 9-.
    // Otherwise the left side sets the kind: 2 is less than 10 as a number, but '2' comes after 10
    // because both are compared as text.
    const std::tuple<const char*, const char*, int> cases[] = {
        {"5", "9-", 1},   {"5-", "?5", -2},      {"5", "'5.0'", 0}, {"2", "10", -1},
        {"'2'", "10", 1}, {"'ab'", "'abc'", -1}, {"'é'", "'z'", 1}, {"@20050304050607", "'20050304050607'", 0}};
    for (const auto& [left, right, order] : cases)
        EXPECT_EQ(data(left)->compare(*data(right)), order) << left << ' ' << right;
    EXPECT_THROW(data("5")->compare(*data("'x'")), std::bad_cast);
}

TEST(DataValue, IsAssignedOnlyFromItsOwnClass) {
    const Ref<DataValue> value = data("1");
    value->assign(*data("?2"));
    EXPECT_THROW(value->assign(*data("'3'")), std::bad_cast);
    // The state came along with the value, and the assignment that failed has changed nothing.
    EXPECT_EQ(show(MetaObjects::Scalar::create(value)), "?2");
}

TEST(DataValueFactory, MakesValuesByTheirExactTypeName) {
    const auto shown = [](const Ref<DataValue>& value) { return show(MetaObjects::Scalar::create(value)); };
    EXPECT_EQ(shown(factory().create(u"NumericValue", u" 12.5")), "12.5");
    EXPECT_EQ(shown(factory().create(u"TextValue", u"")), "''");
    EXPECT_EQ(shown(factory().createEmpty(u"DateValue")), "@00000000000000-");
    // An unknown name gives an empty handle and no exception; upper and lower case matter.
    EXPECT_FALSE(factory().create(u"numericvalue", u"1") || factory().createEmpty(u""));
    // A space before the number was accepted above, but one behind it leaves text unread.
    EXPECT_FAILS(factory().create(u"NumericValue", u"12 "), std::logic_error,
                 "assertion valstr.eof() && !valstr.fail() failed");
    EXPECT_FAILS(factory().create(Ref<Date>()), std::logic_error, EmptyHandle);
}

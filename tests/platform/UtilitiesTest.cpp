/*
 * Pins the edge cases of the platform helpers for text, numbers, classes created by name, and
 * paths. The text and number tests are mostly tables of input and expected result, with inputs
 * chosen where a simpler implementation would differ. The path tests use the Sandbox fixture
 * because they create real directories.
 */
#include "platform/Dynamic.h"
#include "platform/Numbers.h"
#include "platform/PathUtilities.h"
#include "platform/StringUtilities.h"
#include "support/Sandbox.h"

#include <cmath>

TEST(StringUtilities, ClassesAndCaseAreThoseOfTheClassicLocale) {
    // An empty text belongs to the class, since no character in it breaks the rule.
    EXPECT_TRUE(isWhitespace(" \t\r\n") && isNumeric(u"") && isHexadecimal(u"09aF"));
    EXPECT_TRUE(isAlphaOrWhitespace("a B") && isAlphanumericOrWhitespace(u"a 1"));
    // U+0120 has the low byte 20, which is a space. Cutting the character down to a byte would
    // wrongly accept it.
    EXPECT_FALSE(isNumeric("12a") || isHexadecimal("g") || isAlphaOrWhitespace("\xE9") || isWhitespace(u"\x120"));
    // The result ends at the NUL, although the string holds two more letters. The byte E9 is no
    // letter in the classic locale and stays as it is.
    EXPECT_EQ(toUpper("ab\xE9_\0cd"s), "AB\xE9_");
    EXPECT_EQ(toLower(u"AbÉ["), u"abÉ[");
    EXPECT_EQ(replaceClass(u"a1b2", std::ctype_base::digit, u'#'), u"a#b#");
}

TEST(StringUtilities, TrimmingStopsAtACarriageReturn) {
    EXPECT_EQ(trim(" \t\nabc \n"), "abc");
    // The carriage return in front stops trimming at once. At the end the line feed goes and the
    // carriage return before it stays.
    EXPECT_EQ(trim(u"\r\nabc\r\n"), u"\r\nabc\r");
    EXPECT_EQ(trim("   "), "");
    EXPECT_EQ(trimLeft(u" a "), u"a ");
    EXPECT_EQ(trimRight(" a "), " a");
    // NULs at the end are dropped, while one between other characters becomes a space.
    EXPECT_EQ(trimNuls(u"a\0b\0\0"s), u"a b");

    std::string text = "abc";
    EXPECT_EQ(setWidth(text, 5, '*'), "abc**");
    EXPECT_EQ(setWidth(text, 2, '*'), "ab");
}

TEST(Numbers, AWholeTextIsOneDecimalNumberOrNothing) {
    // White space is accepted in front but not behind. A number too small to represent becomes 0,
    // whereas one too large counts as no number unless the caller asks for infinity.
    const std::pair<const char*, double> numbers[] = {{" \r12.5", 12.5}, {"+.5", 0.5},  {"-1e3", -1000},
                                                      {"7.", 7},         {"1e-999", 0}, {"-inf", -HUGE_VAL}};
    for (const auto& [text, value] : numbers)
        EXPECT_EQ(parseNumber(text), value) << text;
    for (const char* text : {"", "12 ", "1,5", "+-1", "- 1", "0x10", "1e", ".", "Infinity", "1e999"})
        EXPECT_EQ(parseNumber(text), std::nullopt) << text;
    // U+0130 has the low byte 30, the digit 0, so a narrowing conversion would read 10 here.
    EXPECT_EQ(parseNumber(u"1\x130"), std::nullopt);
    EXPECT_EQ(parseNumber("-1e999", OnOverflow::Infinity), -HUGE_VAL);
}

TEST(Numbers, TheWholeFormRoundsHalvesAwayFromZero) {
    // 0.49999999999999994 is the largest double below one half. Adding 0.5 to it rounds up to 1,
    // so a plain floor of the sum would give 1 and not 0. The sign of a negative number survives
    // even when the result is zero.
    const std::pair<double, const char*> cases[] = {{2.5, "3"},
                                                    {-2.5, "-3"},
                                                    {0.5, "1"},
                                                    {0.49999999999999994, "0"},
                                                    {-0.4, "-0"},
                                                    {-0.0, "-0"},
                                                    {1e20, "100000000000000000000"},
                                                    {NAN, "nan"},
                                                    {-HUGE_VAL, "-inf"}};
    for (const auto& [number, text] : cases)
        EXPECT_EQ(formatWhole(number), text);
    // A minus sign and 309 digits, so a short fixed buffer would not hold the text.
    EXPECT_EQ(formatWhole(std::numeric_limits<double>::lowest()).size(), 310U);
}

namespace Shop {

struct Widget : Dynamic {};

struct WidgetClass : MetaClass {
    WidgetClass() : MetaClass("Shop::Widget") {}
    Dynamic* create() override { return new Widget; }
};

} // namespace Shop

TEST(Dynamic, AClassIsCreatableWhileItsLatestDescriptorsAllLive) {
    Shop::WidgetClass first;
    {
        Shop::WidgetClass second;
        EXPECT_EQ(MetaClass::find("Shop::Widget"), &second);
        EXPECT_EQ(MetaClass::find("shop::widget"), nullptr);
        EXPECT_EQ(std::unique_ptr<Dynamic>(Dynamic::instantiate("Shop::Widget"))->className(), "Shop::Widget");
    }
    // The first descriptor is still alive, but the class was taken out of use when the second,
    // later one was destroyed.
    EXPECT_FAILS(Dynamic::instantiate("Shop::Widget"), std::runtime_error,
                 "Failed to dynamically instantiate classname: 'Shop::Widget'");
}

using Paths = Sandbox;

TEST_F(Paths, TheDirectoryOfAPathLosesItsLastSeparator) {
    const std::string longName(300, 'd');
    // A file directly in the root has no directory here, and neither has one that is only relative
    // to a drive. A relative directory after a drive gains a separator: D:data becomes D:\data.
    const std::pair<std::string, std::string> cases[] = {{"D:\\data\\in\\file.xml", "D:\\data\\in"},
                                                         {"data/in/", "data/in"},
                                                         {"D:data\\file.xml", "D:\\data"},
                                                         {"file.xml", ""},
                                                         {"D:file.xml", ""},
                                                         {"\\file.xml", ""},
                                                         {"D:\\file.xml", ""},
                                                         {longName + "/x/f", longName + "/x"}};
    for (const auto& [file, directory] : cases)
        EXPECT_EQ(PathUtilities::getDirectory(file), directory) << file;
}

TEST_F(Paths, ADirectoryIsMadeWithItsParentsButNeverOverAFile) {
    PathUtilities::createDirectory(path("a\\b/c\\"));
    // Making a directory that exists is no error and leaves its content alone.
    PathUtilities::createDirectory(path("a/b"));
    EXPECT_THAT(list("a/b"), ElementsAre("c"));

    write("file", "");
    // The reason at the end of the message is the system's own text for the failed call.
    for (const auto& [bad, reason] : {std::pair(path("file"), "File exists"),
                                      {path("file/below"), "Not a directory"},
                                      {"D:\\data"s, "Invalid argument"}})
        EXPECT_FAILS(PathUtilities::createDirectory(bad), std::runtime_error,
                     "Unable to create the following directory: " + bad + ": " + reason);
}

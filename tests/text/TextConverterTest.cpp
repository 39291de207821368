/*
 * Checks how converters are picked by hint and how translate() turns wide text into bytes or back,
 * depending on its argument's type. Equal requests must yield the same object, so many tests
 * compare data() pointers instead of output. Codepage converters read a .cpg file from the
 * directory in the settings, so both must be in place before the request. The default number -1
 * leaves the choice to the CodepageNumber setting.
 */
#include "support/Sandbox.h"
#include "text/StringConversions.h"

namespace {

Ref<TextConverter> converter(const std::string& hint, int number = -1) {
    return TextConverter::getConverter(hint, number);
}

class Converters : public Sandbox {
protected:
    void addCodepage(const std::string& name, const std::string& content) {
        write("pages/" + name + ".cpg", content);
        set(u"CodepageFilesDir", widePath("pages"));
    }
};

} // namespace

TEST_F(Converters, AreSharedAndChosenByTheirExactHint) {
    EXPECT_EQ(converter("UTF8").data(), StringConversions::converter().data());
    EXPECT_EQ(converter("HTML").data(), TextConverter::getConverter(u"HTML\0more"s).data());
    for (const char* hint : {"utf8", "UTF8 ", "Html", "CODEPAGES"})
        EXPECT_FALSE(converter(hint));
    EXPECT_FAILS(TextConverter::getConverter(u"\x100"), std::range_error,
                 "TextConverters::TextConverter::getConverter() - cannot translate wstring for hint");
}

TEST_F(Converters, TranslateBothWays) {
    // UTF8 encodes each UTF-16 unit by itself: 😀 is D83D DE00 and becomes two three-byte groups,
    // not one of four bytes. HTML likewise writes the two units as 55357 and 56832.
    const std::tuple<const char*, std::u16string, std::string> cases[] = {
        {"", u"é\x80", "\xE9\x80"},
        {"UTF8", u"aé€\xFFFF", "a\xC3\xA9\xE2\x82\xAC\xEF\xBF\xBF"},
        {"UTF8", u"😀", "\xED\xA0\xBD\xED\xB8\x80"},
        {"HTML", u"a<b&c>\"'\xA0", "a&lt;b&amp;c&gt;&quot;'&nbsp;"},
        {"HTML", u"é\t\x7F😀", "&#233;&#9;&#127;&#55357;&#56832;"},
    };
    for (const auto& [hint, wide, narrow] : cases) {
        EXPECT_EQ(converter(hint)->translate(wide), narrow);
        EXPECT_EQ(converter(hint)->translate(narrow), wide);
    }
    for (const char* hint : {"", "UTF8"}) {
        EXPECT_EQ(converter(hint)->translate(u"A\0€"s), "A");
        EXPECT_EQ(converter(hint)->translate("A\0B"s), u"A");
    }
    EXPECT_FAILS(converter("")->translate(u"€"), std::range_error,
                 "TextConverters::StdImpl::translate() wstring translation out of range");
}

TEST_F(Converters, Utf8TakesFourByteFormsAndRefusesWhatIsMalformed) {
    // Above U+10FFFF there is no character to give.
    const std::pair<std::string, std::u16string> fourByteForms[] = {
        {"\xF0\x9F\x98\x80", u"😀"},
        {"\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
        {"\xF4\x90\x80\x80", u"\xFFFD"},
        {"a\xF5\x80\x80\x80z", u"a\xFFFDz"},
        {"\xF7\xBF\xBF\xBF\xF6\x80\x80\x80", u"\xFFFD\xFFFD"},
    };
    for (const auto& [bytes, text] : fourByteForms)
        EXPECT_EQ(StringConversions::fromUTF8(bytes), text);
    // Unlike translate(), fromUTF8() goes on past a NUL, so the BF after it is still refused. C0
    // 80, E0 9F BF and F0 8F BF BF are longer forms than their values need.
    for (const std::string& bad : {"\x80"s, "\xF8"s, "\xC0\x80"s, "\xE0\x9F\xBF"s, "\xF0\x8F\xBF\xBF"s, "a\0\xBF"s})
        EXPECT_FAILS(StringConversions::fromUTF8(bad), std::runtime_error, "Invalid UTF-8 sequence signature");
    // Here the lead byte is accepted but a following byte is absent or wrong, which raises the
    // other exception type.
    for (const char* bad : {"\xC3", "\xC3\x41", "\xE2\x82", "\xF5\x80\x80", "\xF7\xBF\xBF\x41"})
        EXPECT_FAILS(StringConversions::fromUTF8(bad), std::logic_error, "assertion validUTF8SequenceByte failed");
}

TEST_F(Converters, HtmlCopiesWhatIsNoReference) {
    EXPECT_EQ(converter("HTML")->translate("&#65;&#x41;&#X41;&#x0x41;&# +65;&#-1;\x80"), u"AAAAA\xFFFF€");
    // 4294967361 is 2^32 + 65 and must not wrap round to A. In the last text the name runs on to
    // the semicolon, so "amp &lt" is unknown and even &lt; stays as it is.
    for (const char* text : {"&#0;", "&#65536;", "&#4294967361;", "&#65a;", "&#x;", "&#;", "&;", "&AMP;", "&apos;",
                             "a & b", "&amp &lt;"})
        EXPECT_EQ(converter("HTML")->translate(text), widenLatin1(text));
}

TEST_F(Converters, ACodepageMapsWhatItsFileSays) {
    // The byte comes first, then the character, both hexadecimal and cut to 8 and 16 bits: 141
    // 10043 pairs byte 41 with C. As 41 42 came before, B and C both give byte 41, but that byte
    // gives the later C.
    addCodepage("cp1252", "# 0x42 0x42\n0x80 0x20AC\t# euro\r\n41 42\n141 10043\n\n0x43\n20 21\n44 0\n"
                          "-80000041 5A\n80000041 5B\n" +
                              std::string(600, ' ') + "45 45");
    const Ref<TextConverter> page = converter("CODEPAGE", 1252);
    EXPECT_EQ(page->translate(u"€BCé \t\nE"), "\x80"
                                              "AA? \t\nE");
    // Byte 44 is paired with 0, which ends the result at D and drops the last E. Bytes 42 and 43
    // have no pair and become question marks.
    EXPECT_EQ(page->translate("\x80"
                              "ABC \rEDE"),
              u"€C?? \rE");
    // A number beyond ±7FFFFFFF is held at the nearest of the two before its low bits are taken.
    EXPECT_EQ(page->translate(u"[Z["), "\xFF");
    // 80000041 is held at 7FFFFFFF, whose low byte is FF, so that byte and [ stand for each other.
    EXPECT_EQ(page->translate("\xFF"), u"[");
    EXPECT_EQ(TextConverter::getConverter(u"CODEPAGE", u"cp1252").data(), page.data());
    set(u"CodepageNumber", 1252);
    EXPECT_EQ(TextConverter::getConverter(u"CODEPAGE", u""s).data(), page.data());
}

TEST_F(Converters, ACodepageFileIsTheOneTheSettingsName) {
    // U+0080 and the euro sign are one byte in the ANSI code page, but different file names.
    write("pages\xC2\x80/\xC2\x80.cpg", "0x80 0x41\n");
    write("pages\xC2\x80/\xE2\x82\xAC.cpg", "0x80 0x42\n");
    write("pages\xE2\x82\xAC/\xC2\x80.cpg", "0x80 0x43\n");
    set(u"CodepageFilesDir", widePath("pages\xC2\x80"));
    EXPECT_EQ(TextConverter::getConverter(u"CODEPAGE", u"\x80")->translate("\x80"), u"A");
}

TEST_F(Converters, AMissingCodepageIsAskedForAgain) {
    set(u"CodepageFilesDir", u""s);
    EXPECT_FAILS(converter("CODEPAGE", 7), std::logic_error, "assertion directory.length() != 0 failed");

    addCodepage("cp8", "");
    EXPECT_FAILS(converter("CODEPAGE"), std::runtime_error,
                 "TextConverters::CodepageImpl2::fillConversionMap() : Codepage file " +
                     path("pages\\cp-1.cpg not found."));
    EXPECT_THAT(logEntries(), ElementsAre(EndsWith("Value for property CodepageNumber not found.")));

    set(u"CodepageNumber", 7);
    EXPECT_THROW(converter("CODEPAGE"), std::runtime_error);
    // The failure above is not remembered: once the file exists the same request succeeds, and an
    // empty file is enough.
    addCodepage("cp7", "");
    EXPECT_EQ(converter("CODEPAGE").data(), converter("CODEPAGE", 7).data());
}

TEST_F(Converters, TheDatabaseConverterIsChosenOnce) {
    addCodepage("cp850", "");
    EXPECT_FAILS(converter("DB"), std::runtime_error, "Value for property Stored Proc Conversion not found.");
    for (const std::u16string& unknown : {u"DB"s, u"utf8"s}) {
        set(u"Stored Proc Conversion", unknown);
        EXPECT_FALSE(converter("DB"));
    }
    set(u"Stored Proc Codepage", 850);
    for (const std::u16string& conversion : {u"CODEPAGE"s, u"UTF8"s}) {
        set(u"Stored Proc Conversion", conversion);
        // CODEPAGE settles the choice, so the later UTF8 setting has no effect. The null answers
        // before it were not kept.
        EXPECT_EQ(converter("DB").data(), converter("CODEPAGE", 850).data());
    }

    addCodepage("cp437", "");
    set(u"CodepageNumber", 437);
    // Without a number of its own the DB converter falls back to CodepageNumber, here 437.
    Configuration::instance()->deleteValue(u"Stored Proc Codepage");
    const std::tuple<std::u16string, const char*, int> cases[] = {
        {u"", "", -1}, {u"HTML", "HTML", -1}, {u"CODEPAGE", "CODEPAGE", 437}};
    for (const auto& [conversion, hint, number] : cases) {
        // Drops the converter chosen earlier, which would otherwise be returned again whatever the
        // setting says.
        restart();
        set(u"Stored Proc Conversion", conversion);
        EXPECT_EQ(converter("DB").data(), converter(hint, number).data()) << hint;
    }
}

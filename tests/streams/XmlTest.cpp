/*
 * Sends trees of values through the XML generators and back through the reader. Inputs are mostly
 * written in the notation of tree() and results compared as the text of show(), so that one line
 * pins values, types and states together. Expected documents are compared byte by byte, while bad
 * input is matched by its exact exception class and its message through EXPECT_FAILS. The reader
 * checks that the whole document is well formed before the rules for its elements count, and the
 * expected errors rest on that order.
 */
#include "host/Unicode.h"
#include "metaobjects/ValueImpl.h"
#include "platform/include/Limits.h"
#include "streams/xml/XMLGenerator.h"
#include "streams/xml/XMLReader.h"
#include "support/Sandbox.h"
#include "support/Trees.h"

#include <sstream>

using namespace MetaObjects;
using XMLReaderException = XMLReader::XMLReaderException;

namespace {

using Xml = Sandbox;

// The style is matched by case: "mini" gives the short form, while "Mini", "MINI", "maxi" and an
// empty style give the long one in these tests.
std::string generated(const Ref<Value>& root, const std::u16string& style = u"mini") {
    std::ostringstream out;
    XMLGeneric::create(style)->generate(root, out);
    return out.str();
}

// Takes bytes, whose encoding the reader has to find out, as well as UTF-16 text, which is decoded
// already.
template <class Text>
Ref<Value> parsed(const Text& document) {
    return XMLReader::create({})->read(document);
}

// Puts the high byte first whatever the order of the machine: the mark U+FEFF becomes FE FF.
std::string bigEndian(const std::u16string& text) {
    std::string bytes;
    for (const char16_t unit : text)
        bytes += {static_cast<char>(unit >> 8), static_cast<char>(unit)};
    return bytes;
}

// A node that offers none of the four views.
struct Viewless final : MetaObjects::ValueImpl {
    Ref<Value> clone() const override { return makeRef<Viewless>(); }
};

// Holds what a form may lose or must escape: a fraction, blanks at the end of a text, a null
// member, a number without a value, an unknown text, and a name with an accented letter and a
// quote.
const std::string Sample =
    "{Amount:12.4,Blank:'  ',Gone:null,Items:['a<b \t',null,7-],Pair:(@20050304050607,null),Status:?'x',é\":{}}";

} // namespace

TEST_F(Xml, TheShortFormHasItsKnownBytes) {
    std::ostringstream out;
    XMLGenerator().generate(tree(Sample), out);
    EXPECT_EQ(out.str(), R"(<s>
<a n="Amount">12</a>
<a n="Blank" />
<n />
<c n="Items">
<a>a&lt;b</a>
<n />
<a />
</c>
<p n="Pair">
<a>20050304050607</a>
<n />
</p>
<a n="Status" s="?" />
<s n="&#233;&quot;">
</s>
</s>
)");
    // No types are written, so the number and the date come back as texts. Blank is trimmed to
    // nothing and returns without a value, and Gone disappears because its <n /> carries no name.
    EXPECT_EQ(show(parsed(out.str())),
              "{Amount:'12',Blank:''-,Items:['a<b',null,''-],Pair:('20050304050607',null),Status:?'',é\":{}}");
}

TEST_F(Xml, TheLongFormHasItsKnownBytes) {
    const std::string document = generated(tree(Sample), u"Mini");
    EXPECT_EQ(document, R"(<struct>
<attr name="Amount" type="number">12</attr>
<attr name="Blank" type="text">  </attr>
<null />
<coll name="Items">
<attr type="text">a&lt;b &#9;</attr>
<null />
<attr type="number" status="no_value" />
</coll>
<pair name="Pair">
<attr type="date">20050304050607</attr>
<null />
</pair>
<attr name="Status" type="text" status="unknown" />
<struct name="&#233;&quot;">
</struct>
</struct>
)");
    // Types and blanks survive here, the tab as &#9;. A value that is absent or unknown loses its
    // content but keeps its state: 7- returns as 0-, and ?'x' as ?''.
    EXPECT_EQ(show(parsed(document)),
              "{Amount:12,Blank:'  ',Items:['a<b \t',null,0-],Pair:(@20050304050607,null),Status:?'',é\":{}}");
}

TEST_F(Xml, SmallDocumentsHaveTheirKnownBytes) {
    const Ref<Value> holder = tree("{a:1}");
    // The generator leaves such a member out without an error, as the last case shows; as a root
    // it gives an empty document.
    holder->asStructure()->addAttribute(u"b", makeRef<Viewless>());
    // The short form trims the end of a text and never its start: ' ab\t\n' is written as ' ab'.
    // An empty handle is a valid root and gives the null element of the style.
    const std::tuple<Ref<Value>, std::u16string, std::string> cases[] = {
        {{}, u"mini", "<n />\n"},
        {{}, u"", "<null />\n"},
        {{}, u"MINI", "<null />\n"},
        {tree("' ab\t\n'"), u"mini", "<a> ab</a>\n"},
        {tree("' \t'"), u"mini", "<a />\n"},
        {tree("'ab '"), u"", "<attr type=\"text\">ab </attr>\n"},
        {makeRef<Viewless>(), u"mini", ""},
        {holder, u"mini", "<s>\n<a n=\"a\">1</a>\n</s>\n"},
    };
    for (const auto& [root, style, expected] : cases)
        EXPECT_EQ(generated(root, style), expected) << show(root);
}

TEST_F(Xml, EveryCodeUnitComesBackInTextsAndNames) {
    // Text that merely looks like a reference, with 0x7F in front or without, must come back as
    // the plain characters it is.
    std::u16string text = u"\x7F#1;\x7F\x7Fnbsp;&nbsp;&#1;😀";
    // The counter is wider than char16_t, which would wrap at 0xFFFF and never end the loop. In
    // ascending order only DBFF and DC00 meet as a surrogate pair, so the other surrogates stand
    // alone.
    for (unsigned unit = 0; unit <= 0xFFFF; ++unit)
        text += static_cast<char16_t>(unit);
    const Ref<Value> root = Structure::create();
    root->asStructure()->addAttribute(text, Scalar::create(text));

    // Looking the member up by the same text checks the name; the comparison below checks the
    // content.
    const Ref<Value> value = parsed(generated(root))->asStructure()->getValue(text);
    ASSERT_TRUE(value);
    EXPECT_TRUE(value->asScalar()->value().asWString() == text);
}

TEST_F(Xml, ReadsWhatPeersMayWrite) {
    // An unknown root gives null. Prefixes, comments and text between members do not count, `n`
    // wins over `name`, and a member without a name is skipped before its type is judged. A date
    // of eight digits gets midnight as its time. Status 0 keeps the text but marks it as no value.
    // A pair needs exactly two children, or it is null itself. References are resolved outside
    // CDATA only, and two that name the halves of a surrogate pair join to one character.
    const std::pair<std::string, const char*> cases[] = {
        {"<n />", "null"},
        {"<other><a>1</a></other>", "null"},
        {"<x:struct xmlns:x='u'><!-- c --><x:a name='long' n='short' type='number'> 1.5</x:a>text<a t='bad'/></x:struct>",
         "{short:1.5}"},
        {"<c><a t='d'>20050304</a><a t='d'/><a s='0'>kept</a><a status='value_unknown'/></c>",
         "[@20050304000000,@00000000000000-,'kept'-,?'']"},
        {"<a> one<!-- no --><b>two</b><![CDATA[&nbsp;&#1;<\x7F#1;]]>&#x1F600;&#xD83D;&#xde00;&nbsp;\x7F#2; </a>",
         "' onetwo&nbsp;&#1;<\x7F#1;😀😀\u00A0\x7F#2; '"},
        {"<p><a t='bad'/></p>", "null"},
        {"<p><a/><a/><a/></p>", "null"},
        {"<p><p/><![CDATA[x]]></p>", "(null,null)"},
        {"<!DOCTYPE a [<!ENTITY e 'x&#233;'>]><a>&e;</a>", "'xé'"},
    };
    for (const auto& [document, expected] : cases)
        EXPECT_EQ(show(parsed(document)), expected) << document;
}

TEST_F(Xml, ReadsEveryPromisedEncoding) {
    const std::u16string wide = u"<a>é€\x2600&nbsp;\x7F</a>";
    const std::string expected = "'é€\u2600\u00A0\x7F'";
    // The text is UTF-16 already, so the encoding that its declaration names must not be applied.
    EXPECT_EQ(show(parsed(u"<?xml version='1.0' encoding='UTF-8'?>" + wide)), expected);
    // UTF-16 comes with a byte order mark and without one. In Windows-1252 the byte 80 is the euro
    // sign, but U+2600 has no byte there and is written as a reference.
    for (const std::string& bytes :
         {"\xEF\xBB\xBF<a>é€\u2600&nbsp;\x7F</a>"s, std::string(Host::bytesOf(u'\xFEFF' + wide)),
          bigEndian(u'\xFEFF' + wide), bigEndian(wide), std::string(Host::bytesOf(wide)),
          "<?xml version='1.0' encoding='Windows-1252'?><a>\xE9\x80&#x2600;&nbsp;\x7F</a>"s})
        EXPECT_EQ(show(parsed(bytes)), expected);
    EXPECT_EQ(show(parsed("<?xml version='1.0' encoding='ISO-8859-1'?><a>\xE9</a>"s)), "'é'");
}

TEST_F(Xml, AMalformedDocumentIsReportedAtItsTruePosition) {
    // Lines and positions start at 1 and count characters as written, without the byte order mark.
    // In the third case <a> takes 3, &nbsp; 6, &#1; 4 and &#55357; 8, so &copy; begins at 22. An é
    // of two bytes counts once. In the second case the wrong end tag is reported, not the bad type
    // before it.
    const std::pair<std::string, std::string> cases[] = {
        {"", "1 position 1"},
        {"<s>\n<a t='bad' n='x'/>\n</c>", "3 position 3"},
        {"<a>&nbsp;&#1;&#55357;&copy;</a>", "1 position 22"},
        {"<a>\x7F\x7F&nbsp;&#1114112;</a>", "1 position 12"},
        {"<a &nbsp;/>", "1 position 4"},
        {"<a>\1</a>", "1 position 4"},
        {"<a/>&#1;", "1 position 5"},
        {"\xEF\xBB\xBF<a>éé&copy;", "1 position 6"},
        {std::string(Host::bytesOf(u"\xFEFF<a>ee&copy;")), "1 position 6"},
        {"\xEF\xBB\xBF<a>\n&copy;", "2 position 1"},
        {"<!DOCTYPE s SYSTEM 'x'><s/>", "1 position 20"},
        // The declarations are the parser's to judge.
        {"<!DOCTYPE a [<!ENTITY e '&#1;'>]><a>&e;</a>", "1 position 26"},
        {"<!DOCTYPE a [<!-- ]> --><!ATTLIST a n CDATA \"&#1;\">]><a/>", "1 position 46"},
        {"<!DOCTYPE a [<!ENTITY e '&nbsp;'>]><a>&e;</a>", "1 position 39"},
    };
    // The line break after the position closes the number, so that an expected 2 cannot match a
    // 22.
    for (const auto& test : cases)
        EXPECT_FAILS(parsed(test.first), XMLReaderException,
                     StartsWith("Invalid XML at line " + test.second + "\r\n"));
}

TEST_F(Xml, ElementsThatMakeNoSenseAreErrors) {
    // Types are matched by case, and the first faulty element in document order is the one
    // reported.
    EXPECT_FAILS(parsed("<c><a t='Number'/><a s='x'/></c>"s), XMLReaderException, "Invalid attribute type");
    // The number is judged before the status. A blank after it is an error, although one in front
    // is accepted.
    EXPECT_FAILS(parsed("<p><a/><a t='n' s='x'>12 </a></p>"s), XMLReaderException, "Invalid number");
    // An empty status is not the same as none at all.
    EXPECT_FAILS(parsed("<a s=''/>"s), XMLReaderException, "Invalid attribute status");
    EXPECT_FAILS(parsed("<s><a n='x'/><a n='x'/></s>"s), std::invalid_argument, HasSubstr("false == getAttribute"));
    // Inside a collection, whatever yields no node is refused unless it is a null element. A null
    // with a name is refused in a structure, where the generators write nulls without one.
    for (const std::string& document :
         {"<c><other/></c>"s, "<c><p/></c>"s, "<c>text</c>"s, "<c><?pi?></c>"s, "<s><n n='x'/></s>"s})
        EXPECT_FAILS(parsed(document), std::invalid_argument, "parameter TEST value failed");
}

TEST_F(Xml, EveryDateComesBackAsItWasWritten) {
    const Ref<Value> dates = Collection::create("vector");
    dates->asCollection()->add(Scalar::create(DataValues::Date::zero()));
    // From 10000 on the year takes a fifth digit, and the text grows from 14 digits to 15.
    const DataValues::Date::Field years[] = {0, 9999, 10000, 65535};
    for (const DataValues::Date::Field year : years)
        dates->asCollection()->add(Scalar::create(DataValues::Date::create(year, 12, 31, 23, 59, 59)));
    const std::string document = generated(dates, u"maxi");
    EXPECT_THAT(document, HasSubstr("<attr type=\"date\">655351231235959</attr>\n"));
    EXPECT_EQ(show(parsed(document)), show(dates));
}

// The lengths that can be right are 8, 14 and 15 digits. With 15 the year has five and may not
// begin with 0, so 100001301000000 is year 10000 with month 13, and 655361231235959 has a year one
// above the largest.
TEST_F(Xml, ADateTextFromElsewhereThatIsNoDateIsTheDocumentsFault) {
    // Too short or too long; not digits, or a year of five digits that the writer never gives; fields out of range.
    const std::vector<std::string> texts[] = {
        {"2005030", "200503040", "200503040506", "2005030405060", "2005030405060700"},
        {"2005-03-04", "2005031x", "20051x04050607", "2005１304050607", "020050304050607", " 10001231235959",
         "+10001231235959", "1000x1231235959"},
        {"20050431", "20051304050607", "20050230050607", "20050304240000", "20050304236000", "20050304235960",
         "655361231235959", "100001301000000", "100000000000000"},
    };
    for (const std::vector<std::string>& group : texts) {
        for (const std::string& text : group) {
            // Keeps the whole message, so that its place can be checked too: the error must come
            // from the tree builder itself.
            const std::string failure = FAILURE_OF(
                XMLReaderException, parsed("<s>\n<attr name=\"d\" type=\"date\">" + text + "</attr>\n</s>\n"));
            EXPECT_THAT(failure, StartsWith("Type:\tXMLReaderException\r\nFile:\tTreeBuilder.cpp\r\nLine:\t"))
                << text;
            EXPECT_EQ(textOf(failure), "Invalid date") << text;
        }
    }
}

TEST_F(Xml, NothingOutsideTheDocumentIsLoaded) {
    // If this file were loaded, &e; would turn into its content instead of failing.
    write("secret", "<!ENTITY e 'secret'>");
    const std::string secret = "'" + path("secret") + "'";
    const std::string standalone = "<?xml version='1.0' standalone='yes'?>";
    // A standalone document may name outside declarations as long as it needs none of them.
    EXPECT_EQ(show(parsed(standalone + "<!DOCTYPE a SYSTEM " + secret + "><a>x</a>")), "'x'");

    // Declarations that are never read would leave an undeclared reference in a name without a trace.
    const std::pair<std::string, std::string> cases[] = {
        {"<!DOCTYPE a SYSTEM " + secret + "><a>x</a>", "document is not standalone"},
        {"<!DOCTYPE s SYSTEM " + secret + "><s><a n='x&e;y'>1</a></s>", "document is not standalone"},
        {"<!DOCTYPE a [<!ENTITY % p SYSTEM " + secret + "> %p;]><a>&e;</a>", "document is not standalone"},
        {standalone + "<!DOCTYPE s SYSTEM " + secret + "><s><a n='x&e;y'>1</a></s>", "undefined entity"},
        {standalone + "<!DOCTYPE a SYSTEM " + secret + "><a>&e;</a>", "undefined entity"},
        {"<!DOCTYPE a [<!ENTITY e SYSTEM " + secret + ">]><a>&e;</a>",
         "error in processing external entity reference"},
    };
    for (const auto& [document, reason] : cases)
        EXPECT_FAILS(parsed(document), XMLReaderException, EndsWith("\r\n" + reason)) << document;
}

TEST_F(Xml, NestingIsLimitedInBothDirections) {
    // 1000 structures around one scalar are the most that pass, in writing and in reading.
    EXPECT_EQ(generated(parsed(generated(chain(1000)))), generated(chain(1000)));
    EXPECT_FAILS(generated(chain(1001)), std::runtime_error, TooDeep);
    EXPECT_FAILS(generated(Loop().root), std::runtime_error, TooDeep);
    for (const std::size_t levels : {1001, 100000})
        EXPECT_FAILS(parsed(repeated("<c>", levels) + repeated("</c>", levels)), std::runtime_error, TooDeep);
}

// A node takes a hundred times the bytes of its element, which an envelope may shrink a thousandfold: what a read
// makes is bounded by what its document was stored in. Each kind of node counts, the collection too: 2^22 + 1 here.
TEST_F(Xml, TheNodesOfOneReadAreBoundedByWhatItsDocumentWasStoredIn) {
    // Each repeat makes four nodes, as its two nulls are not counted: 1048576 times 4 is 4194304,
    // and the outer collection is one more.
    const std::string document = "<c>" + repeated("<a/><s/><c/><p><n/><n/></p>", Limits::MaxNodesMade / 4) + "</c>";
    const std::string refused = "More than 4194304 nodes made from a document of 262144 bytes";
    // The second argument is the stored size. 4194304 / 16 gives 262144 bytes, which allow 4194304
    // nodes, one too few.
    EXPECT_FAILS(XMLReader::create({})->read(document, Limits::MaxNodesMade / Limits::NodesMadePerSourceByte),
                 std::runtime_error, refused);
    // One more byte allows 16 more nodes, which is enough for the outer collection.
    EXPECT_EQ(XMLReader::create({})
                  ->read(document, Limits::MaxNodesMade / Limits::NodesMadePerSourceByte + 1)
                  ->asCollection()
                  ->size(),
              Limits::MaxNodesMade);
    // As it stands, XML needs four bytes for a node.
    EXPECT_EQ(parsed(document)->asCollection()->size(), Limits::MaxNodesMade);

    // Empty places are counted apart, and cost little.
    EXPECT_EQ(XMLReader::create({})
                  ->read("<c>" + repeated("<n/>", 2 * Limits::MaxNodesMade) + "</c>", 0)
                  ->asCollection()
                  ->size(),
              2 * Limits::MaxNodesMade);
}

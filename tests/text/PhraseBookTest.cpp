/*
 * Checks phrase lookup against files that the tests write into the sandbox's books directory. The
 * fixture points the path setting there before a test body runs, and files must be in place before
 * the lookup that loads them. For a missing code get() returns a message text, while mustGet()
 * throws.
 */
#include "text/PhraseBook.h"
#include "host/Unicode.h"
#include "support/Sandbox.h"

namespace {

class Phrases : public Sandbox {
protected:
    Phrases() { set(u"PhraseBookPath", widePath("books\\*.txt")); }
};

} // namespace

TEST_F(Phrases, ComeFromEveryMatchingFileInEitherEncoding) {
    // References in a narrow file are replaced before the separator is sought, so &#44; in the E
    // line is its comma. Lines starting with #, a blank or byte E9 give no phrase, and a carriage
    // return ends the text, so F is just "cut".
    write("books/narrow.TXT", "A,x,y\r\nB,\n# C,no\n D,no\n\xE9,no\nE&#44;caf&#233; \x80\nF,cut\rhere\nG,last");
    write("books/wide.txt", std::string(Host::bytesOf(u"\xFEFFW,日本 &lt;\r\nX,unix\n")));
    write("books/other.dat", "no separator");
    const std::pair<const char*, std::u16string> cases[] = {
        {"A", u"x,y"},  {"B", u""},          {"E", u"café €"}, {"F", u"cut"},
        {"G", u"last"}, {"W", u"日本 &lt;"}, {"X", u"unix"},   {" D", u"*!*!*! Cannot find phrase -  D"}};
    for (const auto& [code, phrase] : cases)
        EXPECT_EQ(PhraseBook::get(code), phrase) << code;
    EXPECT_EQ(PhraseBook::mustGet(u"A"), u"x,y");
    EXPECT_FAILS(PhraseBook::mustGet("a"), PhraseBookException, "Cannot find phrase 'a' in the current PhraseBook");

    const Ref<PhraseBook> book = PhraseBook::instance();
    EXPECT_EQ(book->getPhrase(u"W") + book->getPhrase("\xE9") + book->mustGetPhrase(u"A") +
                  book->mustGetPhrase("B"),
              u"日本 &lt;*!*!*! Cannot find phrase - éx,y");
    EXPECT_FAILS(book->mustGetPhrase(u"é"), PhraseBookException,
                 "Cannot find phrase '\xE9' in the current PhraseBook");
    EXPECT_FAILS(book->getPhrase(static_cast<const char16_t*>(nullptr)), std::invalid_argument,
                 "parameter TEST code failed");
    EXPECT_FAILS(book->mustGetPhrase(static_cast<const char*>(nullptr)), std::invalid_argument,
                 "parameter TEST code failed");
}

TEST_F(Phrases, AFileWhoseNameIsNotUtf8IsPassedOver) {
    write("books/lat\xE9.txt", "L,latin\n");
    write("books/good.txt", "G,good\n");
    EXPECT_EQ(PhraseBook::get("G"), u"good");
    EXPECT_EQ(PhraseBook::get("L"), u"*!*!*! Cannot find phrase - L");
}

TEST_F(Phrases, ALongSeparatorSplitsAtItsFirstWholeOccurrence) {
    set(u"PhraseBookSeparator", u"=>"s);
    write("books/a.txt", "a=b=>c=>d\n");
    EXPECT_EQ(PhraseBook::get("a=b"), u"c=>d");
}

TEST_F(Phrases, AnOverlongLineCountsAsSeveral) {
    // The first piece ends after 65534 characters, the two of "A," and the 65532 x, so B starts a
    // line of its own without a line break before it.
    write("books/a.txt", "A," + std::string(65532, 'x') + "B,rest\n");
    EXPECT_EQ(PhraseBook::get("A").size(), 65532U);
    EXPECT_EQ(PhraseBook::get("B"), u"rest");
}

TEST_F(Phrases, AFailedLoadStartsAgainAtTheNextCall) {
    EXPECT_FAILS(PhraseBook::get(static_cast<const char*>(nullptr)), std::invalid_argument,
                 "parameter TEST code failed");
    EXPECT_FAILS(PhraseBook::get("A"), PhraseBookException,
                 "No phrase books found with path >" + path("books\\*.txt<"));

    write("books/1.txt", "A,first\n");
    write("books/2.txt", "A,second\n");
    EXPECT_FAILS(PhraseBook::get("A"), PhraseBookException,
                 "The phrase 'A' already exists in the current PhraseBook");
    // Had the failed load kept A, reading 1.txt again would report a duplicate instead of this
    // line.
    write("books/2.txt", "B &lt;\r\n");
    EXPECT_FAILS(PhraseBook::get("A"), PhraseBookException, "This line doesn't contain a separator (,) :B &lt;");
    write("books/2.txt", "");
    ASSERT_EQ(::symlink("nowhere", path("books/3.txt").c_str()), 0);
    EXPECT_FAILS(PhraseBook::get("A"), PhraseBookException,
                 "Unable to open the Phrasebook (" + path("books\\3.txt)."));
    // The link now has a target. The target's own name does not match *.txt, and being empty it
    // adds no phrase.
    write("books/nowhere", "");
    EXPECT_EQ(PhraseBook::get("A"), u"first");
}

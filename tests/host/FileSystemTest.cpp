#include "host/FileSystem.h"
#include "host/Ansi.h"
#include "support/Sandbox.h"

#include <filesystem>

using namespace Host;
namespace fs = std::filesystem;

using FileSystem = Sandbox;

TEST(Ansi, EveryByteSurvivesTheTripToWideText) {
    for (int value = 0; value < 256; ++value)
        EXPECT_EQ(narrowAnsi(widenAnsi(static_cast<char>(value))), static_cast<char>(value));
    EXPECT_EQ(widenAnsi("\x80\x81\x99\x9F\xE9"), u"€\x81™Ÿé");
    EXPECT_FALSE(narrowAnsi(u"a日"));
    EXPECT_FALSE(narrowAnsi(u'\x80'));
}

TEST(Path, BecomesUtf8OrNamesNothing) {
    EXPECT_EQ(Path::fromAnsi("a\\caf\xE9/\x80").native(), "a/café/€");
    EXPECT_EQ(Path::fromWide(u"😀").native(), "😀");
    for (const std::u16string& path : {u"C:\\data"s, u"d:file"s, u"a\0b"s, u"a\xD800"s, u""s})
        EXPECT_FALSE(Path::fromWide(path).valid());
}

TEST(TextLines, DropOnlyTheCarriageReturnBeforeALineFeed) {
    EXPECT_THAT(textLines("a\r\n\nb\rc\r\r\nd\r"), ElementsAre("a", "", "b\rc\r", "d\r"));
    EXPECT_THAT(textLines(""), IsEmpty());
}

TEST_F(FileSystem, SearchIgnoresCaseAndListsFilesInNameOrder) {
    for (const char* name : {"b.TXT", "A.txt", "É.txt", "ab.txt", "plain", "c.txt.bak", "folder.txt/inner.txt"})
        write("in/"s + name, "");
    const std::pair<std::string, std::vector<std::u16string>> cases[] = {
        {"in\\*.txt", {u"A.txt", u"ab.txt", u"b.TXT", u"É.txt"}},
        {"in/?.t*t", {u"A.txt", u"b.TXT", u"É.txt"}},
        {"in/é.TXT", {u"É.txt"}},
        {"in/p*.*", {u"plain"}},
        {"i*/*.txt", {}},
        {"missing/*", {}},
        {"in/plain/*", {}},
    };
    for (const auto& [pattern, expected] : cases) {
        std::vector<std::u16string> names;
        EXPECT_FALSE(findFiles(widePath(pattern), names));
        EXPECT_EQ(names, expected) << pattern;
    }
}

// No caller could name such a file, and it must not hide the others.
TEST_F(FileSystem, SearchPassesOverNamesThatItCannotRepresent) {
    for (const char* name : {"caf\xE9.txt", "a\\b.txt", "good.txt"})
        write("odd/"s + name, "");
    std::vector<std::u16string> names;
    EXPECT_FALSE(findFiles(widePath("odd/*.txt"), names));
    EXPECT_THAT(names, ElementsAre(u"good.txt"));

    fs::permissions(path("odd"), fs::perms::none);
    EXPECT_TRUE(runAsOrdinaryUser([&] { EXPECT_TRUE(findFiles(widePath("odd/*.txt"), names)); }));
}

TEST_F(FileSystem, ReplacingFollowsLinksAndSparesWhatIsNoPlainFile) {
    fs::create_symlink("target", path("link"));
    EXPECT_FALSE(replaceFile(Path::fromAnsi(path("link")), "new", NewFileAccess::Default));
    EXPECT_TRUE(fs::is_symlink(path("link")));
    EXPECT_EQ(read("target"), "new");

    EXPECT_TRUE(replaceFile(Path::fromAnsi(path(".log")), "new", NewFileAccess::Default));
    EXPECT_TRUE(fs::is_socket(path(".log")));

    fs::permissions(path("target"), fs::perms::owner_read);
    EXPECT_TRUE(runAsOrdinaryUser(
        [&] { EXPECT_TRUE(replaceFile(Path::fromAnsi(path("target")), "newer", NewFileAccess::Default)); }));
    EXPECT_EQ(read("target"), "new");
}

/*
 * Exercises the host file layer: conversion of ANSI and wide text, building of paths, splitting
 * into lines, wildcard search, bounded reads and replacement of files. The first tests convert
 * values in memory; those on the FileSystem fixture lay out real files, call findFiles, readFile
 * or replaceFile, and look at the outcome through the fixture or std::filesystem. These three
 * calls return an error code that is false on success, so EXPECT_FALSE marks a call that worked.
 * Where permissions matter the call goes through runAsOrdinaryUser, since mode bits do not hold
 * root back.
 */
#include "host/FileSystem.h"
#include "host/Ansi.h"
#include "support/Memory.h"
#include "support/Sandbox.h"

#include <chrono>
#include <filesystem>

#include <fcntl.h>

using namespace Host;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

using FileSystem = Sandbox;

TEST(Ansi, EveryByteSurvivesTheTripToWideText) {
    // An int counts here, since a char cannot hold 256 and the loop would not end.
    for (int value = 0; value < 256; ++value)
        EXPECT_EQ(narrowAnsi(widenAnsi(static_cast<char>(value))), static_cast<char>(value));
    // Byte 0x81 has no character in the code page, so it becomes the control U+0081 and can still
    // be turned back.
    EXPECT_EQ(widenAnsi("\x80\x81\x99\x9F\xE9"), u"€\x81™Ÿé");
    // One character without an ANSI byte fails the whole text. U+0080 has none, because byte 0x80
    // already stands for the euro sign.
    EXPECT_FALSE(narrowAnsi(u"a日"));
    EXPECT_FALSE(narrowAnsi(u'\x80'));
}

TEST(Path, BecomesUtf8OrNamesNothing) {
    EXPECT_EQ(Path::fromAnsi("a\\caf\xE9/\x80").native(), "a/café/€");
    EXPECT_EQ(Path::fromWide(u"😀").native(), "😀");
    // A drive, an embedded NUL, a lone surrogate and an empty text give no valid path. The s
    // suffix keeps the third at three units, where a plain literal would end at the NUL.
    for (const std::u16string& path : {u"C:\\data"s, u"d:file"s, u"a\0b"s, u"a\xD800"s, u""s})
        EXPECT_FALSE(Path::fromWide(path).valid());
}

TEST(TextLines, DropOnlyTheCarriageReturnBeforeALineFeed) {
    // A line feed takes at most one return with it: of "c\r\r\n" the first return stays. The last
    // line has no feed, so it keeps its return.
    EXPECT_THAT(textLines("a\r\n\nb\rc\r\r\nd\r"), ElementsAre("a", "", "b\rc\r", "d\r"));
    EXPECT_THAT(textLines(""), IsEmpty());
}

TEST_F(FileSystem, SearchIgnoresCaseAndListsFilesInNameOrder) {
    // The last entry makes a folder whose own name matches *.txt and which must not be listed.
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
    // The lone byte 0xE9 is not UTF-8, and a backslash in a name would be read as a separator.
    for (const char* name : {"caf\xE9.txt", "a\\b.txt", "good.txt"})
        write("odd/"s + name, "");
    std::vector<std::u16string> names;
    EXPECT_FALSE(findFiles(widePath("odd/*.txt"), names));
    EXPECT_THAT(names, ElementsAre(u"good.txt"));

    // A folder that exists but cannot be read is an error, unlike a missing one.
    fs::permissions(path("odd"), fs::perms::none);
    EXPECT_TRUE(runAsOrdinaryUser([&] { EXPECT_TRUE(findFiles(widePath("odd/*.txt"), names)); }));
}

TEST_F(FileSystem, ReplacingFollowsLinksAndSparesWhatIsNoPlainFile) {
    fs::create_symlink("target", path("link"));
    // This test never writes target itself: the call makes it through the dangling link.
    EXPECT_FALSE(replaceFile(Path::fromAnsi(path("link")), "new", NewFileAccess::Default));
    EXPECT_TRUE(fs::is_symlink(path("link")));
    EXPECT_EQ(read("target"), "new");

    EXPECT_TRUE(replaceFile(Path::fromAnsi(path(".log")), "new", NewFileAccess::Default));
    EXPECT_TRUE(fs::is_socket(path(".log")));

    // A rename asks for write access to the folder, not to the file, so the read-only mode has to
    // be respected separately.
    fs::permissions(path("target"), fs::perms::owner_read);
    EXPECT_TRUE(runAsOrdinaryUser(
        [&] { EXPECT_TRUE(replaceFile(Path::fromAnsi(path("target")), "newer", NewFileAccess::Default)); }));
    EXPECT_EQ(read("target"), "new");
}

// In a folder that others may write, a link leads to a file of their choosing.
TEST_F(FileSystem, NotFollowingLinksReplacesThemAndReadsNothingThroughThem) {
    write("outside/file.xml", "theirs");
    write("shared/plain.xml", "plain");
    fs::create_symlink("../outside/file.xml", path("shared/link.xml"));
    fs::create_symlink("../outside/missing.xml", path("shared/dangling.xml"));
    fs::create_symlink("../outside", path("shared/folder.xml"));
    fs::create_symlink("../outside", path("linked"));
    fs::create_symlink("../missing", path("dangling"));
    const auto at = [&](const std::string& name) { return Path::fromAnsi(path(name)); };
    constexpr auto Loop = std::errc::too_many_symbolic_link_levels;
    // A link at the folder is reported by linkedFolder(), one at the file itself by Loop.
    const std::error_code linked = linkedFolder();

    std::vector<std::u16string> names;
    EXPECT_FALSE(findFiles(widePath("shared/*.xml"), names, Links::DoNotFollow));
    EXPECT_THAT(names, ElementsAre(u"plain.xml"));
    // However the name is spelt: after a separator or a "." at its end the system would follow the link.
    for (const char* folder : {"linked/*", "dangling/*", "linked//*", "linked/./*"})
        EXPECT_EQ(findFiles(widePath(folder), names, Links::DoNotFollow), linked) << folder;

    std::string content;
    for (const char* name : {"shared/link.xml", "shared/dangling.xml"})
        EXPECT_EQ(readFile(at(name), content, Links::DoNotFollow), Loop) << name;
    for (const char* name : {"linked/file.xml", "linked//file.xml", "linked/./file.xml"})
        EXPECT_EQ(readFile(at(name), content, Links::DoNotFollow), linked) << name;
    EXPECT_FALSE(readFile(at("shared/plain.xml"), content, Links::DoNotFollow));
    EXPECT_EQ(content, "plain");

    for (const char* name :
         {"linked/new.xml", "dangling/new.xml", "linked//new.xml", "linked/./new.xml", "dangling//new.xml"})
        EXPECT_EQ(replaceFile(at(name), "ours", NewFileAccess::Default, Links::DoNotFollow), linked) << name;
    for (const char* name : {"shared/link.xml", "shared/dangling.xml"}) {
        // Unlike a read, a replacement succeeds on a link: a plain file takes the link's place,
        // and neither file.xml nor missing.xml in outside is touched.
        EXPECT_FALSE(replaceFile(at(name), "ours", NewFileAccess::Default, Links::DoNotFollow)) << name;
        EXPECT_FALSE(fs::is_symlink(path(name))) << name;
        EXPECT_EQ(read(name), "ours");
    }
    EXPECT_THAT(list("outside"), ElementsAre("file.xml"));
    EXPECT_EQ(read("outside/file.xml"), "theirs");

    // A loop of links above the folder is the system's own failure, and no link at the folder.
    fs::create_directory(path("up"));
    // This link points at itself, so the system fails before it ever reaches in/.
    fs::create_symlink("loop", path("up/loop"));
    EXPECT_EQ(findFiles(widePath("up/loop/in/*"), names, Links::DoNotFollow), Loop);
    EXPECT_EQ(readFile(at("up/loop/in/file.xml"), content, Links::DoNotFollow), Loop);
    EXPECT_EQ(replaceFile(at("up/loop/in/file.xml"), "ours", NewFileAccess::Default, Links::DoNotFollow), Loop);
}

// The bound counts what the reads give: a file that the system calls empty may hold more, and a sparse one claims
// what is nowhere.
TEST_F(FileSystem, AFileBeyondItsBoundIsRefusedAndLeavesNothing) {
    constexpr std::size_t Bound = 100000;
    write("exact", std::string(Bound, 'x'));
    write("over", std::string(Bound + 1, 'x'));
    write("sparse", "");
    fs::resize_file(path("sparse"), std::uintmax_t{100} << 30);
    constexpr auto TooLarge = std::errc::file_too_large;
    // The bound itself is allowed and one byte more is not. /proc/self/maps reports a size of 0
    // yet yields more than 10 bytes, so a check of the reported size alone would let it pass.
    const std::tuple<std::string, std::size_t, std::error_code> cases[] = {
        {path("exact"), Bound, {}},
        {path("over"), Bound, make_error_code(TooLarge)},
        {path("sparse"), Bound, make_error_code(TooLarge)},
        {"/proc/self/maps", 10, make_error_code(TooLarge)},
        {"/proc/self/maps", SIZE_MAX, {}},
    };
    for (const auto& [name, bound, expected] : cases) {
        std::string content = "earlier";
        // Nothing near the size that the sparse file claims is ever asked for.
        const ShortOfMemory shortOfMemory(std::size_t{1} << 20);
        EXPECT_EQ(readFile(Path::fromAnsi(name), content, Links::Follow, bound), expected) << name;
        EXPECT_EQ(content.empty(), bool(expected)) << name;
        // Only the exact case gets as far as the comparison: the others have another bound or an
        // expected error.
        EXPECT_TRUE(bound != Bound || expected || content == std::string(Bound, 'x')) << name;
    }
}

// Any user can read a writer's pid, and fill a folder where it writes with the names that it would try.
TEST_F(FileSystem, NamesPlantedForAWritersTemporaryFilesDoNotSlowIt) {
    const std::string shared = path("shared");
    fs::create_directory(shared);
    fs::permissions(shared, fs::perms{01777});
    // Taken before the switch of user, so that the planted names carry the pid of the process that
    // writes later.
    const pid_t writer = ::getpid();
    EXPECT_TRUE(runAsOrdinaryUser([&] {
        for (int attempt = 0; attempt < 100000; ++attempt) {
            const std::string name =
                shared + "/.ravelin-" + std::to_string(writer) + '-' + std::to_string(attempt) + ".tmp";
            ASSERT_TRUE(Descriptor(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600)));
        }
    }));
    const auto writing = [&](const std::string& folder) {
        const auto start = std::chrono::steady_clock::now();
        for (int round = 0; round < 30; ++round)
            EXPECT_FALSE(replaceFile(Path::fromAnsi(path(folder + "/document.xml")), std::to_string(round),
                                     NewFileAccess::Default));
        EXPECT_EQ(read(folder + "/document.xml"), "29");
        return std::chrono::steady_clock::now() - start;
    };
    fs::create_directory(path("empty"));
    const auto unhindered = writing("empty");
    // The allowance covers noise and a bigger folder. A writer that stepped through the planted
    // names could need 100000 failed attempts for a single file.
    EXPECT_LT(writing("shared"), 2 * unhindered + 200ms);
}

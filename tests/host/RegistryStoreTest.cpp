/*
 * Checks a store that keeps registry keys in one text file, registry.reg, and orders changes by a
 * lock on registry.reg.lock beside it. Tests change the file through the fixture's store and read
 * it back through a new one, so that the comparison covers what reached the disk. The later tests
 * fork processes that hold, remove or plant the lock file, or are killed in mid-change, and use
 * pipes, inotify and signals to fix the order of steps. Tests that switch user by setuid skip
 * themselves unless they run as root.
 */
#include "host/RegistryStore.h"
#include "host/Unicode.h"
#include "platform/Encodings.h"
#include "support/Sandbox.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>

using namespace Host;
using namespace std::string_literals;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

const std::string Header = "Windows Registry Editor Version 5.00\n";
const std::u16string Version = u"Software\\Corvane\\Brisken\\3.0";

// Holds the store under test and the helpers around it. A store made without a path works on
// registry.reg in this sandbox, so separate stores and forked children all meet in the same file.
class RegistryStoreTest : public Sandbox {
protected:
    // Read as another process would.
    static RegistryKey stored(const std::u16string& path) {
        // A new store has parsed nothing yet, so it must read the file. The key is returned as a
        // copy, because the pointer is not to be used once this store is gone.
        RegistryStore other;
        const RegistryKey* key = nullptr;
        const RegistryStatus status = other.open(path, key);
        EXPECT_EQ(status.text, "");
        return status.failed() ? RegistryKey() : *key;
    }

    static std::string bytes(const std::u16string& path, const std::u16string& name) {
        // Values are kept under their folded names. For an absent one the lookup adds an empty
        // entry to the temporary copy, so the caller gets an empty string and no exception.
        return stored(path).values[foldCase(name)].data.bytes;
    }

    void put(const std::u16string& path, const std::u16string& name, const std::u16string& text) {
        // Creating a key that exists already succeeds, so put can be repeated on one path. A
        // failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_EQ(store.createKey(path).text, "");
        ASSERT_EQ(store.setValue(path, name, RegistryData::text(text)).text, "");
    }

    // Runs `action` in another process as `user`, and tells whether it succeeded.
    static bool as(uid_t user, const std::function<bool()>& action) {
        // Text still in the stdio buffers would be copied into the child and could come out twice.
        std::fflush(nullptr);
        // A switch away from root cannot be taken back, so a child makes it. It leaves by _exit,
        // which runs no destructors and so does not tear down the sandbox that the parent still
        // uses.
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(::setuid(user) == 0 && action() ? 0 : 1);
        // A child killed by a signal has no exit code; asking WIFEXITED first counts that as
        // failure.
        int status = 0;
        return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    // Runs `plant` as nobody in another process, which then stays, holding what it opened, until it is killed.
    static pid_t plantedByNobody(const std::function<bool()>& plant) {
        // The pipe holds the parent back until the planting is done. Its read returns when the
        // child has answered, or with 0 bytes if the child died and so closed the last write end;
        // for that the parent closes its own write end first.
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        std::fflush(nullptr);
        const pid_t child = ::fork();
        if (child == 0) {
            const char answer = ::setuid(Nobody) == 0 && plant() ? 'y' : 'n';
            // What the plant opened, and any flock on it, stays held through the sleep that
            // follows. The 30 seconds limit how long a child that is never stopped stays around.
            [[maybe_unused]] const ssize_t told = ::write(ready[1], &answer, 1);
            ::sleep(30);
            ::_exit(0);
        }
        ::close(ready[1]);
        char answer = 0;
        EXPECT_EQ(::read(ready[0], &answer, 1), 1);
        ::close(ready[0]);
        EXPECT_EQ(answer, 'y');
        // The caller has to end and reap this child with stop().
        return child;
    }

    // A change by hand, as one that takes the lock makes it: the file read whole, and a new one renamed over it.
    void editByHand(const std::string& before, const std::string& section) const {
        // The rename swaps the whole file in one step, so a reader sees the old text or the new.
        // The text in `before` must have been read under the lock, or a change made since then
        // would be lost.
        write("by-hand", before + section);
        fs::rename(path("by-hand"), path("registry.reg"));
    }

    RegistryStore store;
};

// SIGKILL ends even a sleeping or stopped child. The wait reaps it, so its descriptors are closed
// by the time this returns.
void stop(pid_t child) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

// Gives the bytes that a text value has in the store: two for each UTF-16 unit, low byte first,
// and a closing NUL unit. So u"v" becomes the four bytes 76 00 00 00.
std::string text(const std::u16string& value) {
    return std::string(bytesOf(value + u'\0'));
}

} // namespace

TEST_F(RegistryStoreTest, AnExportIsReadAndSurvivesARewrite) {
    std::string blob;
    for (char byte = 0; byte < 100; ++byte)
        blob += byte;
    // The numbers are registry types: 1 text, 2 expandable text, 3 binary, 4 a 32-bit number, 7 a
    // list of texts. The list holds a NUL after its last item, and text() adds the second one that
    // closes it.
    const std::tuple<std::u16string, std::uint32_t, std::string> values[] = {
        {u"", 1, text(u"default text")},
        {u"AllBits", 4, "\xFF\xFF\xFF\xFF"},
        {u"Blob", 3, blob},
        {u"EmptyBlob", 3, ""},
        {u"EmptyText", 1, text(u"")},
        {u"Expandable", 2, text(u"%SystemRoot%\\Temp")},
        {u"Folder", 1, text(u"C:\\new\\\"Café\" € 日本\\")},
        {u"List", 7, text(u"one\0two\0three\0"s)},
        {u"TwoLines", 1, text(u"first\r\nsecond")},
    };
    write("registry.reg", fixture("exported.reg"));
    // The first round reads the export itself. The put at its end makes the store write the file
    // anew, so the second round reads the store's own output.
    for (int round = 0; round < 2; ++round) {
        const RegistryKey key = stored(Version);
        for (const auto& [name, type, content] : values) {
            EXPECT_EQ(key.values.at(foldCase(name)).data.type, RegistryType{type});
            EXPECT_EQ(key.values.at(foldCase(name)).data.bytes, content);
        }
        EXPECT_EQ(bytes(Version + u"\\ExternalCalls", u"CompressData"), "\1\0\0\0"s);
        put(u"Other", u"Name", u"text");
    }
    EXPECT_THAT(read("registry.reg"), StartsWith(Header));
}

TEST_F(RegistryStoreTest, ARewriteKeepsCommentsAndForeignKeys) {
    const std::string foreign =
        "\n; about the key\n[HKEY_CURRENT_USER\\Mine]\n; about the value\n\"Big\"=hex(b):01,02\n";
    // The byte order mark and the carriage return at the end are both dropped by the rewrite. The
    // new key goes in after the foreign one but before the closing comment, which stays last.
    write("registry.reg", "\xEF\xBB\xBF" + Header + foreign + "; the end\r\n");
    put(u"K", u"n", u"v");
    EXPECT_EQ(read("registry.reg"), Header + foreign + "\n[HKEY_LOCAL_MACHINE\\K]\n\"n\"=\"v\"\n; the end\n");
}

TEST_F(RegistryStoreTest, AnyNameAndTextComesBackAsWritten) {
    // These hold what the file format uses itself (quotes, brackets, line ends, @) or what plain
    // UTF-8 text cannot carry, such as lone surrogates. The last literal is in two pieces because
    // "\12345" would be read as the octal escape \123 followed by 45.
    const std::u16string awkward[] = {u"\"quoted\"",
                                      u"a]\r\n[HKEY_LOCAL_MACHINE]",
                                      u"\xD800",
                                      u"\xDC00\xD800",
                                      u"a\0b"s,
                                      u" padded \t",
                                      u"😀=@;",
                                      u"@",
                                      u"\1"
                                      u"2345"};
    // A backslash at the end of a value name or text would escape the closing quote if it were
    // written as it stands. The key name gets none, since there it separates keys.
    for (const std::u16string& odd : awkward)
        put(u"K\\" + odd, odd + u'\\', odd + u'\\');
    // The count fails if two names fell together or if one was split into several keys.
    EXPECT_EQ(stored(u"K").subKeys.size(), std::size(awkward));
    for (const std::u16string& odd : awkward) {
        const RegistryKey key = stored(u"K\\" + odd);
        EXPECT_EQ(key.name, odd);
        // An ASSERT, because begin() of an empty map must not be dereferenced.
        ASSERT_EQ(key.values.size(), 1U);
        EXPECT_EQ(key.values.begin()->second.name, odd + u'\\');
        EXPECT_EQ(key.values.begin()->second.data.bytes, text(odd + u'\\'));
    }
}

TEST_F(RegistryStoreTest, NamesIgnoreCaseAndKeepTheirFirstSpelling) {
    put(u"Été", u"Ключ", u"old");
    // Folding reaches beyond ASCII: éTÉ finds Été and кЛЮЧ finds Ключ. Only the text changes, and
    // both names stay as first written.
    put(u"éTÉ", u"кЛЮЧ", u"new");
    EXPECT_EQ(read("registry.reg"), Header + "\n[HKEY_LOCAL_MACHINE\\Été]\n\"Ключ\"=\"new\"\n");
}

TEST_F(RegistryStoreTest, ADamagedFileIsReportedByLineAndNeverOverwritten) {
    const std::string start = Header + "[HKEY_LOCAL_MACHINE\\K]\n";
    const std::pair<std::string, int> cases[] = {
        {"not a registry\n", 1},
        {Header + "\"a\"=\"before any key\"\n", 2},
        {start + "[HKEY_LOCAL_MACHINE\\Open\n", 3},
        {start + "[-HKEY_LOCAL_MACHINE\\K]\n", 3},
        {start + "[HKEY_LOCAL_MACHINE" + repeated("\\k", 512) + "]\n", 3},
        {start + "\"a\"=\"open\n", 3},
        {start + "\"a\"=\"C:\\dir\"\n", 3},
        {start + "\"a\"=dword:123456789\n", 3},
        {start + "\"a\"=hex:01,\\\n  0g\n", 4},
        {start + "\"a\"=hex:01,\\\n", 3},
        {start + "\n\"a\"=\"caf\xE9\"\n", 4},
    };
    for (const auto& [content, line] : cases) {
        write("registry.reg", content);
        const RegistryKey* key = nullptr;
        EXPECT_THAT(store.open(u"K", key).text,
                    HasSubstr(path("registry.reg") + " is damaged at line " + std::to_string(line) + "."))
            << content;
        // A change rewrites the whole file from what was parsed. After a failed parse that would
        // lose the rest, so the change is refused and the content stays as it was.
        EXPECT_EQ(store.createKey(u"New").code, RegistryStatus::Damaged);
        EXPECT_EQ(read("registry.reg"), content);
    }
}

TEST_F(RegistryStoreTest, EveryOutsideChangeIsSeenAndAnUnchangedFileIsNotParsedAgain) {
    const RegistryKey* key = nullptr;
    for (char digit = '0'; digit <= '9'; ++digit) {
        // The ten texts have the same length and are written in quick succession, so size and a
        // coarse time stamp may not tell them apart. The digit is also the low half of the byte:
        // '4' gives hex:34, which is the character 4.
        write("registry.reg", Header + "[HKEY_LOCAL_MACHINE\\K]\n@=hex:3" + digit);
        ASSERT_FALSE(store.open(u"K", key).failed());
        EXPECT_EQ(key->values.at(u"").data.bytes, std::string(1, digit));
    }
    const RegistryKey* again = nullptr;
    ASSERT_FALSE(store.open(u"K", again).failed());
    // The same address shows that the parsed keys were kept.
    EXPECT_EQ(again, key);

    fs::remove(path("registry.reg"));
    // A missing file counts as a registry without keys, not as a failure to read.
    EXPECT_EQ(store.open(u"K", key).code, RegistryStatus::NotFound);
}

TEST_F(RegistryStoreTest, ANewFileIsPrivateAndAnOldOneKeepsItsMode) {
    put(u"K", u"n", u"1");
    EXPECT_EQ(fs::status(path("registry.reg")).permissions(), fs::perms{0600});
    // A change puts a new file in the old one's place, so the mode must be carried over, or 0644
    // would fall back to the 0600 of a new file.
    fs::permissions(path("registry.reg"), fs::perms{0644});
    put(u"K", u"n", u"2");
    EXPECT_EQ(fs::status(path("registry.reg")).permissions(), fs::perms{0644});
}

TEST_F(RegistryStoreTest, ProcessesThatWriteAtOnceLoseNothing) {
    EXPECT_TRUE(runAtOnce(6, [&](int process) {
        // The names process * 10 + i never meet, so a change undone by another process shows as a
        // count below 60.
        for (int i = 0; i < 10; ++i)
            put(u"K", widenLatin1(std::to_string(process * 10 + i)), u"v");
    }));
    EXPECT_EQ(stored(u"K").values.size(), 60U);

    // Nor when a cleaner of stale locks removes the lock file again and again.
    std::fflush(nullptr);
    // This child never leaves its loop; it unlinks the lock file about every 5 ms until stop()
    // kills it.
    const pid_t cleaner = ::fork();
    if (cleaner == 0)
        for (const std::string lock = path("registry.reg.lock");; ::usleep(5000))
            ::unlink(lock.c_str());
    EXPECT_TRUE(runAtOnce(4, [&](int process) {
        for (int i = 0; i < 25; ++i)
            put(u"K", widenLatin1(std::to_string(100 + process * 25 + i)), u"v");
    }));
    stop(cleaner);
    // The 100 names from 100 to 199 join the 60 from before.
    EXPECT_EQ(stored(u"K").values.size(), 160U);
}

TEST_F(RegistryStoreTest, AKilledWriterLeavesTheOldContentOrTheNew) {
    // Each text repeats one letter, so a mixture of old and new content would equal neither.
    const std::u16string contents[] = {std::u16string(100000, u'a'), std::u16string(100000, u'b')};
    put(u"K", u"n", contents[0]);
    for (int delay = 1000; delay < 40000; delay += 2300) {
        // The growing delays let the kill fall at different points of a change. The parity of
        // `round` switches between the two texts, so that successive changes differ.
        killDuring(delay, [&](int round) { put(u"K", u"n", contents[(round + 1) % 2]); });
        const std::string left = bytes(u"K", u"n");
        EXPECT_TRUE(left == text(contents[0]) || left == text(contents[1]));
    }
}

TEST_F(RegistryStoreTest, AFullDiskOrAReadOnlyFolderIsAnErrorThatLosesNothing) {
    put(u"K", u"n", u"old");
    const auto writeFails = [&] {
        EXPECT_TRUE(store.setValue(u"K", u"n", RegistryData::text(std::u16string(2000000, u'x'))).failed());
        const RegistryKey* key = nullptr;
        ASSERT_FALSE(store.open(u"K", key).failed());
        // The store that failed to write must still give the old value, so the refused text may
        // not linger in its memory. u"N" is the folded form of n.
        EXPECT_EQ(key->values.at(u"N").data.bytes, text(u"old"));
    };
    EXPECT_TRUE(runWithDiskFullAt(1000000, writeFails));
    // Without write access to the folder no new file can be made in it. Root would pass
    // regardless, hence the ordinary user.
    fs::permissions(path(""), fs::perms{0555});
    EXPECT_TRUE(runAsOrdinaryUser(writeFails));
    fs::permissions(path(""), fs::perms{0700});
    EXPECT_EQ(bytes(u"K", u"n"), text(u"old"));
    // Neither failure may leave a temporary file behind.
    EXPECT_THAT(list(), ElementsAre("registry.reg", "registry.reg.lock"));
}

// Readers of the registry take no lock, so a change locks what they cannot open: one who could hold that lock
// would stall every change, and every other call of that process behind it.
TEST_F(RegistryStoreTest, ALockThatOnlyTheRegistrysWritersCanOpenKeepsReadersFromStallingAChange) {
    const std::string lock = path("registry.reg.lock");
    put(u"K", u"n", u"first");
    // Each pair is the registry's mode and the lock mode that must follow from it: whoever may
    // write the registry may open the lock, and whoever may only read it may not. So 0664 gives
    // 0660, but 0644 gives 0600.
    const std::pair<fs::perms, fs::perms> modes[] = {
        {fs::perms{0644}, fs::perms{0600}}, {fs::perms{0664}, fs::perms{0660}}, {fs::perms{0600}, fs::perms{0600}}};
    for (const auto& [registryMode, lockMode] : modes) {
        fs::permissions(path("registry.reg"), registryMode);
        // With the old lock file gone, put has to make one that fits the new mode.
        fs::remove(lock);
        put(u"K", u"n", u"again");
        EXPECT_EQ(fs::status(lock).permissions(), lockMode);
    }
    if (::geteuid() != 0)
        GTEST_SKIP()
            << "NOT RUN: whether another local user can stall a change needs a second user, which only root "
               "can become here (by setuid to nobody); this process is not root.";

    // A lock that root makes belongs to the registry's owner, who may write it.
    struct stat status {};
    ASSERT_EQ(::chown(path("registry.reg").c_str(), Nobody, Nobody), 0);
    fs::remove(lock);
    put(u"K", u"n", u"again");
    ASSERT_EQ(::stat(lock.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, Nobody);
    EXPECT_EQ(status.st_gid, Nobody);
    ASSERT_EQ(::chown(path("registry.reg").c_str(), 0, 0), 0);
    // The lock file from the step before belongs to Nobody, who could open it, so it is made again
    // now that root owns the registry.
    fs::remove(lock);
    put(u"K", u"n", u"again");

    // Others can now enter the folder and read the registry, which the reader needs for the two
    // locks that it takes.
    fs::permissions(path(""), fs::perms{0755});
    fs::permissions(path("registry.reg"), fs::perms{0644});
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    std::fflush(nullptr);
    const pid_t reader = ::fork();
    if (reader == 0) {
        // Holds whatever a reader can lock, as `flock <folder> sleep` would, and tells whether the lock file
        // stayed shut to it.
        bool shut = ::setuid(Nobody) == 0;
        // EACCES is checked by name, since another error such as ENOENT would mean that the lock
        // file is missing and not that it is shut.
        for (const int mode : {O_RDONLY, O_WRONLY, O_RDWR})
            shut = shut && ::open(lock.c_str(), mode | O_CLOEXEC) < 0 && errno == EACCES;
        const int folder = ::open(path("").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const int file = ::open(path("registry.reg").c_str(), O_RDONLY | O_CLOEXEC);
        // An exclusive flock needs no write access, so a reader can hold both the folder and the
        // registry file. A change must therefore wait on neither.
        const bool held = ::flock(folder, LOCK_EX) == 0 && ::flock(file, LOCK_EX) == 0;
        const char answer = shut && held ? 'y' : 'n';
        [[maybe_unused]] const ssize_t told = ::write(ready[1], &answer, 1);
        ::sleep(4);
        ::_exit(0);
    }
    ::close(ready[1]);
    char answer = 0;
    EXPECT_EQ(::read(ready[0], &answer, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(answer, 'y');

    // The reader keeps its locks for 4 seconds, so a change that waited for them would exceed the
    // limit of one second.
    const auto start = std::chrono::steady_clock::now();
    put(u"K", u"n", u"not stalled");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_EQ(bytes(u"K", u"n"), text(u"not stalled"));
    ::kill(reader, SIGKILL);
    ::waitpid(reader, nullptr, 0);
}

// A change by one who may write the folder but not the registry fails, and must leave nothing that keeps the
// registry's owner from changing it.
TEST_F(RegistryStoreTest, AChangeThatMayNotWriteTheRegistryLeavesItsOwnerFreeToChangeIt) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "NOT RUN: a registry owned by one user and changed by another needs two users, which only "
                        "root can become here (by setuid); this process is not root.";
    put(u"K", u"n", u"first");
    ASSERT_EQ(::chown(path("registry.reg").c_str(), Nobody, Nobody), 0);
    fs::permissions(path("registry.reg"), fs::perms{0644});
    // Any user can now make files in the folder, the lock file included, while only Nobody and
    // root can write the registry.
    fs::permissions(path(""), fs::perms{0777});
    fs::remove(path("registry.reg.lock"));

    // This user is neither root nor the owner, and its change is the first to need the missing
    // lock file. If it left one of its own there, the owner's change that follows could not go
    // ahead.
    EXPECT_TRUE(as(Nobody + 1, [] {
        return RegistryStore().setValue(u"K", u"n", RegistryData::text(u"not theirs")).code ==
               RegistryStatus::AccessDenied;
    }));
    EXPECT_TRUE(
        as(Nobody, [] { return !RegistryStore().setValue(u"K", u"n", RegistryData::text(u"own")).failed(); }));
    EXPECT_EQ(bytes(u"K", u"n"), text(u"own"));
}

// A cleaner of stale locks removes an empty file that nobody writes. A change that waited on the lock file that it
// removed, or that held it meanwhile, no longer holds the registry's lock, and must take it again.
TEST_F(RegistryStoreTest, AChangeWhoseLockFileIsRemovedOrReplacedStartsAgainAndLosesNothing) {
    const std::string lock = path("registry.reg.lock");
    put(u"K", u"n", u"first");
    // Plays another process that takes the lock: it makes the file if the name is gone and waits
    // until the lock is free. The lock lasts as long as the returned descriptor.
    const auto takeLock = [&] {
        Descriptor held(::open(lock.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
        EXPECT_EQ(::flock(held.get(), LOCK_EX), 0);
        return held;
    };
    // Starts a change in a child and returns at once with its pid. A flock belongs to the open
    // file, which a fork shares, so the child closes the inherited descriptor; otherwise the lock
    // would outlive the parent's release and the child would wait for itself. With -1 there is
    // nothing to close.
    const auto changeAside = [&](const std::u16string& name, const std::u16string& value, int inherited) {
        std::fflush(nullptr);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(inherited);
            ::_exit(RegistryStore().setValue(u"K", name, RegistryData::text(value)).failed() ? 1 : 0);
        }
        return child;
    };
    const auto succeeded = [](pid_t child) {
        int status = 0;
        return ::waitpid(child, &status, 0) == child && status == 0;
    };

    std::optional<Descriptor> removed(takeLock());
    const pid_t waiter = changeAside(u"waited", u"1", removed->get());
    // Gives the child time to open the old lock file and wait on it before the name is removed.
    std::this_thread::sleep_for(300ms);
    fs::remove(lock);
    {
        // The removal took only the name away, so this makes a second lock file and gets it at
        // once. It must be held, and the registry read, before the old lock is let go; the waiting
        // change then finds the current lock taken.
        const Descriptor current = takeLock();
        const std::string before = read("registry.reg");
        removed.reset();
        // Going on under the removed lock, the waiting change would end now, and the change by hand undo it.
        siginfo_t ended{};
        // Watches for up to a second. WNOHANG leaves si_pid at 0 while the child runs, and WNOWAIT
        // leaves an ended child to be reaped by succeeded().
        for (int tick = 0; tick < 100 && ended.si_pid == 0; ++tick) {
            std::this_thread::sleep_for(10ms);
            ::waitid(P_PID, static_cast<id_t>(waiter), &ended, WEXITED | WNOHANG | WNOWAIT);
        }
        editByHand(before, "\n[HKEY_LOCAL_MACHINE\\ByHand]\n\"a\"=\"1\"\n");
    }
    EXPECT_TRUE(succeeded(waiter));

    // Stopped once it makes its new file, the change holds the lock and has read the registry. Under a heavy load
    // it may end before the signal lands; it is then made again, under another name.
    pid_t holder = -1;
    std::u16string held;
    for (char16_t attempt = u'0'; attempt <= u'9' && holder < 0; ++attempt) {
        held = std::u16string(u"held") + attempt;
        const Descriptor watch(::inotify_init1(IN_CLOEXEC));
        // The watch is in place before the child starts, so the making of its file cannot be
        // missed.
        ASSERT_GE(::inotify_add_watch(watch.get(), path("").c_str(), IN_CREATE), 0);
        // The large text keeps the child writing for longer, so that the signal is likelier to
        // land in time.
        const pid_t child = changeAside(held, std::u16string(2000000, u'h'), -1);
        for (bool made = false; !made;) {
            pollfd event{watch.get(), POLLIN, 0};
            ASSERT_EQ(::poll(&event, 1, 5000), 1) << "the change made no new file";
            alignas(inotify_event) char buffer[4096];
            const ssize_t size = ::read(watch.get(), buffer, sizeof buffer);
            // One read can give several events of different lengths, each a header and `len` bytes
            // of name. Other new files in the folder raise events too, so the name decides.
            for (ssize_t at = 0; at < size;
                 at += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(buffer + at)->len)
                made =
                    made ||
                    std::string_view(reinterpret_cast<inotify_event*>(buffer + at)->name).starts_with(".ravelin-");
        }
        ::kill(child, SIGSTOP);
        // Reading takes no lock, so this works while the stopped child holds it. An empty result
        // means that the new content is not in place yet: the child was caught in mid-change.
        if (bytes(u"K", held).empty()) {
            holder = child;
        } else {
            ::kill(child, SIGCONT);
            EXPECT_TRUE(succeeded(child));
        }
    }
    ASSERT_GE(holder, 0) << "the change ended before it was stopped, ten times";
    write("new.lock", "");
    // The rename puts another file under the lock's name while the stopped child still holds the
    // old one, so takeLock does not have to wait.
    fs::rename(path("new.lock"), lock);
    {
        const Descriptor current = takeLock();
        // The stopped change read the registry before this edit. If it merely went on, it would
        // write its older copy and the value b would be gone.
        editByHand(read("registry.reg"), "\n[HKEY_LOCAL_MACHINE\\ByHand]\n\"b\"=\"2\"\n");
    }
    ::kill(holder, SIGCONT);
    EXPECT_TRUE(succeeded(holder));

    EXPECT_EQ(bytes(u"K", u"waited"), text(u"1"));
    // Two million units of two bytes each, and two bytes for the closing NUL.
    EXPECT_EQ(bytes(u"K", held).size(), 4000002U);
    EXPECT_EQ(bytes(u"ByHand", u"a"), text(u"1"));
    EXPECT_EQ(bytes(u"ByHand", u"b"), text(u"2"));
}

// Where others may make files beside the registry, as in a shared sticky folder, a lock file of theirs could stall
// every change, or fail it with no word of why.
TEST_F(RegistryStoreTest, ALockFileThatAnotherUserPlantedIsRefusedByName) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "NOT RUN: a lock file planted by another user needs a second user, which only root can "
                        "become here (by setuid to nobody); this process is not root.";
    const std::string lock = path("registry.reg.lock");
    put(u"K", u"n", u"first");
    fs::permissions(path(""), fs::perms{01777});
    // Each entry pairs a description for the failure message with what nobody does. Opening a FIFO
    // for writing can block, and so can a flock on the held file, so the change has to refuse them
    // without waiting.
    const std::pair<const char*, std::function<bool()>> plants[] = {
        {"a FIFO", [&] { return ::mkfifo(lock.c_str(), 0666) == 0; }},
        {"a file that it holds",
         [&] {
             const int file = ::open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
             return file >= 0 && ::flock(file, LOCK_EX) == 0;
         }},
        {"a file that it alone may open",
         [&] { return ::open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600) >= 0; }},
        {"a symbolic link", [&] { return ::symlink("registry.reg", lock.c_str()) == 0; }},
    };
    for (const auto& [plant, planting] : plants) {
        fs::remove(lock);
        const pid_t planter = plantedByNobody(planting);
        // The alarm ends a change that hangs, so the change runs in a process of its own and a
        // hang does not end the whole run.
        EXPECT_TRUE(runAtOnce(1, [&](int) {
            ::alarm(5);
            EXPECT_EQ(store.setValue(u"K", u"n", RegistryData::text(u"second")).text,
                      "The registry file " + path("registry.reg") + " cannot be used: its lock file " + lock +
                          " is not a regular file owned by root, by the registry file's owner or by the user of "
                          "this process.\r\n");
        })) << plant;
        // Only now, since the planter's lock would vanish with it.
        stop(planter);
    }
    EXPECT_EQ(bytes(u"K", u"n"), text(u"first"));
}

// Whoever may write the registry may hold its lock, and could hold it for good.
TEST_F(RegistryStoreTest, AChangeGivesUpALockThatIsHeldTooLong) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "NOT RUN: a lock held by another user needs a second user, which only root can become here "
                        "(by setuid to nobody); this process is not root.";
    const std::string lock = path("registry.reg.lock");
    put(u"K", u"n", u"first");
    fs::permissions(path(""), fs::perms{0755});
    // With the registry open to all writers, the lock file that the next put makes is open to them
    // too, so nobody can take it.
    fs::permissions(path("registry.reg"), fs::perms{0666});
    fs::remove(lock);
    put(u"K", u"n", u"anyone's");
    const pid_t holder = plantedByNobody([&] {
        const int file = ::open(lock.c_str(), O_WRONLY);
        return file >= 0 && ::flock(file, LOCK_EX) == 0;
    });
    EXPECT_TRUE(runAtOnce(1, [&](int) {
        ::alarm(20);
        // The alarm at 20 seconds leaves room for the full wait of 10 and still ends a change that
        // would wait for good.
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(store.setValue(u"K", u"n", RegistryData::text(u"late")).text,
                  "The registry file " + path("registry.reg") + " cannot be used: its lock file " + lock +
                      " could not be taken within 10 seconds.\r\n");
        EXPECT_GE(std::chrono::steady_clock::now() - start, 10s);
    }));
    stop(holder);
    EXPECT_EQ(bytes(u"K", u"n"), text(u"anyone's"));
}

// A process that makes change after change takes the lock back as soon as it lets go of it, so a change that waits
// finds it free only by chance, and must look often enough to be let in well within the bound on its wait.
TEST_F(RegistryStoreTest, AChangeIsLetInBetweenTheChangesOfAProcessThatMakesThemWithoutPause) {
    put(u"K", u"n", u"first");
    std::fflush(nullptr);
    const pid_t busy = ::fork();
    if (busy == 0)
        for (RegistryStore other;;)
            static_cast<void>(other.setValue(u"K", u"busy", RegistryData::text(u"again")));
    std::this_thread::sleep_for(100ms);
    const auto start = std::chrono::steady_clock::now();
    int made = 0;
    // The clock is read between changes only, so a change that takes too long is still counted,
    // and the loop then ends short of ten.
    for (; made < 10 && std::chrono::steady_clock::now() - start < 4s; ++made) {
        std::this_thread::sleep_for(10ms);
        EXPECT_EQ(store.setValue(u"K", u"n", RegistryData::text(widenLatin1(std::to_string(made)))).text, "");
    }
    stop(busy);
    EXPECT_EQ(made, 10) << "changes made in 4 seconds";
}

// Anyone who may write the registry's folder may rename a file of their own over the registry, or plant its lock.
TEST_F(RegistryStoreTest, AFolderThatAChangeMakesOnlyItsOwnerMayWriteWhateverTheUmask) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "NOT RUN: whether another user can replace the registry needs a second user, which only "
                        "root can become here (by setuid to nobody); this process is not root.";
    // A umask of 0 removes no bits, so the 0755 expected here has to come from the store. It
    // applies to the whole process and is put back as soon as the folders are made.
    const mode_t umask = ::umask(0);
    RegistryStore deeper(Path::fromNative(path("made/deeper/registry.reg")));
    EXPECT_EQ(deeper.createKey(u"K").text, "");
    EXPECT_EQ(deeper.setValue(u"K", u"n", RegistryData::text(u"own")).text, "");
    ::umask(umask);
    for (const char* folder : {"made", "made/deeper"})
        EXPECT_EQ(fs::status(path(folder)).permissions(), fs::perms{0755}) << folder;

    // Nobody can now reach made/deeper, so it is that folder's own mode that must turn it away.
    fs::permissions(path(""), fs::perms{0755});
    fs::create_directory(path("shared"));
    fs::permissions(path("shared"), fs::perms{01777});
    const std::string planted = path("shared/planted.reg");
    EXPECT_TRUE(as(Nobody, [&] {
        const Descriptor file(::open(planted.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644));
        const std::string content = Header + "[HKEY_LOCAL_MACHINE\\K]\n\"n\"=\"planted\"\n";
        // The file must be written whole first, so that the rename is the step that fails. EACCES
        // shows that it failed for lack of rights and not because a path was wrong.
        return file && ::write(file.get(), content.data(), content.size()) == ssize_t(content.size()) &&
               ::rename(planted.c_str(), path("made/deeper/registry.reg").c_str()) != 0 && errno == EACCES;
    }));
    const RegistryKey* key = nullptr;
    ASSERT_FALSE(deeper.open(u"K", key).failed());
    EXPECT_EQ(key->values.at(foldCase(u"n")).data.bytes, text(u"own"));
}

TEST(RegistryData, TextEndsAtItsFirstNulAndAnOddLastByteIsAWholeUnit) {
    // Units are read low byte first, so AC 20 is the euro sign, and no closing NUL is needed. In
    // the third case the fifth byte has no partner and counts as a unit with a high byte of 0,
    // which gives C. In the fourth the zero unit after A hides the B.
    const std::pair<std::string, std::u16string> cases[] = {
        {""s, u""}, {"A\0B\0"s, u"AB"}, {"A\0B\0C"s, u"ABC"}, {"A\0\0\0B\0"s, u"A"}, {"\xAC\x20"s, u"€"}};
    for (const auto& [stored, text] : cases)
        EXPECT_EQ((RegistryData{RegistryType::Text, stored}.asText()), text);
}

/*
 * Checks the registry emulation, which keeps its values in a text file named registry.reg, and the
 * configuration that reads settings through it. One fixture drives the registry directly below a
 * test key; the other goes through Configuration, whose settings sit below a version key. Both
 * work in a sandbox folder where the file is absent at first, so a test may write, damage or
 * remove it by hand. Configuration holds on to the version and the system path once it has read
 * them, so a change to either shows only after restart().
 */
#include "configuration/Registry.h"
#include "support/Sandbox.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Starts with the blank line that separates the two halves of a message, so that it can be
// appended to the name of the failed call.
const std::string NotFound = "\n\nError message: The system cannot find the file specified.\r\n";

class RegistryTest : public Sandbox {
protected:
    // The member below is initialised before this body runs, so registry can already be used here.
    RegistryTest() { registry->setBaseKey(u"Software\\Test"); }

    const Ref<Registry> registry = Registry::instance();
};

class Settings : public Sandbox {
protected:
    // Throws when the value is missing, because it goes through mustFindValue. An empty keyPath
    // means the version key itself.
    static std::u16string text(const std::u16string& name, const std::u16string& keyPath = {}) {
        std::u16string value;
        Configuration::instance()->mustFindValue(keyPath, name, value);
        return value;
    }
};

} // namespace

TEST_F(RegistryTest, AValueIsReadOnlyAsItsOwnKindAndUpToItsSize) {
    registry->createKey();
    // 511 characters and 512 bytes are the longest values that can be read back. One more of
    // either is still stored, and only reading it fails.
    registry->setValue(u"fits", std::u16string(511, u'x'));
    registry->setValue(u"long", std::u16string(512, u'x'));
    registry->setValue(u"bytes", std::string(512, '\0'));
    registry->setValue(u"many bytes", std::string(513, 'x'));
    registry->setValue(u"number", -1);

    std::u16string wide;
    std::string narrow;
    int number = 0;
    bool flag = false;
    EXPECT_TRUE(registry->getValue(u"fits", wide) && registry->getValue(u"bytes", narrow));
    EXPECT_TRUE(registry->getValue(u"number", number) && registry->getValue(u"number", flag));
    // A false result of the whole needs every read in it to fail. These reads aim at variables
    // that are already filled, and the checks below then show that a failed read leaves its target
    // as it was.
    EXPECT_FALSE(registry->getValue(u"long", wide) || registry->getValue(u"many bytes", narrow));
    EXPECT_FALSE(registry->getValue(u"number", wide) || registry->getValue(u"fits", number) ||
                 registry->getValue(u"none", flag));
    EXPECT_EQ(wide, std::u16string(511, u'x'));
    EXPECT_EQ(narrow, std::string(512, '\0'));
    EXPECT_EQ(number, -1);
    // The stored -1 reads as true, since a flag asks only whether the number is nonzero.
    EXPECT_TRUE(flag);
}

TEST_F(RegistryTest, AMissingKeyFailsEveryOperationButTheQuestion) {
    int number = 0;
    // A missing key is an ordinary answer here, while each operation below throws.
    EXPECT_FALSE(registry->keyExists());
    EXPECT_FAILS(registry->getValue(u"n", number), std::runtime_error,
                 "Failure whilst attempting to query registry value 'Software\\Test'\n\n"
                 "Error message: The system cannot find the file specified.\r\n");
    EXPECT_FAILS(registry->setValue(u"n", 1), std::runtime_error, "Error calling RegOpenKeyEx()" + NotFound);
    EXPECT_FAILS(registry->subKeyCount(), std::runtime_error, "Error calling RegOpenKeyEx()" + NotFound);
    EXPECT_FAILS(registry->deleteKeyTree(), std::runtime_error, "Error calling RegOpenKeyEx()" + NotFound);
    // None of the failed calls may leave a registry file behind, not even an empty one.
    EXPECT_THAT(list(), IsEmpty());
}

TEST_F(RegistryTest, OnlyATreeDeletionTakesSubKeysAlong) {
    // Each setSubKey replaces the one before, so the path ends at C. Creating A\Deep makes A on
    // the way.
    for (const char16_t* subKey : {u"A\\Deep", u"B", u"C"}) {
        registry->setSubKey(subKey);
        registry->createKey();
    }
    EXPECT_EQ(registry->path(), u"Software\\Test\\C");
    registry->deleteKey();
    registry->setSubKey(u"");
    // C is gone, and A and B remain. Deep is not counted, as it lies a level further down.
    EXPECT_EQ(registry->subKeyCount(), 2U);
    const std::string denied = "Error calling RegDeleteKey()\n\nError message: Access is denied.\r\n";
    EXPECT_FAILS(registry->deleteKey(), std::runtime_error, denied);
    registry->deleteKeyTree();
    EXPECT_FALSE(registry->keyExists());
    // Deleting a key removes stored data only; the object still points at the same path and could
    // create it again.
    EXPECT_EQ(registry->path(), u"Software\\Test");

    // With the base and the sub key both empty the path names the root, which even a tree deletion
    // must refuse.
    registry->setBaseKey(u"");
    EXPECT_FAILS(registry->deleteKeyTree(), std::runtime_error, denied);
}

TEST_F(RegistryTest, AChangeThatFailsCarriesTheReasonOfTheSystem) {
    registry->createKey();
    const std::string failure = "Error calling RegSetValueEx()\n\nError message: The registry file " +
                                path("registry.reg") + " cannot be used: ";
    // The value alone has 1000 characters, so with its key and name the file cannot fit into 1000
    // bytes.
    EXPECT_TRUE(runWithDiskFullAt(1000, [&] {
        EXPECT_FAILS(registry->setValue(u"n", std::u16string(1000, u'x')), std::runtime_error,
                     failure + "File too large.\r\n");
    }));
    // Without write permission on the folder a change cannot be made. Root would pass over the
    // mode, hence the run as an ordinary user.
    fs::permissions(path(""), fs::perms{0555});
    EXPECT_TRUE(runAsOrdinaryUser([&] {
        EXPECT_FAILS(registry->setValue(u"n", 1), std::runtime_error, failure + "Permission denied.\r\n");
    }));
    fs::permissions(path(""), fs::perms{0700});
}

TEST_F(Settings, LiveBelowTheKeyOfTheCurrentVersion) {
    // Without a CurrentVersion in the file the version is 3.0. This call also fixes that version
    // for the instance, which is why the restart below is needed before 4.2 counts.
    EXPECT_EQ(Configuration::instance()->baseKey(), u"Software\\Corvane\\Brisken\\3.0");
    write("registry.reg", "Windows Registry Editor Version 5.00\n"
                          "[HKEY_LOCAL_MACHINE\\Software\\Corvane\\Brisken]\n\"CurrentVersion\"=\"4.2\"\n");
    restart();
    set(u"Flag", true, u"A\\B");
    set(u"Number", 255);
    // The parent key comes first in the file although Flag, in the sub key, was set before Number.
    // 255 is written as eight hexadecimal digits, 000000ff.
    EXPECT_THAT(read("registry.reg"),
                EndsWith("\\Brisken\\4.2]\n\"Number\"=dword:000000ff\n\n"
                         "[HKEY_LOCAL_MACHINE\\Software\\Corvane\\Brisken\\4.2\\A\\B]\n\"Flag\"=dword:00000001\n"));

    set(u"Number", 1, u"Mappings");
    int number = 0;
    Configuration::instance()->mustFindValue(u"Mappings", u"Number", number);
    EXPECT_EQ(number, 1);
    // The same name below Mappings is a separate value and leaves this one at 255.
    EXPECT_TRUE(Configuration::instance()->findValue(u"Number", number, 0));
    EXPECT_EQ(number, 255);
}

TEST_F(Settings, ThatCannotBeReadGiveTheDefaultOrFail) {
    const Ref<Configuration> configuration = Configuration::instance();
    set(u"Text", u"12"s);
    int number = 0;
    // The text holds digits, but a text is not converted: a value of another kind counts as not
    // found and gives the default.
    EXPECT_FALSE(configuration->findValue(u"Text", number, 7));
    EXPECT_EQ(number, 7);
    EXPECT_FALSE(configuration->findValue(u"NoSuchKey", u"Text", number, 8));
    EXPECT_EQ(number, 8);
    EXPECT_FAILS(configuration->mustFindValue(u"Text", number), std::runtime_error,
                 "Value for property Text not found.");
    // The same missing key that gave a default above is an error here, and the message is that of
    // the registry, with the full path.
    EXPECT_FAILS(text(u"Text", u"NoSuchKey"), std::runtime_error,
                 "Failure whilst attempting to query registry value 'Software\\Corvane\\Brisken\\3.0\\NoSuchKey'" +
                     NotFound);

    configuration->deleteValue(u"Text");
    EXPECT_FAILS(configuration->deleteValue(u"Text"), std::runtime_error,
                 "Error calling RegDeleteKeyValue(Software\\Corvane\\Brisken\\3.0, Text)" + NotFound);

    // A file that does not exist is no failure: it means that nothing is set, so the default
    // applies.
    fs::remove(path("registry.reg"));
    EXPECT_FALSE(configuration->findValue(u"Text", number, 9));
    EXPECT_EQ(number, 9);
}

// Settings such as these are read once, so a default in place of what the file holds would last as long as the
// process: documents would be written in plain text, and ciphers chosen by 0.
TEST_F(Settings, InAFileThatCannotBeReadOrUnderstoodFailEvenWithADefault) {
    const std::string readable =
        "Windows Registry Editor Version 5.00\n\n"
        "[HKEY_LOCAL_MACHINE\\Software\\Corvane\\Brisken\\3.0]\n\"CryptoMode\"=dword:00004008\n\n"
        "[HKEY_LOCAL_MACHINE\\Software\\Corvane\\Brisken\\3.0\\ExternalCalls]\n\"EncryptData\"=dword:00000001\n\n"
        "[HKEY_LOCAL_MACHINE\\Software\\Other]\n";
    const Ref<Configuration> configuration = Configuration::instance();
    const std::string file = "The registry file " + path("registry.reg");
    const auto failsEveryCall = [&](const std::string& reason) {
        bool flag = false;
        int number = 0;
        EXPECT_FAILS(configuration->findValue(u"ExternalCalls", u"EncryptData", flag, false), Registry::Unreadable,
                     "Failure whilst attempting to query registry value "
                     "'Software\\Corvane\\Brisken\\3.0\\ExternalCalls'\n\nError message: " +
                         reason);
        EXPECT_FAILS(configuration->findValue(u"CryptoMode", number, 0), Registry::Unreadable, EndsWith(reason));
        // A change has to read the file first, so it fails with the same reason, and it throws
        // instead of returning false.
        EXPECT_FAILS(configuration->setValue(u"CryptoMode", 0), std::runtime_error,
                     "Error calling RegCreateKeyEx()\n\nError message: " + reason);
    };

    // The two kinds of damage are an entry that marks a value for deletion and a text whose
    // closing quote is missing.
    for (const std::string& damaged : {readable + "\"Gone\"=-\n", readable + "\"Note\"=\"cut sh"}) {
        write("registry.reg", damaged);
        failsEveryCall(file + " is damaged at line 10.\r\n");
        // The failed setValue must not have rewritten the file, since that would lose whatever
        // could not be understood.
        EXPECT_EQ(read("registry.reg"), damaged);
    }

    // Root reads whatever the mode says, and so the read is made as another user.
    write("registry.reg", readable);
    fs::permissions(path("registry.reg"), fs::perms::none);
    EXPECT_TRUE(runAsOrdinaryUser([&] { failsEveryCall(file + " cannot be used: Permission denied.\r\n"); }));
    // That run left the lock file nobody's, and a change refuses a lock of a user whom it does not trust.
    fs::remove(path("registry.reg"));
    fs::remove(path("registry.reg.lock"));
    fs::create_directory(path("registry.reg"));
    failsEveryCall(file + " cannot be used: Invalid argument.\r\n");
    EXPECT_THAT(list("registry.reg"), IsEmpty());
}

TEST_F(Settings, ThatCannotBeWrittenGiveFalse) {
    set(u"Text", u"old"s);
    // The new text needs at least 2000000 bytes and the disk is full at 1000000. A failed write
    // gives false, unlike a file that cannot be read.
    EXPECT_TRUE(runWithDiskFullAt(1000000, [] {
        EXPECT_FALSE(Configuration::instance()->setValue(u"Text", std::u16string(2000000, u'x')));
    }));
    EXPECT_EQ(text(u"Text"), u"old");
}

TEST_F(Settings, ExpandTheSystemPathAtTheStartOfStoredText) {
    set(u"Folder", u"$path$Data"s);
    std::u16string value;
    // The marker cannot be expanded while SystemPath is unset, and the default passed here does
    // not hide that.
    EXPECT_FAILS(Configuration::instance()->findValue(u"Folder", value, u""), std::runtime_error,
                 "Value for property SystemPath not found.");

    set(u"SystemPath", u"E:\\X"s);
    // The marker counts in either case, but only at the start and with text after it. A backslash
    // is put between the parts even when the text brings its own, so $PaTH$\D becomes E:\X\\D.
    const std::pair<std::u16string, std::u16string> cases[] = {{u"$path$Data", u"E:\\X\\Data"},
                                                               {u"$PaTH$\\D", u"E:\\X\\\\D"},
                                                               {u"$path$", u"$path$"},
                                                               {u"x$path$y", u"x$path$y"}};
    // SystemPath is overwritten at the end of each round, yet the later rounds still expand to
    // E:\X, because the path is kept after its first use.
    for (const auto& [stored, expanded] : cases) {
        set(u"Folder", stored, u"Sub");
        EXPECT_EQ(text(u"Folder", u"Sub"), expanded);
        set(u"SystemPath", u"read only once"s);
    }
    // A default is handed back as it is; only stored text is expanded.
    Configuration::instance()->findValue(u"Missing", value, u"$path$Default");
    EXPECT_EQ(value, u"$path$Default");

    set(u"SystemPath", u"$path$Loop"s);
    // The restart drops the path kept so far. The new one begins with the marker itself and is
    // inserted without being expanded again, which would never end.
    restart();
    EXPECT_EQ(text(u"Folder"), u"$path$Loop\\Data");
}

/*
 * Gives managed code the use of files, phrases, decryption and configuration settings, with each
 * entry run under guarded. File names pass through filePath, which throws rather than alter a
 * name. Settings arrive as one path, which Setting splits into the two parts that Configuration
 * takes, and its read and write then serve both texts and numbers.
 */
#include "managed/native/HeldTree.h"

#include "configuration/Configuration.h"
#include "cryptography/CornedBeef.h"
#include "externalcalls/CallHelper.h"
#include "host/Ansi.h"
#include "text/PhraseBook.h"

using ExternalCalls::CallHelper;

namespace Boundary {
namespace {

// Replacing a character, or cutting at a NUL, would name some other file.
std::string filePath(const char16_t* text, int length) {
    // The length comes from the caller, so a NUL inside the path is seen here instead of ending it
    // unnoticed.
    const std::u16string_view path(text, static_cast<std::size_t>(length));
    const std::optional<std::string> ansi = Host::narrowAnsi(path);
    // The message is narrowed by toAnsi, which puts question marks where narrowAnsi gives up, so
    // the offending path can still be shown.
    if (!ansi || path.find(u'\0') != path.npos)
        throwStdRuntimeError("The path holds a NUL or a character that is not in the ANSI code page: " +
                             toAnsi(path));
    return *ansi;
}

// A managed caller gives the key path and the name as one text, split at its last separator.
struct Setting {
    explicit Setting(std::u16string_view path) {
        // The last of the three separators counts, whichever it is: A\B.C gives the key path A\B
        // and the name C. Without a separator the key path is empty, and npos + 1 wraps round to
        // 0, so the whole text is the name.
        const std::size_t separator = path.find_last_of(u"\\/.");
        keyPath = path.substr(0, separator == path.npos ? 0 : separator);
        name = path.substr(separator + 1);
    }

    // Without a default, a missing setting throws.
    template <class T>
    bool read(T& value, const std::optional<T>& defaultValue) const {
        if (defaultValue)
            return Configuration::instance()->findValue(keyPath, name, value, *defaultValue);
        // Reports a missing setting by throwing, so coming back at all means that it was found.
        Configuration::instance()->mustFindValue(keyPath, name, value);
        return true;
    }

    template <class T>
    bool write(const T& value) const {
        return Configuration::instance()->setValue(keyPath, name, value);
    }

    std::u16string keyPath;
    std::u16string name;
};

} // namespace

RAVELIN_ENTRY Status ravelin_read_file(const char16_t* path, int pathLength, HeldTree** tree) {
    return guarded([&] { *tree = new HeldTree(CallHelper::instance().readFile(filePath(path, pathLength))); });
}

RAVELIN_ENTRY Status ravelin_write_file(const char16_t* path, int pathLength, const HeldTree* tree) {
    return guarded([&] { CallHelper::instance().createFile(filePath(path, pathLength), tree->ref); });
}

RAVELIN_ENTRY Status ravelin_phrase(const char16_t* code, int mustExist, Text* phrase) {
    return guarded([&] { *phrase = lend(mustExist ? PhraseBook::mustGet(code) : PhraseBook::get(code)); });
}

// Cut at the first NUL, unlike phrases and settings, which are lent whole.
RAVELIN_ENTRY Status ravelin_decrypt(const char16_t* text, Text* plain) {
    return guarded([&] { *plain = lendUpToNul(Cryptography::CornedBeef::theInstance().decrypt(text)); });
}

// A null default makes the setting one that must exist.
RAVELIN_ENTRY Status ravelin_setting_get_text(const char16_t* path, const char16_t* defaultValue, Text* value,
                                              int* found) {
    // An empty default is still a default; only a null pointer makes the setting one that must
    // exist.
    return guarded([&] {
        std::u16string text;
        *found =
            Setting(path).read(text, defaultValue ? std::optional<std::u16string>(defaultValue) : std::nullopt);
        *value = lend(std::move(text));
    });
}

// A flag is stored as a number, and is true when that is not 0.
RAVELIN_ENTRY Status ravelin_setting_get_number(const char16_t* path, const int* defaultValue, int* value,
                                                int* found) {
    // The default comes by pointer so that 0 can be one.
    return guarded(
        [&] { *found = Setting(path).read(*value, defaultValue ? std::optional(*defaultValue) : std::nullopt); });
}

RAVELIN_ENTRY Status ravelin_setting_set_text(const char16_t* path, const char16_t* value, int* written) {
    // The copy makes the template work on a text; the bare pointer would be taken as a type of its
    // own.
    return guarded([&] { *written = Setting(path).write(std::u16string(value)); });
}

RAVELIN_ENTRY Status ravelin_setting_set_number(const char16_t* path, int value, int* written) {
    return guarded([&] { *written = Setting(path).write(value); });
}

} // namespace Boundary

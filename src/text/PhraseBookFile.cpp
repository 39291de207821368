/*
 * Loads phrase files into one map and answers lookups from it. The constructor finds the files and
 * loads them in turn; loadFile picks the encoding, loadLines splits each line into code and
 * phrase, and addPhrase stores the pair. Any failure on the way throws PhraseBookException out of
 * the constructor, so no half-filled catalogue comes into use. After that the map is only read,
 * and each lookup ends in the overload that takes a wide string.
 */
#include "text/PhraseBookFile.h"

#include "configuration/Configuration.h"
#include "host/FileSystem.h"
#include "host/Path.h"
#include "host/Unicode.h"
#include "platform/Encodings.h"
#include "platform/StringUtilities.h"
#include "text/HtmlImpl.h"

namespace {

// A longer line counts as several.
constexpr std::size_t MaxLineLength = 65534;

[[noreturn]] void fail(const std::string& text, SourceLine where = SourceLine()) {
    throwTyped<PhraseBookException>("PhraseBookException", text, where);
}

std::vector<std::u16string> findFiles() {
    std::u16string pattern;
    Configuration::instance()->mustFindValue(u"PhraseBookPath", pattern);

    std::vector<std::u16string> files;
    // Finding no file at all is an error as well, so a catalogue is never made from nothing.
    if (Host::findFiles(pattern, files) || files.empty())
        fail("No phrase books found with path >" + narrowLatin1(pattern) + "<");
    // The names found lack the folder, so it is taken from the pattern: "books\*.txt" and "a.txt"
    // give "books\a.txt". A pattern without a separator leaves the names alone.
    if (const std::size_t end = pattern.find_last_of(Host::PathSeparators<char16_t>); end != pattern.npos)
        for (std::u16string& file : files)
            file.insert(0, pattern.substr(0, end) + u'\\');
    return files;
}

// Removes one line from the front of the content and returns it without its line end: "ab\r\ncd"
// returns "ab" and leaves "cd".
template <class Char>
std::basic_string_view<Char> takeLine(std::basic_string_view<Char>& content) {
    std::basic_string_view<Char> window = content.substr(0, MaxLineLength);
    std::basic_string_view<Char> line = takeUntil(window, Char{'\n'});
    // The window has moved past the line and its '\n', so the distance between the two starts is
    // what was used up.
    content.remove_prefix(static_cast<std::size_t>(window.data() - content.data()));
    return takeUntil(line, Char{'\r'});
}

// The two overloads let loadLines quote a line of either character type in its message.
std::string quotable(std::u16string_view line) {
    return narrowLatin1(line);
}

std::string quotable(std::string_view line) {
    return std::string(line);
}

} // namespace

PhraseBookFile::PhraseBookFile() {
    for (const std::u16string& path : findFiles())
        loadFile(path);
}

std::u16string PhraseBookFile::getPhrase(const std::u16string& code) {
    const auto found = m_phrases.find(code);
    return found != m_phrases.end() ? found->second : u"*!*!*! Cannot find phrase - " + code;
}

std::u16string PhraseBookFile::getPhrase(const std::string& code) {
    return getPhrase(widenLatin1(code));
}

std::u16string PhraseBookFile::getPhrase(const char16_t* code) {
    return getPhrase(textOf(code));
}

std::u16string PhraseBookFile::getPhrase(const char* code) {
    return getPhrase(textOf(code));
}

std::u16string PhraseBookFile::mustGetPhrase(const std::u16string& code) {
    const auto found = m_phrases.find(code);
    if (found == m_phrases.end())
        fail("Cannot find phrase '" + narrowLatin1(code) + "' in the current PhraseBook");
    return found->second;
}

std::u16string PhraseBookFile::mustGetPhrase(const std::string& code) {
    return mustGetPhrase(widenLatin1(code));
}

std::u16string PhraseBookFile::mustGetPhrase(const char16_t* code) {
    return mustGetPhrase(textOf(code));
}

std::u16string PhraseBookFile::mustGetPhrase(const char* code) {
    return mustGetPhrase(textOf(code));
}

void PhraseBookFile::loadFile(const std::u16string& path) {
    std::u16string separator;
    // A missing setting means a comma.
    Configuration::instance()->findValue(u"PhraseBookSeparator", separator, u",");

    std::string content;
    if (Host::readFile(Host::Path::fromWide(path), content))
        fail("Unable to open the Phrasebook (" + narrowLatin1(path) + ").");
    if (content.starts_with(Host::Utf16LEByteOrderMark)) {
        // The mark is cut off, or it would stand at the front of the first line. Lines of this
        // form are taken literally, and character references are decoded only in the narrow form
        // below.
        loadLines<char16_t>(Host::unitsOf(std::string_view(content).substr(Host::Utf16LEByteOrderMark.size())),
                            separator, [](std::u16string_view line) { return std::u16string(line); });
    } else {
        const Ref<TextConverter> html = TextConverters::HtmlImpl::instance();
        loadLines<char>(content, separator,
                        [&html](std::string_view line) { return html->translate(std::string(line)); });
    }
}

template <class Char, class Decode>
void PhraseBookFile::loadLines(std::basic_string_view<Char> content, const std::u16string& separator,
                               const Decode& decode) {
    while (!content.empty()) {
        const std::basic_string_view<Char> line = takeLine(content);
        // The test for an empty line protects front(). The raw line is tested, before decoding, so
        // one that begins with "&#65;" is skipped although it would decode to a letter.
        if (line.empty() || !isOfClass(line.front(), std::ctype_base::alnum))
            continue;
        const std::u16string text = decode(line);
        // The first separator splits, so with a comma "A1,Yes, sure" gives the code "A1" and the
        // phrase "Yes, sure". An empty separator would be found at 0 and make each code empty, so
        // it counts as not found. The search runs on decoded text, where "&#44;" is a comma like
        // any other.
        const std::size_t split = separator.empty() ? text.npos : text.find(separator);
        if (split == text.npos)
            fail("This line doesn't contain a separator (" + narrowLatin1(separator) + ") :" + quotable(line));
        addPhrase(text.substr(0, split), text.substr(split + separator.size()));
    }
}

void PhraseBookFile::addPhrase(const std::u16string& code, const std::u16string& phrase) {
    // emplace keeps the existing entry and reports the clash. The map is shared by the files, so a
    // code may not recur in a second file either. Codes compare exactly: "A1" and "a1" are two
    // codes.
    if (!m_phrases.emplace(code, phrase).second)
        fail("The phrase '" + narrowLatin1(code) + "' already exists in the current PhraseBook");
}

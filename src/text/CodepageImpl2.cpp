#include "text/CodepageImpl2.h"

#include "configuration/Configuration.h"
#include "host/FileSystem.h"
#include "platform/Encodings.h"
#include "platform/Numbers.h"

#include <numeric>

namespace TextConverters {
namespace {

// The control characters and the space pass unchanged, whatever the file says.
constexpr int UnmappedCount = 0x21;

// Folder and name must narrow to ISO 8859-1, and end at a NUL, as they do in the narrow path that messages quote.
std::u16string upToNulThrowingAboveLatin1(std::u16string text) {
    text.resize(narrowLatin1(text).length());
    return text;
}

std::u16string readFilesDir() {
    std::u16string setting;
    Configuration::instance()->mustFindValue(u"CodepageFilesDir", setting);
    std::u16string directory = upToNulThrowingAboveLatin1(setting);
    ASSERTION(directory.length() != 0);
    if (directory.back() != u'\\')
        directory += u'\\';
    return directory;
}

template <class Result, class Text, class Table>
Result lookUp(const Text& text, const Table& table) {
    Result result;
    result.reserve(text.size());
    for (const auto character : text) {
        const auto mapped = table[static_cast<std::make_unsigned_t<typename Text::value_type>>(character)];
        if (mapped == 0)
            break;
        result += mapped;
    }
    return result;
}

} // namespace

CodepageImpl2::CodepageImpl2(const std::u16string& name) {
    m_toNarrow.fill('?');
    m_toWide.fill(u'?');
    fillConversionMap(readFilesDir() + upToNulThrowingAboveLatin1(name) + u".cpg");
    std::iota(m_toNarrow.begin(), m_toNarrow.begin() + UnmappedCount, '\0');
    std::iota(m_toWide.begin(), m_toWide.begin() + UnmappedCount, u'\0');
}

std::u16string CodepageImpl2::nameOf(int number) {
    return u"cp" + widenLatin1(std::to_string(number));
}

std::string CodepageImpl2::translate(const std::u16string& text) {
    return lookUp<std::string>(text, m_toNarrow);
}

std::u16string CodepageImpl2::translate(const std::string& text) {
    return lookUp<std::u16string>(text, m_toWide);
}

// The file is opened by its wide name: the file layer reads narrow text as ANSI, which would turn a character from
// U+0080 to U+009F into another one.
void CodepageImpl2::fillConversionMap(const std::u16string& path) {
    const std::string quoted = narrowLatin1(path);
    std::string content;
    if (Host::readFile(Host::Path::fromWide(path), content))
        throwStdRuntimeError("TextConverters::CodepageImpl2::fillConversionMap() : Codepage file " + quoted +
                             " not found.");

    // A comment needs no test of its own: it does not begin with a number.
    for (const std::string_view line : Host::textLines(content)) {
        const ScannedInteger first = scanInteger(line, 16);
        const ScannedInteger second = scanInteger(line.substr(first.length), 16);
        if (second.length == 0)
            continue;
        const auto byte = static_cast<unsigned char>(first.saturated());
        const auto unit = static_cast<char16_t>(second.saturated());
        m_toNarrow[unit] = static_cast<char>(byte);
        m_toWide[byte] = unit;
    }
}

} // namespace TextConverters

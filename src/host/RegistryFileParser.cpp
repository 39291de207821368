#include "host/RegistryFile.h"

#include "host/FileSystem.h"
#include "host/Unicode.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <utility>

namespace Host {
namespace {

constexpr std::u16string_view Blanks = u" \t\r";

// Every step returns false, or nothing, when the text is not what it expects.
class Parser {
public:
    Parser(std::u16string_view text, RegistryKey& root) : m_rest(text), m_root(root) {}

    std::size_t lineNumber() const { return m_lineNumber; }

    bool parse() {
        bool headerSeen = false;
        while (nextLine()) {
            if (m_line.empty())
                continue;
            if (m_line.front() == u';')
                m_comments.append(m_line) += u'\n';
            else if (!std::exchange(headerSeen, true) ? m_line != RegistryFileHeader : !parseEntry())
                return false;
        }
        m_root.comments = std::move(m_comments);
        return true;
    }

private:
    bool nextLine() {
        if (m_rest.empty())
            return false;
        m_line = m_rest.substr(0, m_rest.find(u'\n'));
        m_rest.remove_prefix(std::min(m_line.size() + 1, m_rest.size()));
        m_line = m_line.substr(0, m_line.find_last_not_of(Blanks) + 1);
        skipBlanks();
        ++m_lineNumber;
        return true;
    }

    void skipBlanks() { m_line.remove_prefix(std::min(m_line.find_first_not_of(Blanks), m_line.size())); }

    bool take(std::u16string_view expected) {
        if (!m_line.starts_with(expected))
            return false;
        m_line.remove_prefix(expected.size());
        return true;
    }

    bool takeAmidBlanks(std::u16string_view expected) {
        skipBlanks();
        const bool found = take(expected);
        skipBlanks();
        return found;
    }

    std::optional<std::uint32_t> takeHex(std::size_t maxDigits) {
        std::string digits;
        for (const char16_t unit : m_line.substr(0, maxDigits))
            digits += unit < 0x80 ? static_cast<char>(unit) : ' ';
        std::uint32_t value = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
        if (error != std::errc())
            return std::nullopt;
        m_line.remove_prefix(static_cast<std::size_t>(end - digits.data()));
        return value;
    }

    std::optional<std::uint32_t> takeEscaped() {
        constexpr std::pair<std::u16string_view, char16_t> Escapes[] = {
            {u"\\", u'\\'}, {u"\"", u'"'}, {u"n", u'\n'}, {u"r", u'\r'}, {u"0", u'\0'}};
        for (const auto& [letter, unit] : Escapes)
            if (take(letter))
                return unit;
        return take(u"x") ? takeHex(4) : std::nullopt;
    }

    std::optional<std::u16string> takeQuoted() {
        if (!take(u"\""))
            return std::nullopt;
        std::u16string text;
        while (!m_line.empty()) {
            if (take(u"\""))
                return text;
            if (!take(u"\\")) {
                text += m_line.front();
                m_line.remove_prefix(1);
            } else if (const std::optional<std::uint32_t> unit = takeEscaped()) {
                text += static_cast<char16_t>(*unit);
            } else {
                break;
            }
        }
        return std::nullopt;
    }

    std::optional<std::string> takeByteList() {
        std::string bytes;
        while (!m_line.empty()) {
            if (m_line == u"\\" && (!nextLine() || m_line.empty()))
                return std::nullopt;
            const std::optional<std::uint32_t> byte = takeHex(2);
            if (!byte || (!m_line.empty() && (!takeAmidBlanks(u",") || m_line.empty())))
                return std::nullopt;
            bytes += static_cast<char>(*byte);
        }
        return bytes;
    }

    std::optional<RegistryData> takeData() {
        if (take(u"dword:")) {
            const std::optional<std::uint32_t> value = takeHex(8);
            return value ? std::optional(RegistryData::dword(*value)) : std::nullopt;
        }
        if (!take(u"hex")) {
            const std::optional<std::u16string> text = takeQuoted();
            return text ? std::optional(RegistryData::text(*text)) : std::nullopt;
        }
        RegistryType type = RegistryType::Binary;
        if (take(u"(")) {
            const std::optional<std::uint32_t> number = takeHex(8);
            if (!number || !take(u")"))
                return std::nullopt;
            type = RegistryType{*number};
        }
        std::optional<std::string> bytes = takeAmidBlanks(u":") ? takeByteList() : std::nullopt;
        return bytes ? std::optional(RegistryData{type, std::move(*bytes)}) : std::nullopt;
    }

    bool parseEntry() { return take(u"[") ? parseKey() : parseValue(); }

    bool parseKey() {
        if (!m_line.ends_with(u']'))
            return false;
        m_line.remove_suffix(1);
        const std::optional<std::u16string> path =
            m_line.starts_with(u'"') ? takeQuoted() : std::u16string(std::exchange(m_line, {}));
        if (!path || !m_line.empty() || !foldCase(*path).starts_with(u"HKEY_"))
            return false;
        m_key = m_root.create(*path);
        if (m_key)
            m_key->comments += std::exchange(m_comments, {});
        return m_key != nullptr;
    }

    bool parseValue() {
        const std::optional<std::u16string> name = take(u"@") ? std::u16string() : takeQuoted();
        if (!m_key || !name || !takeAmidBlanks(u"="))
            return false;
        std::optional<RegistryData> data = takeData();
        if (!data || !m_line.empty())
            return false;
        m_key->set(*name, std::move(*data)).comments += std::exchange(m_comments, {});
        return true;
    }

    std::u16string_view m_rest;
    std::u16string_view m_line;
    std::size_t m_lineNumber = 0;
    RegistryKey& m_root;
    RegistryKey* m_key = nullptr;
    std::u16string m_comments;
};

// Returns 0, or the number of the line that cannot be decoded.
std::size_t decode(std::string_view bytes, std::u16string& text) {
    if (bytes.starts_with(Utf16LEByteOrderMark)) {
        text = unitsOf(bytes.substr(Utf16LEByteOrderMark.size()));
        return bytes.size() % 2 == 0 ? 0
                                     : static_cast<std::size_t>(std::count(text.begin(), text.end(), u'\n')) + 1;
    }
    if (bytes.starts_with(Utf8ByteOrderMark))
        bytes.remove_prefix(Utf8ByteOrderMark.size());
    std::size_t lineNumber = 0;
    for (const std::string_view line : textLines(bytes)) {
        ++lineNumber;
        if (appendUtf16(text, line) != Utf8Status::Valid)
            return lineNumber;
        text += u'\n';
    }
    return 0;
}

} // namespace

std::size_t parseRegistryFile(std::string_view bytes, RegistryKey& root) {
    std::u16string text;
    if (const std::size_t badLine = decode(bytes, text))
        return badLine;
    Parser parser(text, root);
    return parser.parse() ? 0 : parser.lineNumber();
}

} // namespace Host

#include "streams/xml/ReferenceMask.h"

#include "host/Unicode.h"
#include "platform/Numbers.h"

namespace ReferenceMask {
namespace {

constexpr char Mark = 0x7F;

// Reads the ASCII characters of a document without decoding the others.
class Characters {
public:
    explicit Characters(std::string_view bytes, std::size_t width = 1, std::size_t lowByte = 0)
        : m_bytes(bytes), m_width(width), m_lowByte(lowByte) {}

    // Tells UTF-16 as the parser does: by a byte-order mark, or by a zero in the first character.
    static Characters ofDocument(std::string_view bytes) {
        if (bytes.size() >= 2 && (bytes.starts_with(Host::Utf16BEByteOrderMark) || bytes[0] == '\0'))
            return Characters(bytes, 2, 1);
        if (bytes.size() >= 2 && (bytes.starts_with(Host::Utf16LEByteOrderMark) || bytes[1] == '\0'))
            return Characters(bytes, 2, 0);
        return Characters(bytes);
    }

    std::size_t size() const { return m_bytes.size() / m_width; }

    // NUL past the end, and for a UTF-16 unit above 0xFF.
    char operator[](std::size_t index) const {
        if (index >= size() || (m_width == 2 && m_bytes[2 * index + 1 - m_lowByte] != '\0'))
            return '\0';
        return m_bytes[index * m_width + m_lowByte];
    }

    bool has(std::size_t index, std::string_view expected) const {
        for (std::size_t i = 0; i < expected.size(); ++i)
            if ((*this)[index + i] != expected[i])
                return false;
        return true;
    }

    // Behind the first `expected` from `index` on, or the end.
    std::size_t after(std::size_t index, std::string_view expected) const {
        for (; index < size(); ++index)
            if (has(index, expected))
                return index + expected.size();
        return size();
    }

    void append(std::string& out, std::size_t first, std::size_t last) const {
        out += m_bytes.substr(first * m_width, (last - first) * m_width);
    }
    void appendRest(std::string& out, std::size_t first) const { out += m_bytes.substr(first * m_width); }

    void appendMark(std::string& out) const {
        out.append(m_width, '\0');
        out[out.size() - m_width + m_lowByte] = Mark;
    }

private:
    std::string_view m_bytes;
    std::size_t m_width;
    std::size_t m_lowByte;
};

struct Reference {
    char16_t unit;
    std::size_t end; // Behind the semicolon.
};

bool needsMask(std::uint32_t value) {
    if (value < 0x20)
        return value != '\t' && value != '\n' && value != '\r';
    return value == Mark || Host::isSurrogate(value) || value == 0xFFFE || value == 0xFFFF;
}

// The reference whose "&", or mark, stands just before `index`, if it is one that the parser must not see.
std::optional<Reference> awkwardReference(const Characters& text, std::size_t index) {
    const auto take = [&](std::string_view expected) {
        if (!text.has(index, expected))
            return false;
        index += expected.size();
        return true;
    };

    if (take("nbsp;"))
        return Reference{0xA0, index};
    if (!take("#"))
        return std::nullopt;
    const unsigned base = take("x") ? 16 : 10;
    const std::size_t firstDigit = index;
    std::uint32_t value = 0;
    for (; hexDigitValue(text[index]) < base && value <= 0xFFFF; ++index)
        value = value * base + hexDigitValue(text[index]);
    if (index == firstDigit || !take(";") || !needsMask(value))
        return std::nullopt;
    return Reference{static_cast<char16_t>(value), index};
}

// Behind the document type declaration, or 0 when the prolog holds none. Only a literal, a comment or an
// instruction can hide a ">" that does not end it.
std::size_t documentTypeEnd(const Characters& text) {
    std::size_t i = 0;
    while (i < text.size() && !text.has(i, "<!DOCTYPE")) {
        if (text.has(i, "<?"))
            i = text.after(i + 2, "?>");
        else if (text.has(i, "<!--"))
            i = text.after(i + 4, "-->");
        else if (text[i] == '<')
            return 0;
        else
            ++i; // White space, or a byte-order mark.
    }
    if (i == text.size())
        return 0;
    for (bool inSubset = false; i < text.size();) {
        const char character = text[i];
        if (character == '"' || character == '\'') {
            i = text.after(i + 1, {&character, 1});
        } else if (inSubset && text.has(i, "<!--")) {
            i = text.after(i + 4, "-->");
        } else if (inSubset && text.has(i, "<?")) {
            i = text.after(i + 2, "?>");
        } else {
            ++i;
            if (character == '>' && !inSubset)
                return i;
            if (character == '[' || character == ']')
                inSubset = character == '[';
        }
    }
    return text.size();
}

} // namespace

std::optional<std::string> apply(std::string_view document, Marks ownMarks) {
    if (document.find('&') == document.npos && document.find(Mark) == document.npos)
        return std::nullopt;

    const Characters text = Characters::ofDocument(document);
    // The parser judges the declarations by itself. Only a reference to the mark is hidden there too, so that what
    // they hand on to texts cannot pass for a mask.
    const std::size_t declarationsEnd = documentTypeEnd(text);
    const auto needsReplacing = [&](std::size_t ampersand) {
        const std::optional<Reference> reference = awkwardReference(text, ampersand + 1);
        return reference && (ampersand >= declarationsEnd || reference->unit == Mark);
    };
    std::string masked;
    masked.reserve(document.size());
    std::size_t copied = 0;
    for (std::size_t i = 0, size = text.size(); i < size; ++i) {
        const char character = text[i];
        const bool replace = character == '&' && needsReplacing(i);
        if (replace || (character == Mark && ownMarks == Marks::Doubled)) {
            text.append(masked, copied, i);
            text.appendMark(masked);
            copied = replace ? i + 1 : i;
        }
    }
    text.appendRest(masked, copied);
    return masked;
}

void appendUnmasked(std::u16string& out, std::string_view text, Context context) {
    for (std::size_t mark = 0; (mark = text.find(Mark)) != text.npos;) {
        Host::appendUtf16(out, text.substr(0, mark));
        text.remove_prefix(mark + 1);
        if (const std::optional<Reference> reference = awkwardReference(Characters(text), 0); !reference) {
            out += Mark;
            text.remove_prefix(text.starts_with(Mark) ? 1 : 0);
        } else if (context == Context::CData) {
            out += u'&';
        } else {
            out += reference->unit;
            text.remove_prefix(reference->end);
        }
    }
    Host::appendUtf16(out, text);
}

} // namespace ReferenceMask

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Host {

class XmlAttributes {
public:
    explicit XmlAttributes(const char** namesAndValues) : m_namesAndValues(namesAndValues) {}

    // Null when the element has no such attribute.
    const char* find(std::string_view name) const {
        for (const char** entry = m_namesAndValues; *entry; entry += 2)
            if (isNamed(*entry, name))
                return entry[1];
        return nullptr;
    }

private:
    // Without measuring the key first: every element of a document is asked for several names.
    static bool isNamed(const char* key, std::string_view name) {
        for (const char character : name)
            if (*key++ != character)
                return false;
        return *key == '\0';
    }

    const char** m_namesAndValues;
};

// Receives a document in order. All text is UTF-8, and a run of it may come in several pieces.
class XmlHandler {
public:
    enum class Markup { Comment, Instruction, CDataStart, CDataEnd };

    virtual ~XmlHandler() = default;

    virtual void startElement(std::string_view, XmlAttributes) {}
    virtual void endElement() {}
    virtual void text(std::string_view) {}
    virtual void markup(Markup) {}
};

struct XmlError {
    std::uint64_t line;     // From 1.
    std::uint64_t position; // From 1, in characters.
    std::string reason;
};

// FromDocument knows UTF-8, UTF-16, ISO 8859-1 and Windows-1252. Utf16LE overrules what the document declares.
enum class XmlEncoding { FromDocument, Utf16LE };

// Returns the first error, if there is one. Nothing outside the document is ever loaded: a reference to an entity
// that lies outside it is an error, and so is a document that names an external subset or a parameter entity
// without declaring itself standalone. An exception of the handler ends the parse and is passed on.
std::optional<XmlError> parseXml(std::string_view document, XmlEncoding encoding, XmlHandler& handler);

} // namespace Host

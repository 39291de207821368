/*
 * Parses an XML document into a tree of nodes, or throws with the line and position of the first
 * error. The overloads of read differ in where the budgets and the encoding come from, and all end
 * in parse, which masks references, feeds the text to a TreeBuilder and turns a failure into the
 * exception. The reader has no fields, so one read affects another only through budgets that the
 * caller hands to both.
 */
#include "streams/xml/XMLReader.h"

#include "host/Unicode.h"
#include "platform/include/ProcessWide.h"
#include "streams/xml/ReferenceMask.h"
#include "streams/xml/TreeBuilder.h"

namespace MetaObjects {

class XMLReaderImpl final : public XMLReader {
public:
    Ref<Value> read(const std::string& bytes) override { return read(bytes, bytes.size()); }
    Ref<Value> read(const std::u16string& text) override {
        // The node budget counts bytes, not characters: a text of 100 units allows what 200 bytes
        // allow.
        const std::string_view bytes = Host::bytesOf(text);
        Limits::NodeBudget nodes(bytes.size());
        Limits::EmptyElementBudget emptyElements;
        return parse(bytes, Host::XmlEncoding::Utf16LE, nodes, emptyElements);
    }
    Ref<Value> read(const std::string& bytes, std::size_t sourceBytes) override {
        Limits::NodeBudget nodes(sourceBytes);
        Limits::EmptyElementBudget emptyElements;
        return read(bytes, nodes, emptyElements);
    }
    Ref<Value> read(const std::string& bytes, Limits::NodeBudget& nodes,
                    Limits::EmptyElementBudget& emptyElements) override {
        return parse(bytes, Host::XmlEncoding::FromDocument, nodes, emptyElements);
    }

private:
    static Ref<Value> parse(std::string_view document, Host::XmlEncoding encoding, Limits::NodeBudget& nodes,
                            Limits::EmptyElementBudget& emptyElements) {
        using ReferenceMask::Marks;
        // Empty when there is nothing to mask, and the document is then parsed as it stands. The
        // parser gets only a view, so this string must live until the parse is over.
        const std::optional<std::string> masked = ReferenceMask::apply(document, Marks::Doubled);
        TreeBuilder builder(nodes, emptyElements);
        const std::optional<Host::XmlError> error = Host::parseXml(masked ? *masked : document, encoding, builder);
        if (!error)
            return builder.result();

        // Doubled marks shift what follows them on their line, so the position is taken from a parse without them.
        Host::XmlError place = *error;
        if (masked && masked->size() != document.size()) {
            Host::XmlHandler nobody;
            // The reason is replaced together with the position. If this parse finds no error, the
            // first one stands.
            place =
                Host::parseXml(*ReferenceMask::apply(document, Marks::Single), encoding, nobody).value_or(place);
        }
        throwXMLReaderException("Invalid XML at line " + std::to_string(place.line) + " position " +
                                std::to_string(place.position) + "\r\n" + place.reason);
    }
};

void throwXMLReaderException(const std::string& text, SourceLine where) {
    throwTyped<XMLReader::XMLReaderException>("XMLReaderException", text, where);
}

Ref<XMLReader> XMLReader::create(const std::u16string&) {
    return sharedInstance<XMLReaderImpl>();
}

} // namespace MetaObjects

#pragma once

#include "host/XmlParser.h"
#include "metaobjects/Value.h"
#include "platform/include/Limits.h"
#include "streams/xml/ReferenceMask.h"

#include <exception>
#include <optional>
#include <vector>

namespace MetaObjects {

// Builds a tree from the events of a document that has been through the ReferenceMask.
//
// An element that makes no sense does not stop the parse. Its error travels up with the result instead, because a
// document that is not well-formed must be reported as that, and because a pair with the wrong number of members
// reads as empty whatever is in them.
//
// The nodes it makes are counted against what the document was stored in, and passing that limit ends the parse.
// The budgets may be shared with the reads of other documents, which together then make no more than one document
// of all their bytes could.
class TreeBuilder final : public Host::XmlHandler {
public:
    TreeBuilder(Limits::NodeBudget& nodes, Limits::EmptyElementBudget& emptyElements);

    // The value of the document element. Throws the first error.
    Ref<Value> result();

    void startElement(std::string_view name, Host::XmlAttributes attributes) override;
    void endElement() override;
    void text(std::string_view text) override;
    void markup(Markup markup) override;

private:
    // Those before Scalar have members.
    enum class Kind { Document, Structure, Collection, Pair, Scalar, Null, Unknown };

    // An element that is open.
    struct Frame {
        Kind kind = Kind::Document;
        std::u16string name;
        Ref<Value> node;
        std::size_t children = 0;
        std::exception_ptr error;
    };

    static Kind kindOf(std::string_view elementName);

    void beginNode(Frame& frame, Host::XmlAttributes attributes);
    Ref<Value> makeScalar();
    void addChild(Frame& child);
    void addStrayChild();
    void endText(ReferenceMask::Context context = ReferenceMask::Context::Markup);

    std::vector<Frame> m_frames;
    std::size_t m_ignoredLevels = 0; // Elements open inside a scalar, or inside one that stands for nothing.
    Limits::NodeBudget& m_nodes;
    Limits::EmptyElementBudget& m_emptyElements;

    // The run of text under way: in a scalar the text itself, elsewhere only whether it is more than white space.
    std::string m_pendingText;
    bool m_strayText = false;

    // Of the scalar that is open.
    std::optional<std::string> m_type;
    std::optional<std::string> m_status;
    std::u16string m_content;
};

} // namespace MetaObjects

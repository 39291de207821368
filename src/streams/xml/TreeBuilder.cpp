/*
 * Turns parser events into a tree by way of a stack of open elements, whose bottom frame stands
 * for the document. A start pushes a frame; an end pops it, completes its node and hands it to the
 * frame below. Text is only gathered as it arrives, and each other event settles it through
 * endText before doing its own work. Errors in making or attaching a node stay in the frame and
 * climb with it until result throws them, while the node budget is spent outside that net and so
 * interrupts the parse at once.
 */
#include "streams/xml/TreeBuilder.h"

#include "metaobjects/Collection.h"
#include "metaobjects/Pair.h"
#include "metaobjects/ScalarImpl.h"
#include "metaobjects/Structure.h"
#include "platform/Numbers.h"
#include "streams/xml/XMLReader.h"

#include <algorithm>

using namespace DataValues;
using ReferenceMask::Context;

namespace MetaObjects {
namespace {

const char* findAttribute(Host::XmlAttributes attributes, std::string_view shortName, std::string_view longName) {
    const char* value = attributes.find(shortName);
    return value ? value : attributes.find(longName);
}

std::optional<std::string> copyOf(const char* text) {
    return text ? std::optional<std::string>(text) : std::nullopt;
}

bool isXmlSpace(char character) {
    return character == ' ' || character == '\t' || character == '\r' || character == '\n';
}

// An exception from here lands in the frame of the scalar, since makeScalar runs inside
// keepingError.
std::uint32_t stateOf(std::string_view status) {
    if (status == "0" || status == "no_value")
        return DataValue::NoValue;
    // "unknown" is what the long form writes.
    if (status == "?" || status == "value_unknown" || status == "unknown")
        return DataValue::ValueUnknown;
    throwXMLReaderException("Invalid attribute status");
}

NumericValue numberOf(const std::u16string& text) {
    const std::optional<double> number = parseNumber(text);
    if (!number)
        throwXMLReaderException("Invalid number");
    return NumericValue(*number);
}

// A text that is no date is a fault of the document, as a bad number is.
DateValue dateOf(const std::u16string& text) {
    try {
        // Eight characters are a day without a time, so midnight is added: 20240131 is read as
        // 20240131000000.
        return DateValue(Date::fromStdForm(text.size() == 8 ? text + u"000000" : text));
    } catch (const std::logic_error&) {
        throwXMLReaderException("Invalid date");
    }
}

// Once an error is held the step does not run at all, so the first error wins and later steps may
// rely on what earlier ones set up.
template <class Step>
void keepingError(std::exception_ptr& error, Step step) {
    try {
        if (!error)
            step();
    } catch (const std::exception&) {
        error = std::current_exception();
    }
}

} // namespace

// The one frame made here is the document's. Starts and ends must balance, or endElement would pop
// it and leave no parent to attach to.
TreeBuilder::TreeBuilder(Limits::NodeBudget& nodes, Limits::EmptyElementBudget& emptyElements)
    : m_frames(1), m_nodes(nodes), m_emptyElements(emptyElements) {}

Ref<Value> TreeBuilder::result() {
    if (m_frames.front().error)
        std::rethrow_exception(m_frames.front().error);
    return m_frames.front().node;
}

TreeBuilder::Kind TreeBuilder::kindOf(std::string_view elementName) {
    // Without a colon rfind gives npos, and adding 1 wraps to 0, so the whole name is kept;
    // "x:attr" gives "attr".
    const std::string_view localName = elementName.substr(elementName.rfind(':') + 1);
    // The short names first, by their letter, since every element is looked up.
    if (localName.size() == 1) {
        switch (localName.front()) {
        case 'a': return Kind::Scalar;
        case 's': return Kind::Structure;
        case 'c': return Kind::Collection;
        case 'p': return Kind::Pair;
        case 'n': return Kind::Null;
        default: return Kind::Unknown;
        }
    }
    constexpr std::pair<std::string_view, Kind> LongNames[] = {{"attr", Kind::Scalar},
                                                               {"struct", Kind::Structure},
                                                               {"coll", Kind::Collection},
                                                               {"pair", Kind::Pair},
                                                               {"null", Kind::Null}};
    for (const auto& [name, kind] : LongNames)
        if (name == localName)
            return kind;
    return Kind::Unknown;
}

void TreeBuilder::startElement(std::string_view name, Host::XmlAttributes attributes) {
    // Must come before the push, so that waiting text goes to the element it stands in and a stray
    // text counts ahead of this member.
    endText();
    Frame& parent = m_frames.back();
    // Relies on the order of Kind: scalars, nulls and unknown elements open no frames for what is
    // inside them. The level count lets endElement pair the ends.
    if (m_ignoredLevels > 0 || parent.kind >= Kind::Scalar) {
        ++m_ignoredLevels;
        return;
    }
    // Only a structure needs names, so elsewhere an empty name stands in and a null pointer means
    // a nameless member of a structure.
    const char* memberName = parent.kind == Kind::Structure ? findAttribute(attributes, "n", "name") : "";
    if (!memberName || parent.error) {
        // A skipped member still counts, because the count decides whether a pair is emptied:
        // after a bad first member, a third one turns the error into an empty pair.
        ++parent.children;
        ++m_ignoredLevels;
        return;
    }

    // A null makes no node: in a collection it is counted with the empty elements, and anywhere else it stands for
    // nothing or is an error, as an unknown element is.
    const Kind kind = kindOf(name);
    if (kind < Kind::Null)
        m_nodes.spend();
    // This may move the frames in memory, so `parent` must not be used from here on.
    Frame& frame = m_frames.emplace_back();
    frame.kind = kind;
    ReferenceMask::appendUnmasked(frame.name, memberName, Context::Markup);
    keepingError(frame.error, [&] { beginNode(frame, attributes); });
}

void TreeBuilder::beginNode(Frame& frame, Host::XmlAttributes attributes) {
    if (frame.kind == Kind::Scalar) {
        // These fields can be shared by all frames because no second scalar can open within a
        // scalar.
        m_type = copyOf(findAttribute(attributes, "t", "type"));
        m_status = copyOf(findAttribute(attributes, "s", "status"));
        m_content.clear();
    } else if (frame.kind < Kind::Scalar) {
        // The new frame is on the stack already and the document's is not counted, so the
        // outermost container has depth 1. On failure the node stays empty.
        Limits::checkNesting(m_frames.size() - 1);
        frame.node = frame.kind == Kind::Structure    ? Structure::create()
                     : frame.kind == Kind::Collection ? Collection::create("vector")
                                                      : Pair::create({}, {});
    }
}

void TreeBuilder::endElement() {
    endText();
    if (m_ignoredLevels > 0) {
        --m_ignoredLevels;
        return;
    }
    // Taken off the stack first, since addChild looks for the parent at the back.
    Frame frame = std::move(m_frames.back());
    m_frames.pop_back();
    if (frame.kind == Kind::Scalar) {
        keepingError(frame.error, [&] { frame.node = makeScalar(); });
    } else if (frame.kind == Kind::Pair && frame.node && frame.children != 2) {
        // Drops the errors of the members too. A pair refused for its depth has no node, does not
        // get here and keeps its error.
        frame.node = Ref<Value>();
        frame.error = nullptr;
    }
    addChild(frame);
}

Ref<Value> TreeBuilder::makeScalar() {
    const bool isEmpty = m_content.empty();
    const auto scalarOf = [this](auto value) -> Ref<Value> {
        // A given status overrides the state that the content led to. It is worked out before the
        // value is moved away.
        const std::uint32_t state = m_status ? stateOf(*m_status) : value.state();
        return makeRef<ScalarImpl>(std::move(value), state);
    };
    if (!m_type || m_type == "t" || m_type == "text")
        return scalarOf(isEmpty ? TextValue() : TextValue(m_content));
    if (m_type == "n" || m_type == "number")
        return scalarOf(isEmpty ? NumericValue() : numberOf(m_content));
    if (m_type == "d" || m_type == "date")
        return scalarOf(isEmpty ? DateValue() : dateOf(m_content));
    throwXMLReaderException("Invalid attribute type");
}

void TreeBuilder::addChild(Frame& child) {
    Frame& parent = m_frames.back();
    ++parent.children;
    // Copied before the step below, which is then skipped; that step may take parent.node as set
    // because a container without a node holds an error.
    if (!parent.error)
        parent.error = child.error;
    keepingError(parent.error, [&] {
        if (parent.kind == Kind::Document) {
            parent.node = std::move(child.node);
        } else if (Structure* structure = parent.node->asStructure()) {
            structure->addAttribute(std::move(child.name), std::move(child.node));
        } else if (Pair* pair = parent.node->asPair()) {
            // The count includes this child already. A third member overwrites the second, which
            // is harmless as endElement then empties the pair.
            parent.children == 1 ? pair->setFirst(std::move(child.node)) : pair->setSecond(std::move(child.node));
        } else if (Collection* collection = parent.node->asCollection(); child.kind == Kind::Null) {
            // Spent before the collection grows, so that the limit acts first.
            m_emptyElements.spend();
            collection->resize(collection->size() + 1);
        } else {
            collection->add(std::move(child.node));
        }
    });
}

// Text, a CDATA section or a processing instruction among the members counts as a member that stands for nothing.
void TreeBuilder::addStrayChild() {
    if (const Kind kind = m_frames.back().kind;
        m_ignoredLevels == 0 && (kind == Kind::Collection || kind == Kind::Pair)) {
        Frame stray;
        stray.kind = Kind::Unknown;
        addChild(stray);
    }
}

void TreeBuilder::text(std::string_view text) {
    // Ignored levels are not looked at, so text of elements nested in a scalar joins its own:
    // 1<b>2</b>3 is read as 123.
    if (m_frames.back().kind == Kind::Scalar)
        m_pendingText += text;
    else if (std::ranges::any_of(text, [](char character) { return !isXmlSpace(character); }))
        m_strayText = true;
}

void TreeBuilder::markup(Markup markup) {
    // A section counts even when it is empty or blank, unlike plain text.
    if (markup == Markup::CDataEnd)
        m_strayText = true;
    endText(markup == Markup::CDataEnd ? Context::CData : Context::Markup);
    if (markup == Markup::Instruction)
        addStrayChild();
}

void TreeBuilder::endText(Context context) {
    if (!m_pendingText.empty()) {
        // The mask is undone on the whole run, so a masked reference split over several calls of
        // text is still recognised.
        ReferenceMask::appendUnmasked(m_content, m_pendingText, context);
        m_pendingText.clear();
    }
    if (std::exchange(m_strayText, false))
        addStrayChild();
}

} // namespace MetaObjects

#include "streams/xml/XMLGenericImpl.h"

#include "metaobjects/Collection.h"
#include "metaobjects/Pair.h"
#include "metaobjects/Scalar.h"
#include "metaobjects/SharingBudget.h"
#include "metaobjects/Structure.h"
#include "platform/include/Limits.h"
#include "text/HtmlImpl.h"

#include <ostream>

using TextConverters::HtmlImpl;

namespace MetaObjects {

// Writes one document. Lines are gathered, so that the stream is not troubled with each of them, and the fixed
// pieces of each kind of line are put together first, so that a line takes few appends.
class XMLGenericImpl::Writer {
public:
    Writer(const XMLGenericImpl& style, std::ostream& out)
        : m_style(style), m_structure(style.m_names.structureTag), m_collection(style.m_names.collectionTag),
          m_pair(style.m_names.pairTag), m_null(style.m_names.nullTag), m_scalar(style.m_names.scalarTag),
          m_nameStart(' ' + std::string(style.m_names.nameAttribute) + "=\""), m_out(out) {}

    void writeElement(const Ref<Value>& value, std::u16string_view name) {
        // A node that is held in this place alone, outside every repetition, as each node of a tree that shares
        // nothing is, writes no repetition and is not counted: the budget hears all that was written up to a node
        // that may begin one.
        if (!value || !m_budget.passes(value)) [[unlikely]]
            writeCounted(value, name);
        else if (const Scalar* scalar = value->asScalar())
            writeScalar(scalar->value(), name);
        else
            writeContainer(*value, name);
        if (m_lines.size() >= BatchSize)
            flush();
    }

    void flush() {
        m_out.write(m_lines.data(), static_cast<std::streamsize>(m_lines.size())).flush();
        m_flushed += m_lines.size();
        m_lines.clear();
    }

private:
    static constexpr std::size_t BatchSize = 65536;

    std::size_t written() const { return m_flushed + m_lines.size(); }

    struct Tag {
        explicit Tag(std::string_view name)
            : start('<' + std::string(name)), end("</" + std::string(name) + ">\n") {}

        std::string start;
        std::string end;
    };

    // Apart, so that the common case above stays small enough to be put in place.
    [[gnu::noinline]] void writeCounted(const Ref<Value>& value, std::u16string_view name) {
        m_budget.producedInAll(written());
        if (!value) {
            // Never named, not even in a structure.
            const std::size_t before = m_lines.size();
            m_lines += m_null.start;
            m_lines += " />\n";
            m_budget.producedInAll(written());
            m_budget.unearned(m_lines.size() - before);
            return;
        }
        const SharingBudget::Visit visit(m_budget, value);
        if (const Scalar* scalar = value->asScalar())
            writeScalar(scalar->value(), name);
        else
            writeContainer(*value, name);
        m_budget.producedInAll(written());
    }

    void writeContainer(const Value& value, std::u16string_view name) {
        const Structure* structure = value.asStructure();
        const Collection* collection = value.asCollection();
        const Pair* pair = value.asPair();
        // A node that offers none of the views is not written at all.
        if (!structure && !collection && !pair)
            return;
        const Limits::NestingGuard level(m_depth);
        const Tag& tag = structure ? m_structure : collection ? m_collection : m_pair;

        open(tag, name);
        m_lines += ">\n";
        if (structure) {
            for (const Ref<Attribute>& attribute : structure->attributes())
                writeElement(attribute->value(), attribute->name());
        } else if (collection) {
            for (const Ref<Value>& element : collection->elements()) {
                if (!element)
                    m_emptyElements.spend();
                writeElement(element, {});
            }
        } else {
            writeElement(pair->first(), {});
            writeElement(pair->second(), {});
        }
        m_lines += tag.end;
    }

    void writeScalar(const DataValues::DataValue& value, std::u16string_view name) {
        const bool hasValue = value.state() == DataValues::DataValue::HasValue;
        const std::u16string_view text = hasValue ? m_style.content(value.viewAsWString(m_scratch)) : u"";
        open(m_scalar, name);
        m_style.describe(m_lines, value);
        if (text.empty()) {
            m_lines += " />\n";
            return;
        }
        m_lines += '>';
        HtmlImpl::appendEncoded(m_lines, text);
        m_lines += m_scalar.end;
    }

    // The start tag up to its other attributes: the same as xmlAttribute, with the fixed part put together.
    void open(const Tag& tag, std::u16string_view name) {
        m_lines += tag.start;
        if (name.empty())
            return;
        m_lines += m_nameStart;
        HtmlImpl::appendEncoded(m_lines, name);
        m_lines += '"';
    }

    const XMLGenericImpl& m_style;
    const Tag m_structure;
    const Tag m_collection;
    const Tag m_pair;
    const Tag m_null;
    const Tag m_scalar;
    const std::string m_nameStart;
    std::ostream& m_out;
    std::string m_lines;
    std::size_t m_flushed = 0; // Bytes.
    std::u16string m_scratch;
    unsigned m_depth = 0;
    Limits::EmptyElementBudget m_emptyElements;
    SharingBudget m_budget; // A node that the tree holds in several places is written at each of them.
};

void XMLGenericImpl::generate(Ref<Value> value, std::ostream& out) const {
    Writer writer(*this, out);
    try {
        writer.writeElement(value, {});
    } catch (...) {
        writer.flush();
        throw;
    }
    writer.flush();
}

void XMLGenericImpl::xmlAttribute(std::string& out, std::string_view key, std::u16string_view value) {
    if (value.empty())
        return;
    out += ' ';
    out += key;
    out += "=\"";
    HtmlImpl::appendEncoded(out, value);
    out += '"';
}

} // namespace MetaObjects

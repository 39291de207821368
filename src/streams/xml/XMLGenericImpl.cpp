#include "streams/xml/XMLGenericImpl.h"

#include "metaobjects/Collection.h"
#include "metaobjects/Pair.h"
#include "metaobjects/Scalar.h"
#include "metaobjects/Structure.h"
#include "platform/include/Limits.h"
#include "text/HtmlImpl.h"

#include <ostream>

using TextConverters::HtmlImpl;

namespace MetaObjects {

// Writes one document. Lines are gathered, so that the stream is not troubled with each of them.
class XMLGenericImpl::Writer {
public:
    Writer(const XMLGenericImpl& style, std::ostream& out) : m_style(style), m_names(style.m_names), m_out(out) {}

    void writeElement(const Ref<Value>& value, std::u16string_view name) {
        if (!value) {
            // Never named, not even in a structure.
            open(m_names.nullTag, {});
            m_lines += " />\n";
        } else if (const Scalar* scalar = value->asScalar()) {
            writeScalar(scalar->value(), name);
        } else {
            writeContainer(*value, name);
        }
        if (m_lines.size() >= BatchSize)
            flush();
    }

    void flush() {
        m_out.write(m_lines.data(), static_cast<std::streamsize>(m_lines.size())).flush();
        m_lines.clear();
    }

private:
    static constexpr std::size_t BatchSize = 65536;

    void writeContainer(const Value& value, std::u16string_view name) {
        const Structure* structure = value.asStructure();
        const Collection* collection = value.asCollection();
        const Pair* pair = value.asPair();
        // A node that offers none of the views is not written at all.
        if (!structure && !collection && !pair)
            return;
        const Limits::NestingGuard level(m_depth);
        const std::string_view tag = structure    ? m_names.structureTag
                                     : collection ? m_names.collectionTag
                                                  : m_names.pairTag;

        open(tag, name);
        m_lines += ">\n";
        if (structure) {
            for (const Ref<Attribute>& attribute : structure->attributes())
                writeElement(attribute->value(), attribute->name());
        } else if (collection) {
            for (const Ref<Value>& element : collection->elements()) {
                if (!element)
                    Limits::checkEmptyElements(++m_emptyElements);
                writeElement(element, {});
            }
        } else {
            writeElement(pair->first(), {});
            writeElement(pair->second(), {});
        }
        close(tag);
    }

    void writeScalar(const DataValues::DataValue& value, std::u16string_view name) {
        const bool hasValue = value.state() == DataValues::DataValue::HasValue;
        const std::u16string_view text = hasValue ? m_style.content(value.viewAsWString(m_scratch)) : u"";
        open(m_names.scalarTag, name);
        m_style.describe(m_lines, value);
        if (text.empty()) {
            m_lines += " />\n";
            return;
        }
        m_lines += '>';
        HtmlImpl::appendEncoded(m_lines, text);
        close(m_names.scalarTag);
    }

    void open(std::string_view tag, std::u16string_view name) {
        m_lines += '<';
        m_lines += tag;
        xmlAttribute(m_lines, m_names.nameAttribute, name);
    }

    void close(std::string_view tag) {
        m_lines += "</";
        m_lines += tag;
        m_lines += ">\n";
    }

    const XMLGenericImpl& m_style;
    const Names& m_names;
    std::ostream& m_out;
    std::string m_lines;
    std::u16string m_scratch;
    unsigned m_depth = 0;
    std::size_t m_emptyElements = 0;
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

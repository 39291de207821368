#include "streams/object/MetaTreeWriter.h"

#include "metaobjects/Collection.h"
#include "metaobjects/Pair.h"
#include "metaobjects/Scalar.h"
#include "metaobjects/Structure.h"
#include "platform/Numbers.h"
#include "streams/object/RecordWriter.h"

using namespace MetaObjects;

namespace ObjectStreams {

std::string MetaTreeWriter::records(const Ref<Value>& value) {
    MetaTreeWriter writer;
    writer.writeValue(value);
    return std::move(writer.m_text);
}

void MetaTreeWriter::writeValue(const Ref<Value>& value) {
    if (!value)
        m_text += "(sc\t0#r)\n";
    else if (const Structure* structure = value->asStructure())
        writeStructure(*structure);
    else if (const Scalar* scalar = value->asScalar())
        writeScalar(*scalar);
    else if (const Pair* pair = value->asPair())
        writePair(*pair);
    else
        writeCollection(*value->asCollection());
}

bool MetaTreeWriter::writeRecordHead(const void* node, std::string_view tagAndFields) {
    const auto [entry, isNew] = m_ids.try_emplace(node, static_cast<std::uint32_t>(m_ids.size() + 1));
    m_text.append(1, '(').append(tagAndFields).append(1, '\t').append(toHex(entry->second));
    m_text += isNew ? "\n" : "#r)\n";
    return isNew;
}

void MetaTreeWriter::writeStructure(const Structure& structure) {
    if (!writeRecordHead(&structure, "st"))
        return;
    const Limits::NestingGuard level(m_depth);
    for (const Ref<Attribute>& attribute : structure.attributes())
        writeAttribute(*attribute);
    m_text += ")\n";
}

void MetaTreeWriter::writeAttribute(const Attribute& attribute) {
    const std::string str = RecordWriter::checkedName(attribute.name());
    ASSERTION(str.size()<=230);
    if (str.empty())
        throwStdRuntimeError("A field of a meta object stream must have a name");
    if (!writeRecordHead(&attribute, "at\t" + str))
        return;
    writeValue(attribute.value());
    m_text += ")\n";
}

void MetaTreeWriter::writeScalar(const Scalar& scalar) {
    if (!writeRecordHead(&scalar, "sc"))
        return;
    m_text.append(RecordWriter::dataValueBody(scalar.value())).append("\n)\n");
}

void MetaTreeWriter::writePair(const Pair& pair) {
    if (!writeRecordHead(&pair, "pa"))
        return;
    const Limits::NestingGuard level(m_depth);
    writeValue(pair.first());
    writeValue(pair.second());
    m_text += ")\n";
}

void MetaTreeWriter::writeCollection(const Collection& collection) {
    if (collection.size() > MaxCollectionSize)
        throwStdRuntimeError("A collection of more than " + std::to_string(MaxCollectionSize) +
                             " elements does not fit a meta object stream");
    if (!writeRecordHead(&collection, "co\t" + std::to_string(collection.size())))
        return;
    const Limits::NestingGuard level(m_depth);
    for (const Ref<Value>& element : collection.elements()) {
        if (!element)
            m_emptyElements.spend();
        writeValue(element);
    }
    m_text += ")\n";
}

} // namespace ObjectStreams

#include "streams/object/MetaTreeWriter.h"

#include "metaobjects/Collection.h"
#include "metaobjects/Pair.h"
#include "metaobjects/Scalar.h"
#include "metaobjects/Structure.h"
#include "platform/Numbers.h"
#include "platform/include/Limits.h"

using namespace MetaObjects;

namespace ObjectStreams {

void MetaTreeWriter::writeValue(const Ref<Value>& value) {
    if (!value)
        m_records.line("(sc\t0#r)");
    else if (const Structure* structure = value->asStructure())
        writeStructure(*structure);
    else if (const Scalar* scalar = value->asScalar())
        writeScalar(*scalar);
    else if (const Pair* pair = value->asPair())
        writePair(*pair);
    else
        writeCollection(*value->asCollection());
}

bool MetaTreeWriter::writeRecordHead(const void* node, const std::string& tagAndFields) {
    const auto [entry, isNew] = m_ids.try_emplace(node, static_cast<std::uint32_t>(m_ids.size() + 1));
    m_records.line('(', tagAndFields, '\t', toHex(entry->second), isNew ? "" : "#r)");
    return isNew;
}

void MetaTreeWriter::writeStructure(const Structure& structure) {
    if (!writeRecordHead(&structure, "st"))
        return;
    const Limits::NestingGuard level(m_depth);
    for (const Ref<Attribute>& attribute : structure.attributes())
        writeAttribute(*attribute);
    m_records.line(')');
}

// An attribute belongs to one structure, and so is never met twice.
void MetaTreeWriter::writeAttribute(const Attribute& attribute) {
    const std::string str = RecordWriter::checkedName(attribute.name());
    ASSERTION(str.size()<=230);
    if (str.empty())
        throwStdRuntimeError("A field of a meta object stream must have a name");
    writeRecordHead(&attribute, "at\t" + str);
    writeValue(attribute.value());
    m_records.line(')');
}

void MetaTreeWriter::writeScalar(const Scalar& scalar) {
    if (!writeRecordHead(&scalar, "sc"))
        return;
    m_records.putDataValue(scalar.value());
    m_records.line("\n)");
}

void MetaTreeWriter::writePair(const Pair& pair) {
    if (!writeRecordHead(&pair, "pa"))
        return;
    const Limits::NestingGuard level(m_depth);
    writeValue(pair.first());
    writeValue(pair.second());
    m_records.line(')');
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
            Limits::checkEmptyElements(++m_emptyElements);
        writeValue(element);
    }
    m_records.line(')');
}

} // namespace ObjectStreams

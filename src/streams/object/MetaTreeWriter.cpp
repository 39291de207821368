/*
 * Flattens a tree of nodes into text records, depth first, with the records of a node's children
 * nested between its head and its closing bracket. Nodes are numbered by address in
 * writeRecordHead when first met, and later meetings become references to that number. Text and
 * numbers belong to one local writer, so a throw anywhere discards both.
 */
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

// A value that is none of the first three kinds is taken for a collection unchecked, so a new kind
// needs its branch before the last. Null becomes a reference to 0, which no node has, as ids start
// at 1.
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

MetaTreeWriter::Record* MetaTreeWriter::writeRecordHead(const void* node, std::string_view tagAndFields) {
    const auto [entry, isNew] = m_ids.try_emplace(node, Record{static_cast<std::uint32_t>(m_ids.size() + 1)});
    // A reader knows a node only once its record is complete. Inside it, a reference finds nothing, or a node of an
    // earlier tree of the stream that has the same number.
    if (!isNew && entry->second.open)
        throwStdRuntimeError("A tree that holds itself does not fit a meta object stream");
    // A reference repeats the tag and fields: a collection of 3 elements met again still states
    // its 3 ahead of the id.
    m_text.append(1, '(').append(tagAndFields).append(1, '\t').append(toHex(entry->second.id));
    m_text += isNew ? "\n" : "#r)\n";
    // The pointer stays valid while children add entries, because an unordered_map does not move
    // its elements when it grows.
    return isNew ? &entry->second : nullptr;
}

void MetaTreeWriter::close(Record& record) {
    m_text += ")\n";
    record.open = false;
}

void MetaTreeWriter::writeStructure(const Structure& structure) {
    Record* const record = writeRecordHead(&structure, "st");
    if (!record)
        return;
    const Limits::NestingGuard level(m_depth);
    for (const Ref<Attribute>& attribute : structure.attributes())
        writeAttribute(*attribute);
    close(*record);
}

void MetaTreeWriter::writeAttribute(const Attribute& attribute) {
    const std::string str = RecordWriter::checkedName(attribute.name());
    ASSERTION(str.size()<=230);
    if (str.empty())
        throwStdRuntimeError("A field of a meta object stream must have a name");
    Record* const record = writeRecordHead(&attribute, "at\t" + str);
    if (!record)
        return;
    writeValue(attribute.value());
    close(*record);
}

void MetaTreeWriter::writeScalar(const Scalar& scalar) {
    Record* const record = writeRecordHead(&scalar, "sc");
    if (!record)
        return;
    m_text.append(RecordWriter::dataValueBody(scalar.value())).append("\n)\n");
    record->open = false;
}

void MetaTreeWriter::writePair(const Pair& pair) {
    Record* const record = writeRecordHead(&pair, "pa");
    if (!record)
        return;
    const Limits::NestingGuard level(m_depth);
    writeValue(pair.first());
    writeValue(pair.second());
    close(*record);
}

void MetaTreeWriter::writeCollection(const Collection& collection) {
    // 65355 elements pass, 65356 do not.
    if (collection.size() > MaxCollectionSize)
        throwStdRuntimeError("A collection of more than " + std::to_string(MaxCollectionSize) +
                             " elements does not fit a meta object stream");
    Record* const record = writeRecordHead(&collection, "co\t" + std::to_string(collection.size()));
    if (!record)
        return;
    const Limits::NestingGuard level(m_depth);
    for (const Ref<Value>& element : collection.elements()) {
        // One budget serves all collections of the tree. Null attribute values and null halves of
        // a pair do not draw on it.
        if (!element)
            m_emptyElements.spend();
        writeValue(element);
    }
    close(*record);
}

} // namespace ObjectStreams

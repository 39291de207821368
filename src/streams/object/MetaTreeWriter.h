#pragma once

#include "metaobjects/Attribute.h"
#include "streams/object/RecordWriter.h"

#include <unordered_map>

namespace ObjectStreams {

// Writes one tree as the records of a meta object stream. What a reader could not take apart is refused.
class MetaTreeWriter {
public:
    explicit MetaTreeWriter(RecordWriter& records) : m_records(records) {}

    void writeValue(const Ref<MetaObjects::Value>& value);

private:
    void writeStructure(const MetaObjects::Structure& structure);
    void writeAttribute(const MetaObjects::Attribute& attribute);
    void writeScalar(const MetaObjects::Scalar& scalar);
    void writePair(const MetaObjects::Pair& pair);
    void writeCollection(const MetaObjects::Collection& collection);

    // False when the node has been written before, and the head was therefore a whole reference record.
    bool writeRecordHead(const void* node, const std::string& tagAndFields);

    RecordWriter& m_records;
    std::unordered_map<const void*, std::uint32_t> m_ids;
    unsigned m_depth = 0;
    std::size_t m_emptyElements = 0;
};

} // namespace ObjectStreams

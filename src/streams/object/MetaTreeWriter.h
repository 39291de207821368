#pragma once

#include "metaobjects/Attribute.h"
#include "platform/include/Limits.h"

#include <string>
#include <unordered_map>

namespace ObjectStreams {

// Turns one tree into the records of a meta object stream. What a reader could not take apart is refused.
class MetaTreeWriter {
public:
    // The whole text, made before any of it is written, so that a tree that is refused leaves nothing behind.
    static std::string records(const Ref<MetaObjects::Value>& value);

private:
    void writeValue(const Ref<MetaObjects::Value>& value);
    void writeStructure(const MetaObjects::Structure& structure);
    void writeAttribute(const MetaObjects::Attribute& attribute);
    void writeScalar(const MetaObjects::Scalar& scalar);
    void writePair(const MetaObjects::Pair& pair);
    void writeCollection(const MetaObjects::Collection& collection);

    struct Record {
        std::uint32_t id;
        bool open = true;
    };

    // The new node's record, to be closed; null when the node has been written before, and the head was therefore a
    // whole reference record.
    Record* writeRecordHead(const void* node, std::string_view tagAndFields);
    void close(Record& record);

    std::string m_text;
    std::unordered_map<const void*, Record> m_ids;
    unsigned m_depth = 0;
    Limits::EmptyElementBudget m_emptyElements;
};

} // namespace ObjectStreams

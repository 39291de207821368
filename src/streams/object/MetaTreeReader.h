#pragma once

#include "metaobjects/Attribute.h"
#include "platform/include/Limits.h"
#include "streams/object/RecordReader.h"

#include <map>

namespace ObjectStreams {

// Reads the records of a meta object stream into trees.
//
// A node is registered only when its record is complete, so no tree that is read can hold itself. Registrations
// outlast their tree, and a later record with the same id replaces an earlier one. Because they can keep every tree
// alive, the empty elements are counted over all the trees that the reader reads, not over each one.
class MetaTreeReader {
public:
    // Borrows both.
    MetaTreeReader(RecordReader& records, const std::uint16_t& version) : m_records(records), m_version(version) {}

    // Empty for a null value, at the end of the stream, and where a record closes.
    Ref<MetaObjects::Value> readTree();

private:
    struct RecordHead {
        MetaRecordType type{};
        std::u16string name;     // Of an attribute, or of a data record's type.
        std::int32_t number = 0; // A collection's size, or a data record's state.
        std::string id;
        bool isReference = false;
    };

    // Nothing, and nothing taken, where the enclosing record closes.
    std::optional<RecordHead> readRecordHead();

    Ref<MetaObjects::Value> readValue();
    Ref<MetaObjects::Value> readBody(const RecordHead& head);
    Ref<MetaObjects::Value> readStructure();
    Ref<MetaObjects::Value> readPair();
    Ref<MetaObjects::Value> readCollection(std::uint32_t count);
    Ref<MetaObjects::Value> readDataRecord(const std::u16string& typeName, std::int32_t state);

    RecordReader& m_records;
    const std::uint16_t& m_version;
    std::map<std::string, Ref<MetaObjects::Attribute>> m_attributes;
    std::map<std::string, Ref<MetaObjects::Value>> m_values;
    unsigned m_depth = 0;
    Limits::EmptyElementBudget m_emptyElements;
};

} // namespace ObjectStreams

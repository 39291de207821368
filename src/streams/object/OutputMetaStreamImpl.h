#pragma once

#include "metaobjects/Value.h"
#include "streams/object/NodeCursor.h"
#include "streams/object/OutputStreamImpl.h"

// The meta object stream: an object becomes a structure, its fields attributes and its arrays collections, and the
// tree is written when the outermost object is complete. Every number is carried as a double.
class OutputMetaStreamImpl final : public OutputStreamImpl {
public:
    // Without a stream a finished tree is kept for getRoot, until the next top-level object or the writer goes. It
    // is then let go of, and taken apart as far as no handle outside it holds it.
    explicit OutputMetaStreamImpl(Ref<std::ostream> stream = {}) : OutputStreamImpl(std::move(stream)) {}
    ~OutputMetaStreamImpl() override;

    Ref<MetaObjects::Value> getRoot() const { return m_root; }

    // Writes any tree as one value of the stream.
    void writeValue(const Ref<MetaObjects::Value>& value);

    void writeHeader() override;
    void writeObject(Name name, Ref<const Serializable> object) override;
    void writeClass(const std::string& className, std::uint16_t version) override;

    using OutputStreamImpl::write;
    void write(Name name, const DataValues::DataValue& value) override;
    void write(Name name, const std::u16string& value) override;
    void write(Name name, const std::string& value) override;
    void write(Name name, long double value) override { writeNumber(name, value); }
    void write(Name name, double value) override { writeNumber(name, value); }
    void write(Name name, float value) override { writeNumber(name, value); }
    void write(Name name, std::uint64_t value) override { writeNumber(name, static_cast<std::int64_t>(value)); }
    void write(Name name, std::uint32_t value) override { writeNumber(name, value); }
    void write(Name name, std::uint16_t value) override { writeNumber(name, value); }
    void write(Name name, std::int64_t value) override { writeNumber(name, value); }
    void write(Name name, std::int32_t value) override { writeNumber(name, value); }
    void write(Name name, std::int16_t value) override { writeNumber(name, value); }
    void write(Name name, char value) override { writeNumber(name, static_cast<signed char>(value)); }
    void write(Name name, bool value) override { writeNumber(name, value); }
    void write(const DataValues::DataValue& value) override;

    void arrayBegin(Name name, std::uint32_t count) override;
    void arrayEnd() override;

private:
    void writeNumber(Name name, long double value);
    void addField(Name name, Ref<MetaObjects::Value> node);
    void takeBack(Name name, std::size_t registered, Ref<MetaObjects::Value> structure);
    void forgetObjects();
    void checkInObject() const;
    void flush();
    void dismantleTree();

    Ref<MetaObjects::Value> m_root;
    ObjectStreams::NodeCursor m_fields; // At the structure or collection that takes the next field.
    WrittenObjects<Ref<MetaObjects::Value>> m_objects;
    std::vector<const Serializable*> m_registered; // Those of m_objects, in the order they came.
};

#pragma once

#include "streams/object/InputStreamImpl.h"
#include "streams/object/MetaTreeReader.h"
#include "streams/object/NodeCursor.h"

// Reads the meta object stream: the tree of a top-level object is read whole, and its fields are then served by
// name.
class InputMetaStreamImpl final : public InputStreamImpl {
public:
    // Without a stream it serves the tree given to setRoot.
    explicit InputMetaStreamImpl(Ref<std::istream> stream = {}) : InputStreamImpl(std::move(stream)) {}

    // The next tree of the stream; empty for a null value and at the end.
    Ref<MetaObjects::Value> readMetaValue() { return m_trees.readTree(); }

    // Serves later requests from this structure.
    void setRoot(Ref<MetaObjects::Value> value);

    void readHeader() override;
    void readObject(Name name, Ref<Serializable>& object) override;
    void readClass(std::string& className, std::uint16_t& version) override;
    bool readData(Name name, Ref<Serializable>& value) override;

    using InputStreamImpl::read;
    void read(Name name, std::u16string& value) override { value = getFieldValue(name).asWString(); }
    void read(Name name, std::string& value) override;
    void read(Name name, long double& value) override { value = number(name); }
    void read(Name name, double& value) override { value = number(name); }
    void read(Name name, float& value) override { value = static_cast<float>(number(name)); }
    void read(Name name, std::uint64_t& value) override { value = static_cast<std::uint64_t>(integer(name)); }
    void read(Name name, std::uint32_t& value) override { value = static_cast<std::uint32_t>(integer(name)); }
    void read(Name name, std::uint16_t& value) override { value = static_cast<std::uint16_t>(integer(name)); }
    void read(Name name, std::int64_t& value) override { value = integer(name); }
    void read(Name name, std::int32_t& value) override { value = static_cast<std::int32_t>(integer(name)); }
    void read(Name name, std::int16_t& value) override { value = static_cast<std::int16_t>(integer(name)); }
    void read(Name name, char& value) override { value = static_cast<char>(integer(name)); }
    void read(Name name, bool& value) override { value = number(name) != 0; }

    void arrayBegin(Name name, std::uint32_t& count) override;
    void arrayEnd() override;

private:
    // An object that has been filled, under the address of the attribute or the array element that it came from.
    // That place is kept alive, so that no other can come to lie at its address.
    struct Filled {
        Ref<MetaObjects::Attribute> attribute;
        Ref<MetaObjects::Value> structure;
        Ref<Serializable> object;
    };

    // Empty when the current structure or array has no such field.
    Ref<MetaObjects::Value> findField(Name name) const;
    const DataValues::DataValue& getFieldValue(Name name) const;
    double number(Name name) const { return static_cast<double>(getFieldValue(name).asFloat80()); }
    std::int64_t integer(Name name) const;

    void fillObject(Ref<MetaObjects::Value> structure, Ref<Serializable>& object);
    Ref<Serializable> createBusinessObject() const;

    ObjectStreams::MetaTreeReader m_trees{m_records, m_version};
    ObjectStreams::NodeCursor m_fields; // At the structure or collection that gives the next field.
    std::map<const void*, Filled> m_objects;
};

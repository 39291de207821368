#pragma once

#include "serialization/OutputStream.h"
#include "streams/object/RecordWriter.h"

#include <map>
#include <vector>

// The text object stream: every field is one line, written as it comes, but those of an object once it is whole.
class OutputStreamImpl : public OutputStream {
public:
    explicit OutputStreamImpl(Ref<std::ostream> stream) : m_records(std::move(stream)) {}

    virtual void writeHeader();

    void writeObject(Name name, Ref<const Serializable> object) override;
    void write(Ref<const Serializable> object) final { writeObject({}, std::move(object)); }
    void writeClass(const std::string& className, std::uint16_t version) override;

    void write(Name name, const DataValues::DataValue& value) override;
    void write(Name name, const std::u16string& value) override;
    void write(Name name, const std::string& value) override;
    void write(Name name, long double value) override { writeField("f80", name, static_cast<double>(value)); }
    void write(Name name, double value) override { writeField("f64", name, value); }
    void write(Name name, float value) override { writeField("f32", name, value); }
    void write(Name name, std::uint64_t value) override { writeField("u64", name, value); }
    void write(Name name, std::uint32_t value) override { writeField("u32", name, value); }
    void write(Name name, std::uint16_t value) override { writeField("u16", name, value); }
    void write(Name name, std::int64_t value) override { writeField("i64", name, value); }
    void write(Name name, std::int32_t value) override { writeField("i32", name, value); }
    void write(Name name, std::int16_t value) override { writeField("i16", name, value); }
    void write(Name name, char value) override { writeField("char", name, value); }
    void write(Name name, bool value) override { writeField("bool", name, value); }
    void write(const DataValues::DataValue& value) override {
        m_records.put(ObjectStreams::RecordWriter::dataValueBody(value));
    }

    void arrayBegin(Name name, std::uint32_t count) override;
    void arrayEnd() override { m_records.line(')'); }

protected:
    // The objects written so far, by address, with what stands for each in the stream. Identity is the address, so
    // a written object is kept alive: another could come to lie in its place.
    template <class Node>
    struct Written {
        Ref<const Serializable> object;
        Node node;
    };
    template <class Node>
    using WrittenObjects = std::map<const Serializable*, Written<Node>>;

    ObjectStreams::RecordWriter m_records;
    unsigned m_level = 0; // The objects being written.

private:
    static std::string fieldName(std::u16string_view name);
    static std::string fieldName(std::string bytes);

    template <class... Pieces>
    void writeField(const char* tag, Name name, const Pieces&... value) {
        m_records.line('(', tag, '\t', fieldName(name), '\t', value..., ')');
    }

    WrittenObjects<std::uint32_t> m_objectIds;
    std::vector<const Serializable*> m_registered; // By id, from 1.
};

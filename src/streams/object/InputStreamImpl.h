#pragma once

#include "serialization/InputStream.h"
#include "streams/object/RecordReader.h"

#include <map>

// Reads the text object stream. A field must have the type that is asked for, and the name too unless that is
// empty.
class InputStreamImpl : public InputStream {
public:
    explicit InputStreamImpl(Ref<std::istream> stream) : m_records(std::move(stream)) {}

    virtual void readHeader();

    void readObject(Name name, Ref<Serializable>& object) override;
    Ref<Serializable> read(Name name) final;
    void readClass(std::string& className, std::uint16_t& version) override;
    bool readData(Name name, Ref<Serializable>& value) override;

    void read(Name name, std::u16string& value) override;
    void read(Name name, std::string& value) override;
    void read(Name name, long double& value) override;
    void read(Name name, double& value) override;
    void read(Name name, float& value) override;
    void read(Name name, std::uint64_t& value) override;
    void read(Name name, std::uint32_t& value) override;
    void read(Name name, std::uint16_t& value) override;
    void read(Name name, std::int64_t& value) override;
    void read(Name name, std::int32_t& value) override;
    void read(Name name, std::int16_t& value) override;
    void read(Name name, char& value) override;
    void read(Name name, bool& value) override;
    void read(DataValues::DataValue&) final {}

    void arrayBegin(Name name, std::uint32_t& count) override;
    void arrayEnd() override { m_records.skip(2); }

    bool eof() final { return m_records.eof(); }

protected:
    // Empty when the class is not Serializable.
    static Ref<Serializable> instantiate(const std::string& className);

    ObjectStreams::RecordReader m_records;
    std::uint16_t m_version = 0;
    unsigned m_level = 0; // The objects being read.

private:
    struct FieldHeader {
        std::string tag;
        // As the stream has it: where it is a class name, it need not be UTF-8.
        std::string name;

        bool matches(std::string_view expectedTag, Name expectedName) const;
    };

    // Nothing when no record begins here.
    std::optional<FieldHeader> readFieldHeader();
    FieldHeader mustReadFieldHeader();

    template <class T>
    T readField(std::string_view tag, Name name);

    void resolveReference(std::string id, Ref<Serializable>& object, std::istream::pos_type start);

    std::map<std::string, Ref<Serializable>> m_objectsById;
};

#pragma once

#include "platform/include/Ref.h"
#include "serialization/Serializable.h"

#include <cstdint>
#include <iosfwd>
#include <string>

namespace DataValues {
class DataValue;
}

// Reads what an OutputStream of the same kind wrote. A field that is not as asked for, and a stream that ends
// inside a record, are reported by exceptions.
class InputStream {
public:
    using Name = const std::u16string&;

    virtual ~InputStream() = default;

    // Kind 0 is the text object stream and kind 1 the meta object stream; any other gives an empty handle. The
    // header is read and checked at once. `stream` is never closed.
    static Ref<InputStream> create(Ref<std::istream> stream, int kind);

    // Fills the object that the handle holds, or one of the recorded class when it is empty.
    virtual void readObject(Name name, Ref<Serializable>& object) = 0;
    virtual Ref<Serializable> read(Name name) = 0;

    // The text stream sets `className` to that of the next record; the meta stream selects the record by it.
    virtual void readClass(std::string& className, std::uint16_t& version) = 0;

    // Gives a DataValue, or false when the field is not a data field.
    virtual bool readData(Name name, Ref<Serializable>& value) = 0;

    virtual void read(Name name, std::u16string& value) = 0;
    virtual void read(Name name, std::string& value) = 0;
    virtual void read(Name name, long double& value) = 0;
    virtual void read(Name name, double& value) = 0;
    virtual void read(Name name, float& value) = 0;
    virtual void read(Name name, std::uint64_t& value) = 0;
    virtual void read(Name name, std::uint32_t& value) = 0;
    virtual void read(Name name, std::uint16_t& value) = 0;
    virtual void read(Name name, std::int64_t& value) = 0;
    virtual void read(Name name, std::int32_t& value) = 0;
    virtual void read(Name name, std::int16_t& value) = 0;
    virtual void read(Name name, char& value) = 0;
    virtual void read(Name name, bool& value) = 0;

    // Does nothing: data values come back through readData.
    virtual void read(DataValues::DataValue& value) = 0;

    // In the meta stream the elements are asked for by the names "0", "1", "2" and so on.
    virtual void arrayBegin(Name name, std::uint32_t& count) = 0;
    virtual void arrayEnd() = 0;

    virtual bool eof() = 0;
};

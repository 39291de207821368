#pragma once

#include "platform/include/Ref.h"
#include "serialization/Serializable.h"

#include <cstdint>
#include <iosfwd>
#include <string>

namespace DataValues {
class DataValue;
}

// Writes objects as named, typed fields. What the matching reader could not take apart is refused by an exception,
// and a refused field or object leaves nothing on the stream, nor an object taken for written: what is written
// before and after it reads back. In the meta object stream, an object refused inside another leaves what it had
// written in that one's tree. A standard stream that has failed is reported by an exception too; the object stream
// is of no use after one.
class OutputStream {
public:
    using Name = const std::u16string&;

    virtual ~OutputStream() = default;

    // Kind 0 is the text object stream and kind 1 the meta object stream; any other gives an empty handle. The
    // header is written at once. `stream` is never closed.
    static Ref<OutputStream> create(Ref<std::ostream> stream, int kind);

    // An object that was written before goes out as a reference to it.
    virtual void writeObject(Name name, Ref<const Serializable> object) = 0;
    virtual void write(Ref<const Serializable> object) = 0;

    virtual void writeClass(const std::string& className, std::uint16_t version) = 0;

    virtual void write(Name name, const DataValues::DataValue& value) = 0;
    virtual void write(Name name, const std::u16string& value) = 0;
    virtual void write(Name name, const std::string& value) = 0;
    virtual void write(Name name, long double value) = 0;
    virtual void write(Name name, double value) = 0;
    virtual void write(Name name, float value) = 0;
    virtual void write(Name name, std::uint64_t value) = 0;
    virtual void write(Name name, std::uint32_t value) = 0;
    virtual void write(Name name, std::uint16_t value) = 0;
    virtual void write(Name name, std::int64_t value) = 0;
    virtual void write(Name name, std::int32_t value) = 0;
    virtual void write(Name name, std::int16_t value) = 0;
    virtual void write(Name name, char value) = 0;
    virtual void write(Name name, bool value) = 0;

    // A string literal would be written as a flag.
    void write(Name name, const void* value) = delete;

    // The bare body of a data value, for DataValue::write.
    virtual void write(const DataValues::DataValue& value) = 0;

    virtual void arrayBegin(Name name, std::uint32_t count) = 0;
    virtual void arrayEnd() = 0;
};

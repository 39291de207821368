#pragma once

#include "platform/include/Ref.h"

#include <cstdint>
#include <string>

namespace MetaStream {

// Reads the numbers and strings of a fast meta-stream, in the form that its header names. Reading past the end
// throws FastStreamReadBuffer::ReadPassedEnd.
class FastStreamInput {
public:
    virtual ~FastStreamInput() = default;

    // The input stands behind the length field. Without `copy` the bytes must outlive it.
    static Ref<FastStreamInput> create(const char* buffer, int length, bool copy);

    // For a stream held as a C string, and so for the text form. It ends where its header says, or at its NUL if
    // that comes first.
    static Ref<FastStreamInput> create(const char* buffer, bool copy);

    virtual void read(char& value) = 0;
    virtual void read(std::uint16_t& value) = 0;
    virtual void read(std::uint32_t& value) = 0;
    virtual void read(double& value) = 0;
    virtual void read(std::u16string& value) = 0;
    virtual void read(std::string& value) = 0;
    virtual std::uint32_t read(void* buffer, std::uint32_t n) = 0;

    virtual bool atEnd() const = 0;
    virtual char peek() const = 0;
    virtual std::uint32_t position() const = 0;
    virtual std::uint32_t size() const = 0;

    // A target at or past the end makes `skip` do nothing, and `seek` throw.
    virtual void skip(std::int32_t n) = 0;
    virtual void seek(std::uint32_t position) = 0;
};

} // namespace MetaStream

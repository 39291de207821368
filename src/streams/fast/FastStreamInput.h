#pragma once

#include "platform/include/Ref.h"
#include "streams/fast/FastStreamReadBuffer.h"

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

    virtual void read(std::uint16_t& value) = 0;
    virtual void read(std::uint32_t& value) = 0;
    virtual void read(double& value) = 0;
    virtual void read(std::u16string& value) = 0;
    virtual void read(std::string& value) = 0;

    // Plain bytes are the same in both forms.
    void read(char& value) { value = *m_buffer.getPointer(1); }

    std::uint32_t read(void* buffer, std::uint32_t n) {
        PRECONDITION(buffer);
        m_buffer.read(buffer, n);
        return n;
    }

    bool atEnd() const { return m_buffer.atEnd(); }
    char peek() const { return m_buffer.peek(); }
    std::uint32_t position() const { return m_buffer.position(); }
    std::uint32_t size() const { return m_buffer.size(); }

    // A target at or past the end makes `skip` do nothing, and `seek` throw.
    void skip(std::int32_t n) { m_buffer.seek(position() + n); }
    void seek(std::uint32_t position) {
        ASSERTION_AS("(position>=0) && (position<size())", m_buffer.seek(position));
    }

protected:
    FastStreamInput(const char* data, std::uint32_t size, bool copy) : m_buffer(data, size, copy) {}

    FastStreamReadBuffer m_buffer;
};

} // namespace MetaStream

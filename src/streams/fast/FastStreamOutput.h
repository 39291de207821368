#pragma once

#include "platform/include/Ref.h"
#include "streams/fast/FastStreamWriteBuffer.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace MetaStream {

// Writes the numbers and strings of a fast meta-stream, behind the first twelve bytes of its header.
class FastStreamOutput {
public:
    virtual ~FastStreamOutput() = default;

    // The kind "Text" gives the text form, any other the binary form.
    static Ref<FastStreamOutput> create(const std::u16string& kind, unsigned initialSize, unsigned increment);

    virtual void write(std::uint16_t value) = 0;
    virtual void write(std::uint32_t value) = 0;
    virtual void write(double value) = 0;

    // A string of more than 65535 stored units throws std::logic_error, and nothing is written.
    virtual void write(std::u16string_view value) = 0;
    virtual void write(std::string_view value) = 0;

    // Plain bytes are the same in both forms.
    void write(char value) { *m_buffer.advance(1) = value; }

    std::uint32_t write(const void* data, std::uint32_t n) {
        m_buffer.write(data, n);
        return n;
    }

    // Including the header, but not the NUL that follows the text form.
    std::uint32_t size() const { return m_buffer.position(); }

    // Completes the header and gives the stream, which is valid until the next write.
    virtual const char* data() = 0;

protected:
    FastStreamOutput(unsigned initialSize, unsigned increment) : m_buffer(initialSize, increment) {}

    FastStreamWriteBuffer m_buffer;
};

} // namespace MetaStream

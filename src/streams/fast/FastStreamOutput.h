#pragma once

#include "platform/include/Checks.h"
#include "platform/include/Ref.h"
#include "streams/fast/FastStreamWriteBuffer.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace MetaStream {

// Writes the numbers and strings of a fast meta-stream, behind the first twelve bytes of its header.
//
// A writer makes several of these calls for every node of a tree, so the form is a flag rather than a class of its
// own: a binary number is then a copy that the compiler can put in place.
class FastStreamOutput {
public:
    // The kind "Text" gives the text form, any other the binary form.
    static Ref<FastStreamOutput> create(const std::u16string& kind, unsigned initialSize, unsigned increment);

    FastStreamOutput(bool isText, unsigned initialSize, unsigned increment);

    void write(std::uint16_t value) {
        if (m_isText)
            writeHex(value, 4);
        else
            m_buffer.write(&value, sizeof value);
    }

    void write(std::uint32_t value) {
        if (m_isText)
            writeHex(value, 8);
        else
            m_buffer.write(&value, sizeof value);
    }

    void write(double value) {
        if (m_isText)
            writeHexWords(value);
        else
            m_buffer.write(&value, sizeof value);
    }

    // A string of more than 65535 stored units throws std::logic_error, and nothing is written.
    void write(std::u16string_view value) {
        if (m_isText)
            writeUtf8(value);
        else
            writeString(value);
    }
    void write(std::string_view value) { writeString(value); }

    // Plain bytes are the same in both forms.
    void write(char value) { *m_buffer.advance(1) = value; }

    std::uint32_t write(const void* data, std::uint32_t n) {
        m_buffer.write(data, n);
        return n;
    }

    bool isText() const { return m_isText; }

    // Including the header, but not the NUL that follows the text form.
    std::uint32_t size() const { return m_buffer.position(); }

    // Takes back what was written after the first `size` bytes.
    void truncate(std::uint32_t size) { m_buffer.seek(size); }

    // Completes the header and gives the stream, which is valid until the next write.
    const char* data();

private:
    template <class Char>
    void writeString(std::basic_string_view<Char> text) {
        const std::size_t size = text.size();
        PRECONDITION(size<=0xffff);
        write(static_cast<std::uint16_t>(size));
        m_buffer.write(text.data(), static_cast<std::uint32_t>(size * sizeof(Char)));
    }

    void writeHex(std::uint32_t value, std::uint32_t digits);
    void writeHexWords(double value);
    void writeUtf8(std::u16string_view text);

    FastStreamWriteBuffer m_buffer;
    const bool m_isText;
};

} // namespace MetaStream

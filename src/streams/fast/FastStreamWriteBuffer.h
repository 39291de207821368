#pragma once

#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace MetaStream {

// A run of bytes that grows in steps of a fixed size, and a write position.
class FastStreamWriteBuffer {
public:
    struct Error : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    struct MemoryFailure : Error {
        using Error::Error;
    };

    // With an increment of 0 it grows by just what is needed.
    FastStreamWriteBuffer(std::uint32_t initialSize, std::uint32_t increment);
    FastStreamWriteBuffer(const FastStreamWriteBuffer& other);
    FastStreamWriteBuffer& operator=(FastStreamWriteBuffer other) noexcept;
    ~FastStreamWriteBuffer();

    char* data() const { return m_data; }
    std::uint32_t position() const { return m_pos; }
    std::uint32_t capacity() const { return m_size; }

    // Throws MemoryFailure, and changes nothing, when the buffer cannot grow.
    void write(const void* p, std::uint32_t n) {
        if (n != 0)
            std::memcpy(advance(n), p, n);
    }

    // The place for the next n bytes, which the caller must fill.
    char* advance(std::uint32_t n) {
        if (n > m_size - m_pos) [[unlikely]]
            grow(n);
        m_pos += n;
        return m_data + (m_pos - n);
    }

    void seek(std::uint32_t pos);

    // Moves back by n, if there are that many. The bytes stay.
    void unwrite(std::uint32_t n);

private:
    void grow(std::uint32_t n);
    void reallocate(std::uint64_t capacity);

    char* m_data = nullptr;
    std::uint32_t m_pos = 0;
    std::uint32_t m_size;
    std::uint32_t m_increment;
};

} // namespace MetaStream

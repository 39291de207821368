#pragma once

#include "platform/include/AutoArray.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace MetaStream {

// A fixed run of bytes and a read position.
class FastStreamReadBuffer {
public:
    struct Error : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    struct MemoryFailure : Error {
        using Error::Error;
    };
    struct ReadPassedEnd : Error {
        using Error::Error;
    };

    // Without `copy` the bytes are borrowed and must outlive the buffer. A copy of a buffer always owns its bytes.
    FastStreamReadBuffer(const char* data, std::uint32_t size, bool copy);
    FastStreamReadBuffer(const FastStreamReadBuffer& other);
    FastStreamReadBuffer& operator=(const FastStreamReadBuffer& other);

    std::uint32_t size() const { return m_size; }
    std::uint32_t position() const { return m_pos; }
    bool atEnd() const { return m_pos >= m_size; }

    // 0 at the end.
    char peek() const { return atEnd() ? '\0' : m_data[m_pos]; }

    // False, without moving, for a position at or past the end.
    bool seek(std::uint32_t pos);

    // Both advance by n, or throw ReadPassedEnd and stay.
    const char* getPointer(std::uint32_t n) {
        if (n > m_size - m_pos) [[unlikely]]
            throwReadPassedEnd(n);
        m_pos += n;
        return m_data + (m_pos - n);
    }

    void read(void* dst, std::uint32_t n) {
        if (dst && n != 0)
            std::memcpy(dst, getPointer(n), n);
    }

private:
    void own(const char* data, std::uint32_t size);
    [[noreturn]] void throwReadPassedEnd(std::uint32_t n) const;

    AutoArray<char> m_copy{0};
    const char* m_data;
    std::uint32_t m_size;
    std::uint32_t m_pos = 0;
};

} // namespace MetaStream

/*
 * Keeps a read position over bytes that are either borrowed from the caller or held in m_copy;
 * m_data points to whichever it is.
 */
#include "streams/fast/FastStreamReadBuffer.h"

#include "platform/include/ErrorMsg.h"

#include <algorithm>

namespace MetaStream {

FastStreamReadBuffer::FastStreamReadBuffer(const char* data, std::uint32_t size, bool copy)
    : m_data(data), m_size(size) {
    if (copy)
        own(data, size);
}

// A copy owns its bytes even if the other buffer borrowed them, so it does not depend on their
// lifetime.
FastStreamReadBuffer::FastStreamReadBuffer(const FastStreamReadBuffer& other)
    : FastStreamReadBuffer(other.m_data, other.m_size, true) {
    m_pos = other.m_pos;
}

FastStreamReadBuffer& FastStreamReadBuffer::operator=(const FastStreamReadBuffer& other) {
    if (this != &other) {
        own(other.m_data, other.m_size);
        m_pos = other.m_pos;
    }
    return *this;
}

bool FastStreamReadBuffer::seek(std::uint32_t pos) {
    // The end itself is refused: in ten bytes 9 is the last target, and an empty buffer refuses
    // even 0. The position then stays as it was.
    if (pos >= m_size)
        return false;
    m_pos = pos;
    return true;
}

void FastStreamReadBuffer::own(const char* data, std::uint32_t size) {
    try {
        AutoArray<char> copy(size);
        std::copy_n(data, size, copy.data());
        // Replaced only once the new copy is complete, so a failed allocation leaves the old bytes
        // in place.
        m_copy = std::move(copy);
    } catch (const std::bad_alloc&) {
        throwTyped<MemoryFailure>("MemoryFailure",
                                  "Failed to create a copy of the buffer " + std::to_string(size) + " bytes large");
    }
    m_data = m_copy.data();
    m_size = size;
}

void FastStreamReadBuffer::throwReadPassedEnd(std::uint32_t n) const {
    throwTyped<ReadPassedEnd>("ReadPassedEnd", "Attempted to read " + std::to_string(n) + " bytes from position " +
                                                   std::to_string(m_pos) +
                                                   " where the FastStreamReadBuffer is only " +
                                                   std::to_string(m_size) + " bytes big");
}

} // namespace MetaStream

/*
 * Keeps the bytes in one realloc'd block whose size is the capacity. Writes call grow when the
 * room behind the position is too small, and grow rounds the shortfall up to whole steps for
 * reallocate. Growth may move the block, so pointers taken earlier from data() or advance() then
 * go stale.
 */
#include "streams/fast/FastStreamWriteBuffer.h"

#include "platform/include/Checks.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace MetaStream {

FastStreamWriteBuffer::FastStreamWriteBuffer(std::uint32_t initialSize, std::uint32_t increment)
    : m_size(initialSize), m_increment(increment) {
    reallocate(initialSize);
}

FastStreamWriteBuffer::FastStreamWriteBuffer(const FastStreamWriteBuffer& other)
    : FastStreamWriteBuffer(other.m_size, other.m_increment) {
    // The whole capacity is copied, as seek may have moved the position back over bytes still
    // wanted.
    std::memcpy(m_data, other.m_data, m_size);
    m_pos = other.m_pos;
}

FastStreamWriteBuffer& FastStreamWriteBuffer::operator=(FastStreamWriteBuffer other) noexcept {
    // The old block leaves with the parameter, whose destructor frees it.
    std::swap(m_data, other.m_data);
    m_pos = other.m_pos;
    m_size = other.m_size;
    m_increment = other.m_increment;
    return *this;
}

FastStreamWriteBuffer::~FastStreamWriteBuffer() {
    std::free(m_data);
}

void FastStreamWriteBuffer::seek(std::uint32_t pos) {
    PRECONDITION(pos<=m_size);
    m_pos = pos;
}

void FastStreamWriteBuffer::unwrite(std::uint32_t n) {
    if (n <= m_pos)
        m_pos -= n;
}

void FastStreamWriteBuffer::grow(std::uint32_t n) {
    // Callers come here when n exceeds the room, so this cannot go below zero. With capacity 100,
    // position 90, n 30 and increment 16, 20 bytes are lacking, which makes two steps and a
    // capacity of 132.
    const std::uint64_t lacking = n - (m_size - m_pos);
    const std::uint64_t step = std::max<std::uint32_t>(m_increment, 1);
    reallocate(m_size + (lacking + step - 1) / step * step);
}

// realloc can extend a block where it lies, which keeps growth in fixed steps from being quadratic.
void FastStreamWriteBuffer::reallocate(std::uint64_t capacity) {
    // A failed realloc leaves the old block valid, so the members change only after the check.
    void* storage =
        std::in_range<std::uint32_t>(capacity) ? std::realloc(m_data, std::max<std::size_t>(capacity, 1)) : nullptr;
    if (!storage)
        throwTyped<MemoryFailure>("MemoryFailure", "Failed to increase stream buffer size from " +
                                                       std::to_string(m_size) + " to " + std::to_string(capacity) +
                                                       " bytes");
    m_data = static_cast<char*>(storage);
    m_size = static_cast<std::uint32_t>(capacity);
}

} // namespace MetaStream

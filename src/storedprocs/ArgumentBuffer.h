#pragma once

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>
#include <string_view>

namespace StoredProcs {

// The bytes of a text argument, always followed by a NUL, with room for the driver to write more.
//
// A parameter may declare 2 GiB. calloc takes such a block from the system without touching it, so only the pages
// that are used cost anything.
class ArgumentBuffer {
public:
    explicit ArgumentBuffer(std::string_view content, std::size_t capacity = 0)
        : m_capacity(std::max(capacity, content.size())), m_size(content.size()),
          m_bytes(static_cast<char*>(std::calloc(m_capacity + 1, 1))) {
        if (!m_bytes)
            throw std::bad_alloc();
        content.copy(data(), m_size);
    }

    // A copy has no spare room.
    ArgumentBuffer(const ArgumentBuffer& other) : ArgumentBuffer(other.content()) {}
    ArgumentBuffer(ArgumentBuffer&&) = default;
    ArgumentBuffer& operator=(ArgumentBuffer&&) = default;

    char* data() const { return m_bytes.get(); }
    std::size_t capacity() const { return m_capacity; }
    std::string_view content() const { return {data(), m_size}; }

    // Up to the capacity.
    void setSize(std::size_t size) {
        m_size = size;
        data()[size] = '\0';
    }

private:
    struct Free {
        void operator()(char* bytes) const { std::free(bytes); }
    };

    std::size_t m_capacity;
    std::size_t m_size;
    std::unique_ptr<char, Free> m_bytes;
};

} // namespace StoredProcs

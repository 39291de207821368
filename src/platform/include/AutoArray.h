#pragma once

#include <cstdint>
#include <memory>

// Owns an array of characters, which starts uninitialised. With a count of 0 there is none.
template <class T>
class AutoArray {
public:
    explicit AutoArray(std::uint32_t count) : m_count(count), m_data(count != 0 ? new T[count] : nullptr) {}

    std::uint32_t count() const { return m_count; }
    T* data() const { return m_data.get(); }

private:
    std::uint32_t m_count;
    std::unique_ptr<T[]> m_data;
};

#pragma once

#include "platform/include/Ref.h"

#include <cstdint>
#include <map>
#include <vector>

namespace MetaStream {

// The objects of one read, by their ids.
//
// This library counts ids from 1, and those go into an array. Other writers use addresses, and an attacker whatever
// hurts most: those go into an ordered map, whose cost no choice of ids can raise.
template <class T>
class IdTable {
public:
    // The array holds the ids below `denseLimit`, which therefore bounds its size.
    explicit IdTable(std::uint32_t denseLimit) : m_denseLimit(denseLimit) {}

    // Null for an unknown id.
    const Ref<T>* find(std::uint32_t id) const {
        if (id < m_denseLimit)
            return id < m_dense.size() && m_dense[id] ? &m_dense[id] : nullptr;
        const auto found = m_sparse.find(id);
        return found != m_sparse.end() ? &found->second : nullptr;
    }

    void put(std::uint32_t id, Ref<T> object) {
        if (id >= m_denseLimit) {
            m_sparse[id] = std::move(object);
            return;
        }
        if (id >= m_dense.size())
            m_dense.resize(std::min<std::size_t>(2 * std::size_t{id} + 1, m_denseLimit));
        m_dense[id] = std::move(object);
    }

    void clear() {
        m_dense.clear();
        m_sparse.clear();
    }

private:
    std::uint32_t m_denseLimit;
    std::vector<Ref<T>> m_dense;
    std::map<std::uint32_t, Ref<T>> m_sparse;
};

} // namespace MetaStream

/*
 * Adapts a container's own iterators to the RealIterator interface, with two factory functions
 * that wrap the result in an Iterator<T>. Only positions are held, not the container, so it must
 * outlive the iterator and must not change in a way that invalidates them.
 */
#pragma once

#include "platform/include/Iterator.h"

#include <utility>

// Walks a standard container.
template <class T, class Container>
class STLIterator final : public RealIterator<T> {
public:
    explicit STLIterator(Container& container)
        : m_iter(container.begin()), m_begin(m_iter), m_end(container.end()) {}

    const STLIterator& operator++() override {
        PRECONDITION(m_iter != m_end);
        ++m_iter;
        return *this;
    }

    const STLIterator& operator--() override {
        // The end is a valid start: with three elements, one step back from it reaches the third.
        PRECONDITION(m_iter != m_begin);
        --m_iter;
        return *this;
    }

    T operator*() const override {
        PRECONDITION(*this);
        return *m_iter;
    }

    explicit operator bool() const override { return m_iter != m_end; }
    int Managed_bool_workaround() const override { return *this ? 1 : 0; }
    STLIterator* clone() const override { return new STLIterator(*this); }

private:
    using Position = decltype(std::declval<Container&>().begin());

    // Must stay declared before m_begin, which the constructor initialises from it.
    Position m_iter;
    Position m_begin;
    Position m_end;
};

template <class T, class Container>
using Const_STLIterator = STLIterator<T, const Container>;

template <class Container, class T = typename Container::value_type>
Iterator<T> makeIterator(Container& container) {
    return Iterator<T>(STLIterator<T, Container>(container));
}

template <class Container, class T = typename Container::value_type>
Iterator<T> makeConstIterator(const Container& container) {
    return Iterator<T>(Const_STLIterator<T, Container>(container));
}

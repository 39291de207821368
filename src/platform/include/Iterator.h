#pragma once

#include "platform/include/Checks.h"

#include <memory>

// A position among elements of type T, whatever container holds them.
template <class T>
class RealIterator {
public:
    virtual ~RealIterator() = default;

    virtual const RealIterator& operator++() = 0;
    virtual const RealIterator& operator--() = 0;

    // True until the end is reached.
    virtual explicit operator bool() const = 0;
    virtual int Managed_bool_workaround() const = 0;

    virtual T operator*() const = 0;

    // The caller owns the copy.
    virtual RealIterator* clone() const = 0;
};

// Owns a RealIterator; copies advance independently. The container must outlive it.
template <class T>
class Iterator {
public:
    explicit Iterator(const RealIterator<T>& real) : m_realIter(real.clone()) {}
    Iterator(const Iterator& other) : Iterator(*other.m_realIter) {}
    Iterator& operator=(const Iterator&) = delete;

    Iterator operator++() {
        ++valid();
        return *this;
    }

    Iterator operator++(int) {
        Iterator before(*this);
        ++valid();
        return before;
    }

    T operator*() const { return *valid(); }
    explicit operator bool() const { return static_cast<bool>(*m_realIter); }
    int Managed_bool_workaround() const { return m_realIter->Managed_bool_workaround(); }

private:
    RealIterator<T>& valid() const {
        PRECONDITION(*m_realIter);
        return *m_realIter;
    }

    const std::unique_ptr<RealIterator<T>> m_realIter;
};

#pragma once

#include "platform/include/Checks.h"

#include <cstdint>
#include <new>
#include <utility>

// The half of Ref<T> that counts a family of handles. It knows nothing of the object they share.
class BasicRef {
public:
    explicit BasicRef(bool disposable) : m_ref(disposable ? newRecord(true) : nullptr) {
        POSTCONDITION(count() == 1 && mustDispose() == disposable);
    }

    BasicRef(const BasicRef& other) : m_ref(other.join()) {
        POSTCONDITION(count() == other.count() && mustDispose() == other.mustDispose());
    }

    BasicRef(BasicRef&& other) noexcept : m_ref(std::exchange(other.m_ref, nullptr)) {}

    BasicRef& operator=(const BasicRef& other) {
        if (this != &other) {
            BasicRef joined(other);
            swap(joined);
            POSTCONDITION(count() == other.count() && mustDispose() == other.mustDispose());
        }
        return *this;
    }

    BasicRef& operator=(BasicRef&& other) noexcept {
        BasicRef taken(std::move(other));
        swap(taken);
        return *this;
    }

    ~BasicRef() {
        if (m_ref && --m_ref->count == 0)
            freeRecord(m_ref);
    }

    unsigned count() const { return m_ref ? m_ref->count : 1; }
    bool mustDispose() const { return m_ref && m_ref->mustDispose; }

protected:
    struct Reference {
        std::uint32_t count;
        bool mustDispose;
        bool holdsObject; // The object lies in the same allocation, behind this record.
    };

    // A size above the record's own leaves room for the object.
    static Reference* newRecord(bool disposable, std::size_t size = sizeof(Reference));

    explicit BasicRef(Reference* record) noexcept : m_ref(record) {}

    void swap(BasicRef& other) noexcept { std::swap(m_ref, other.m_ref); }
    bool recordHoldsObject() const { return m_ref->holdsObject; }

private:
    static void freeRecord(Reference* record) noexcept;

    Reference* join() const {
        if (!m_ref) [[unlikely]]
            m_ref = newRecord(false);
        ++m_ref->count;
        return m_ref;
    }

    // Null for a lone handle that disposes of nothing, so that empty handles cost no allocation until copied.
    mutable Reference* m_ref;
};

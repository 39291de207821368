#pragma once

#include "platform/include/BasicRef.h"

#include <algorithm>
#include <cstddef>
#include <type_traits>

// Shares one object among a family of handles. The last one to let go deletes it, if the family is disposable.
// The count is not atomic: a family is used by one thread at a time.
template <class T>
class Ref : public BasicRef {
public:
    Ref() : BasicRef(false) { POSTCONDITION(count() == 1 && data() == 0); }

    Ref(T* obj, bool disposable) : BasicRef(disposable), m_data(obj) {
        POSTCONDITION(count() == 1 && data() == obj);
    }

    Ref(const Ref&) = default;
    Ref(Ref&& other) noexcept : BasicRef(std::move(other)), m_data(std::exchange(other.m_data, nullptr)) {}

    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(Ref<U> other) noexcept : BasicRef(std::move(other)), m_data(std::exchange(other.m_data, nullptr)) {}

    ~Ref() { disposeIfLast(); }

    // A disposable T and its record in one allocation.
    template <class... Arguments>
    static Ref make(Arguments&&... arguments) {
        static_assert(alignof(T) <= alignof(std::max_align_t));
        constexpr std::size_t Offset = std::max(sizeof(Reference), alignof(T));
        Reference* record = newRecord(true, Offset + sizeof(T));
        Ref result(record);
        result.m_data =
            new (reinterpret_cast<std::byte*>(record) + Offset) T(std::forward<Arguments>(arguments)...);
        return result;
    }

    // The old object is released last, so `other` may live inside it; the check comes while `other` still lives.
    Ref& operator=(const Ref& other) {
        if (this != &other) {
            Ref joined(other);
            trade(joined);
            POSTCONDITION(data() == other.data() && mustDispose() == other.mustDispose());
        }
        return *this;
    }

    Ref& operator=(Ref&& other) noexcept {
        Ref taken(std::move(other));
        trade(taken);
        return *this;
    }

    Ref& operator=(T* toAdopt) {
        *this = Ref(toAdopt, true);
        return *this;
    }

    // Joins other's family if its object is a T. If not, the handle only gives up an object that it alone owns.
    template <class U>
    void operator=(const Ref<U>& other) { // NOLINT(misc-unconventional-assign-operator)
        if (T* object = dynamic_cast<T*>(other.data()))
            *this = Ref(other, object);
        else
            disposeIfLast();
    }

    T* operator->() const {
        PRECONDITION(data() != 0);
        return m_data;
    }

    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return m_data != nullptr; }
    T* data() const { return m_data; }

private:
    template <class>
    friend class Ref;

    explicit Ref(Reference* record) noexcept : BasicRef(record) {}
    Ref(const BasicRef& family, T* object) : BasicRef(family), m_data(object) {}

    void trade(Ref& other) noexcept {
        swap(other);
        std::swap(m_data, other.m_data);
    }

    void disposeIfLast() noexcept {
        if (!m_data || count() != 1 || !mustDispose())
            return;
        T* object = std::exchange(m_data, nullptr);
        if (recordHoldsObject())
            object->~T();
        else
            deleteAdopted(object);
    }

    // Out of line, or the compiler warns of deleting an object that `make` has placed behind its record.
    [[gnu::noinline]] static void deleteAdopted(T* object) { delete object; }

    T* m_data = nullptr;
};

template <class T, class... Arguments>
Ref<T> makeRef(Arguments&&... arguments) {
    return Ref<T>::make(std::forward<Arguments>(arguments)...);
}

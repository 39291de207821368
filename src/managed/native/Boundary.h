#pragma once

#include "platform/include/Ref.h"

#include <cstdint>
#include <mutex>
#include <string>

// What all entry points share. They are private to Ravelin.dll, whose NativeMethods.cs mirrors them. Strings come
// in as NUL-terminated UTF-16, and flags travel as int.
#define RAVELIN_ENTRY extern "C" [[gnu::visibility("default")]]

namespace Boundary {

enum class Status : std::int32_t { Ok, RuntimeError, OtherError };

// A string on its way out. It belongs to the calling thread and is valid until that thread's next call.
struct Text {
    const char16_t* data;
    std::int32_t length;
};

Text lend(std::u16string text);

// Up to its first NUL, as most results are given.
Text lendUpToNul(std::u16string text);

// A character that the ANSI code page lacks becomes a question mark.
std::string toAnsi(std::u16string_view text);

// What a SafeHandle owns.
struct Held {
    virtual ~Held() = default;
};

template <class T>
struct HeldRef final : Held {
    explicit HeldRef(Ref<T> ref) : ref(std::move(ref)) {}

    const Ref<T> ref;
};

// The library serves one thread at a time, and the runtime's finaliser thread releases handles whenever it likes.
inline constinit std::mutex s_lock;

// Keeps the message of the exception in flight for ravelin_last_error.
Status translateException() noexcept;

template <class Work>
Status guarded(Work work) noexcept {
    const std::lock_guard lock(s_lock);
    try {
        work();
        return Status::Ok;
    } catch (...) {
        return translateException();
    }
}

} // namespace Boundary

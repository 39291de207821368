#include "support/Memory.h"

#include <new>

#include <dlfcn.h>

thread_local std::size_t failingFrom = SIZE_MAX;

// So that a test can run short of memory. It stands in front of the usual one for the whole test program.
void* operator new(std::size_t size) {
    static const auto usual = reinterpret_cast<void* (*)(std::size_t)>(dlsym(RTLD_NEXT, "_Znwm"));
    if (size >= failingFrom)
        throw std::bad_alloc();
    return usual(size);
}

#pragma once

#include <cstddef>
#include <cstdint>

// Allocations of at least this many bytes fail, on this thread. The test program's operator new (Memory.cpp) looks.
extern thread_local std::size_t failingFrom;

// As on a machine without the memory: while one lives, every allocation of `size` bytes or more fails.
struct ShortOfMemory {
    explicit ShortOfMemory(std::size_t size) { failingFrom = size; }
    ~ShortOfMemory() { failingFrom = SIZE_MAX; }
};

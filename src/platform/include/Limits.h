#pragma once

#include "platform/include/ErrorMsg.h"

#include <cstddef>

// How far input may push the library. Passing a limit is an ordinary std::runtime_error.
namespace Limits {

// Structures, collections, pairs or objects inside one another. Prevents a stack overflow, and ends the walk of a
// tree that holds itself.
inline constexpr unsigned MaxNesting = 1000;

// Empty collection elements made by one stored path, one read, one collection of responses, or one meta object
// stream reader over its life. Prevents a few bytes from claiming gigabytes.
inline constexpr std::size_t MaxEmptyElements = std::size_t{1} << 24;

// What one walk that goes to a node once for every path to it (a clone, an XML document, a NoRef stream, dump,
// copyLeaves, the copies and the combinations of wildcards of one transmute) produces again because the tree holds
// a node in more than one place. It is refused once it passes both the floor and the factor times what the walk
// produced elsewhere: so a tree that shares nothing is never refused, and a few bytes of shared nodes make at most
// 128 MiB, or 100 times the rest. Prevents a few kilobytes from claiming gigabytes as a copy, a document or a
// stream. Counted in bytes: a document's and a stream's as written, escapes and indentation included; 4 for each
// wide character of a dump; 2 for each character of the paths that copyLeaves and the wildcards of a transmute
// build, and of the names and texts that a copy makes, and 32 for each node that it makes, an empty place included.
inline constexpr std::size_t RepeatedOutputFloor = std::size_t{1} << 27;
inline constexpr std::size_t RepeatedOutputFactor = 100;

// Bytes that one envelope expands to. Prevents a small file from filling the memory.
inline constexpr std::size_t MaxExpandedBytes = std::size_t{1} << 30;

// Registry keys inside one another are bounded by Host::RegistryKey::MaxDepth, 512 as on Windows, which prevents a
// stack overflow in every walk of the keys. It lives in host/, which cannot include this header.

inline void checkNesting(std::size_t levels, SourceLine where = SourceLine()) {
    if (levels > MaxNesting) [[unlikely]]
        throwStdRuntimeError("Nested deeper than " + std::to_string(MaxNesting) + " levels", where);
}

inline void checkEmptyElements(std::size_t count, SourceLine where = SourceLine()) {
    if (count > MaxEmptyElements) [[unlikely]]
        throwStdRuntimeError("More than " + std::to_string(MaxEmptyElements) + " empty collection elements", where);
}

// `repeated` is what sharing made the walk produce again, `rest` all the other.
inline void checkRepeatedOutput(std::size_t repeated, std::size_t rest, SourceLine where = SourceLine()) {
    if (repeated > RepeatedOutputFloor && repeated / RepeatedOutputFactor > rest) [[unlikely]]
        throwStdRuntimeError("Shared nodes repeat more than " + std::to_string(RepeatedOutputFloor) +
                                 " bytes, over " + std::to_string(RepeatedOutputFactor) + " times the rest",
                             where);
}

// Counts one level of a recursive walk for as long as it lives.
class NestingGuard {
public:
    explicit NestingGuard(unsigned& depth, SourceLine where = SourceLine()) : m_depth(depth) {
        checkNesting(depth + 1, where);
        ++m_depth;
    }
    NestingGuard(const NestingGuard&) = delete;
    ~NestingGuard() { --m_depth; }

private:
    unsigned& m_depth;
};

// Counts the empty collection elements of one stored path, one read, one collection or one reader's life against
// MaxEmptyElements.
class EmptyElementBudget {
public:
    // Throws as checkEmptyElements once the count passes the limit.
    void spend(std::size_t count = 1, SourceLine where = SourceLine()) {
        m_spent += count;
        checkEmptyElements(m_spent, where);
    }

    // False, and nothing counted, where the count would pass the limit.
    bool trySpend(std::size_t count) {
        if (m_spent + count > MaxEmptyElements)
            return false;
        m_spent += count;
        return true;
    }

private:
    std::size_t m_spent = 0;
};

} // namespace Limits

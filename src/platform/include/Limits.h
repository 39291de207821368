#pragma once

#include "platform/include/ErrorMsg.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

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
// The rest counts nothing of what no byte of the tree spells out, however much of it a walk makes: places that hold
// no node, a dump's indentation, the whole path at which copyLeaves stores each leaf. Else a few kilobytes of empty
// places or of deep lines would let sharing repeat gigabytes.
inline constexpr std::size_t RepeatedOutputFloor = std::size_t{1} << 27;
inline constexpr std::size_t RepeatedOutputFactor = 100;

// UTF-16 units of attribute names that one read of a fast meta-stream copies for references to attributes that it
// has read before. Prevents a name of 65,535 characters, referred to again in a few bytes each time, from claiming
// gigabytes: the copies of one read stay within 32 MiB.
inline constexpr std::size_t MaxCopiedNameUnits = std::size_t{1} << 24;

// Nodes that one read of an XML document makes, or the reads of one collection of responses together: structures,
// collections, pairs and scalars, while the empty elements of a collection count against MaxEmptyElements. Past
// MaxNodesMade a read may make NodesMadePerSourceByte for each byte of what it was read from: a compressed
// document's envelope up to the end of its zlib stream, decrypted, or else its XML. Prevents a compressed document
// of kilobytes, or a few entities, from building gigabytes of tree at about 120 bytes a node; a refused read gives
// no tree. XML as it stands needs four bytes or more for a node, so a document that is stored as its XML is never
// refused. A compressed one makes far fewer than 16 nodes a byte unless it repeats one element almost alone, as the
// same two fields in each row do (20 a byte), and the floor lets a million of those rows through; the bomb of
// 146 KB that this stops makes 114 a byte and is refused at about 660 MB.
inline constexpr std::size_t MaxNodesMade = std::size_t{1} << 22;
inline constexpr std::size_t NodesMadePerSourceByte = 16;

// Bytes that one envelope expands to. Prevents a small file from filling the memory.
inline constexpr std::size_t MaxExpandedBytes = std::size_t{1} << 30;

// Bytes of one document file, by the size that the system gives for it and by what its reads give, before it is
// decrypted or expanded: at most what one envelope may expand to, so that its XML is within that limit however it
// is stored. Prevents a sparse file, which takes nothing on disk, from claiming gigabytes of memory; a larger one
// is refused before anything is read.
inline constexpr std::size_t MaxDocumentBytes = MaxExpandedBytes;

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

inline void checkCopiedNameUnits(std::size_t count, SourceLine where = SourceLine()) {
    if (count > MaxCopiedNameUnits) [[unlikely]]
        throwStdRuntimeError("More than " + std::to_string(MaxCopiedNameUnits) +
                                 " characters of names copied for references to attributes",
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

// Counts the nodes of one read, or of the reads of one collection of documents, against MaxNodesMade, or
// NodesMadePerSourceByte for each byte of their sources, whichever allows more.
class NodeBudget {
public:
    NodeBudget() = default;
    explicit NodeBudget(std::size_t sourceBytes) { addSource(sourceBytes); }

    // Allows what one more source of `bytes` may make.
    void addSource(std::size_t bytes) {
        ++m_sources;
        m_sourceBytes = bytes < SIZE_MAX - m_sourceBytes ? m_sourceBytes + bytes : SIZE_MAX;
        m_allowed = std::max(MaxNodesMade, m_sourceBytes < SIZE_MAX / NodesMadePerSourceByte
                                               ? m_sourceBytes * NodesMadePerSourceByte
                                               : SIZE_MAX);
    }

    // Throws once the nodes made pass what the sources allow.
    void spend(SourceLine where = SourceLine()) {
        if (++m_spent > m_allowed) [[unlikely]]
            refuse(where);
    }

private:
    // Apart, so that counting a node stays small enough to be put in place: a read counts each one.
    [[noreturn, gnu::cold, gnu::noinline]] void refuse(SourceLine where) const {
        throwStdRuntimeError("More than " + std::to_string(m_allowed) + " nodes made from " +
                                 (m_sources == 1 ? "a document" : std::to_string(m_sources) + " documents") +
                                 " of " + std::to_string(m_sourceBytes) + " bytes",
                             where);
    }

    std::size_t m_sources = 0;
    std::size_t m_sourceBytes = 0;
    std::size_t m_allowed = MaxNodesMade;
    std::size_t m_spent = 0;
};

} // namespace Limits

#pragma once

#include "metaobjects/RepeatedVisits.h"
#include "metaobjects/Value.h"
#include "platform/include/Limits.h"

#include <optional>

namespace MetaObjects {

// Makes the clones made while it lives one walk, so that what they repeat of one another counts against the limit
// on repeated visits too. Each clone is a walk of its own where none is open.
class CloneWalk {
public:
    CloneWalk() {
        if (!s_current) [[unlikely]]
            s_current = &m_visits.emplace();
    }
    CloneWalk(const CloneWalk&) = delete;
    ~CloneWalk() {
        if (m_visits) [[unlikely]]
            s_current = nullptr;
    }

    // Null outside every clone.
    static RepeatedVisits* current() { return s_current; }

private:
    friend class ValueImpl;

    static inline constinit thread_local RepeatedVisits* s_current = nullptr;
    static inline constinit thread_local unsigned s_depth = 0; // The levels of the clone under way.

    std::optional<RepeatedVisits> m_visits; // Where this one opened the walk.
};

// What all nodes have in common. Each overrides the view of its own kind.
class ValueImpl : public Value {
public:
    Structure* asStructure() override { return nullptr; }
    Scalar* asScalar() override { return nullptr; }
    Pair* asPair() override { return nullptr; }
    Collection* asCollection() override { return nullptr; }

protected:
    // Held while a container clones its children.
    class CloneLevel {
    public:
        CloneLevel() : m_level(CloneWalk::s_depth) {}

    private:
        CloneWalk m_walk;
        Limits::NestingGuard m_level;
    };
};

// How a dying container lets go of a child, so that a chain of any length is freed on a small stack.
void releaseChild(Ref<Value>& child) noexcept;

// A clone of the node that the handle holds, as one step of the walk of the clone under way. A walk begins at a
// container, which visits its children: the first node of a walk is one that it meets for the first time.
inline Ref<Value> cloneOrEmpty(const Ref<Value>& value) {
    RepeatedVisits* visits = CloneWalk::current();
    if (!value) {
        // An empty place is copied too: a collection may hold 65535 of them.
        if (visits)
            visits->visitLeaf();
        return {};
    }
    if (!visits || visits->passes(value))
        return value->clone();
    const RepeatedVisits::Visit visit(*visits, value);
    visits->visitTextOf(*value);
    return value->clone();
}

} // namespace MetaObjects

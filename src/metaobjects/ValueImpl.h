#pragma once

#include "metaobjects/SharingBudget.h"
#include "metaobjects/Value.h"
#include "platform/include/Limits.h"

#include <optional>

namespace MetaObjects {

// Makes the clones made while it lives one walk, so that what they repeat of one another counts against the bound
// on sharing too. Each clone is a walk of its own where none is open.
class CloneWalk {
public:
    CloneWalk() {
        if (!s_current) [[unlikely]]
            s_current = &m_budget.emplace();
    }
    CloneWalk(const CloneWalk&) = delete;
    ~CloneWalk() {
        if (m_budget) [[unlikely]]
            s_current = nullptr;
    }

    // Null outside every clone.
    static SharingBudget* current() { return s_current; }

private:
    friend class ValueImpl;

    static inline constinit thread_local SharingBudget* s_current = nullptr;
    static inline constinit thread_local unsigned s_depth = 0; // The levels of the clone under way.

    std::optional<SharingBudget> m_budget; // Where this one opened the walk.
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
    SharingBudget* budget = CloneWalk::current();
    if (budget)
        budget->produce(SharingBudget::NodeBytes);
    if (!value) {
        if (budget)
            budget->unearned(SharingBudget::NodeBytes);
        return {};
    }
    if (!budget || budget->passes(value))
        return value->clone();
    const SharingBudget::Visit visit(*budget, value);
    return value->clone();
}

} // namespace MetaObjects

#pragma once

#include "metaobjects/Value.h"
#include "platform/include/Limits.h"

#include <cstddef>
#include <unordered_map>

namespace MetaObjects {

// Whether the handle is the only way to its node: it owns the node, and no other handle of its family is left. A
// node has at most one family of handles that owns it. A handle that owns nothing (`Ref(node, false)`) tells
// nothing of the owners, and a walk takes it for one more way to its node.
inline bool ownsAlone(const Ref<Value>& node) {
    return node.count() == 1 && node.mustDispose();
}

// The nodes that may be shared which a walk has entered, each with the handle by which it entered first. A walk
// that comes to a node again by that same owning handle repeats it by its own choice, as the mappings of one group
// that copy one node do; by another handle, because the tree holds the node in several places. A handle that owns
// nothing is never taken for the same place: the walk may have passed its node's owner by unremembered, and so come
// to it again without knowing. The nodes are held until the walk ends, so that no node made later at the address of
// a freed one is taken for it.
class EnteredNodes {
public:
    // Whether the walk has entered the node before by another handle. Remembers it where it has not entered it.
    bool enteredElsewhere(const Ref<Value>& handle) {
        const auto [entry, isNew] = m_first.try_emplace(handle.data(), First{handle, &handle});
        return !isNew && (entry->second.handle != &handle || !handle.mustDispose());
    }

private:
    struct First {
        Ref<Value> node;
        const Ref<Value>* handle;
    };

    std::unordered_map<const Value*, First> m_first;
};

// Bounds what sharing makes a walk produce, where the walk goes to a node once for every path to it, as a copy or a
// document does. The walk tells what it produces, in bytes or what stands for them (Limits::RepeatedOutputFloor).
// Once it enters a node that it has entered before by another handle, all that it produces until it leaves that
// node again is a repetition, and the repetitions together may pass the floor only while they stay within the
// factor times the rest. Only nodes that may be shared are remembered. A tree that shares nothing costs a look at
// the count of each handle, however large it is, and is never refused. Serves one walk.
class SharingBudget {
public:
    // What a copy counts for each node that it makes, an empty place included, and for each character of the names
    // and texts that it copies: about what they take in a document.
    static constexpr std::size_t NodeBytes = 32;
    static constexpr std::size_t CharacterBytes = 2;

    // Whether the walk may pass the node by without a Visit: it is in no repetition, and the handle is the only
    // way to its node.
    bool passes(const Ref<Value>& node) const { return !m_repeating && ownsAlone(node); }

    // Adds what the walk has produced since it last told. Throws once the repetitions pass the bound.
    void produce(std::size_t bytes) {
        m_produced += bytes;
        if (m_repeating) [[unlikely]]
            check();
    }

    // For a walk that counts its output itself, as a writer does: all that it has produced so far.
    void producedInAll(std::size_t bytes) {
        m_produced = bytes;
        if (m_repeating) [[unlikely]]
            check();
    }

    // Tells that the last bytes of what the walk has produced are of what no byte of the tree spells out: a place
    // that holds no node, a dump's indentation, the whole path that a leaf is copied to. Repeated, they count as
    // any other; elsewhere they earn the rest nothing, so that a few bytes of tree do not widen by the factor what
    // sharing may repeat.
    void unearned(std::size_t bytes) {
        if (!m_repeating)
            m_unearned += bytes;
    }

    // Held while the walk is inside a node, the empty one included; the walk tells what it has produced before it
    // makes one, and before it lets go of one. Where the walk has entered the node before, all that the walk
    // produces while it lives is a repetition.
    class Visit {
    public:
        Visit(SharingBudget& budget, const Ref<Value>& node)
            : m_began(budget.passes(node) ? nullptr : budget.enter(node)) {}
        Visit(const Visit&) = delete;
        ~Visit() {
            if (m_began) [[unlikely]]
                m_began->endRepetition();
        }

    private:
        friend class SharingBudget;
        explicit Visit(SharingBudget* began) : m_began(began) {}

        SharingBudget* m_began; // Set where this one began a repetition.
    };

    // A repetition for a reason that the walk knows itself, as a combination of wildcards that passes again through
    // a node of the source.
    Visit repeat(bool repeats) { return Visit(repeats && !m_repeating ? beginRepetition() : nullptr); }

private:
    // Apart, so that the common case above stays small enough to be put in place.
    SharingBudget* enter(const Ref<Value>& node);
    void check() const;
    SharingBudget* beginRepetition() {
        m_repeating = true;
        m_began = m_produced;
        return this;
    }
    void endRepetition() {
        m_repeated += m_produced - m_began;
        m_repeating = false;
    }

    EnteredNodes m_entered;
    std::size_t m_produced = 0;
    std::size_t m_repeated = 0; // By the repetitions that have ended.
    std::size_t m_began = 0;    // What had been produced when the one under way began.
    std::size_t m_unearned = 0; // Outside the repetitions.
    bool m_repeating = false;
};

} // namespace MetaObjects

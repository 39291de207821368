#pragma once

#include "metaobjects/Value.h"
#include "platform/include/Limits.h"

#include <cstddef>
#include <unordered_set>

namespace MetaObjects {

// Whether the handle is the only way to its node, as long as no handle that owns nothing (`Ref(node, false)`)
// reaches it too: a node has at most one family of handles that owns it.
inline bool ownsAlone(const Ref<Value>& node) {
    return node.count() == 1 && node.mustDispose();
}

// Bounds the cost of sharing for a walk that visits a node once for every path to it, as a copy or a document does:
// once the walk enters a node that it has entered before, every node that it visits until it leaves that one again
// counts against Limits::MaxRepeatedVisits. Only the nodes that may be shared are remembered, so that a tree which
// shares nothing costs a look at its counts at each node, however large it is. Serves one walk.
class RepeatedVisits {
public:
    // Whether the walk may pass the node by without a Visit: it is in no repetition, and the node cannot be shared.
    bool passes(const Ref<Value>& node) const { return !m_watching && ownsAlone(node); }

    // For a node that holds no other, which can cost no more than the places that hold it: a walk may say so
    // instead of holding a Visit. It counts only inside a repetition.
    void visitLeaf() {
        if (m_repeating) [[unlikely]]
            Limits::checkRepeatedVisits(++m_repeated);
    }

    // For text that the walk writes or copies at each place, a name or a scalar's: inside a repetition, each
    // TextUnit characters of it count as one visit more, so that a long text costs what as many nodes do.
    void visitText(std::size_t characters) {
        if (m_repeating) [[unlikely]]
            Limits::checkRepeatedVisits(m_repeated += characters / TextUnit);
    }

    // The same for the text of the node, where it is a scalar.
    void visitTextOf(const Value& node) {
        if (m_repeating) [[unlikely]]
            visitTextOfScalar(node);
    }

    // Held while the walk is inside a node, the empty one included. Throws once the repeated visits pass the limit.
    class Visit {
    public:
        Visit(RepeatedVisits& visits, const Ref<Value>& node)
            : m_began(visits.passes(node) ? nullptr : visits.enterWatched(node)) {}
        Visit(const Visit&) = delete;
        ~Visit() {
            if (m_began) [[unlikely]]
                m_began->leaveRepetition();
        }

    private:
        RepeatedVisits* m_began; // Set where this node began a repetition.
    };

private:
    static constexpr std::size_t TextUnit = 100; // Characters that take about as much room as a node.

    // Apart, so that the common case above stays small enough to be put in place.
    RepeatedVisits* enterWatched(const Ref<Value>& node);
    void visitTextOfScalar(const Value& node);
    void leaveRepetition() {
        m_repeating = false;
        m_watching = m_everyNode;
    }

    std::unordered_set<const Value*> m_entered; // Those that may be shared.
    std::size_t m_repeated = 0;
    bool m_repeating = false;
    // Since the walk met a handle that owns nothing: the owners that it meets after it tell nothing about sharing.
    bool m_everyNode = false;
    bool m_watching = false; // Either of the two.
};

} // namespace MetaObjects

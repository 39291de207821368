#pragma once

#include "metaobjects/Mapping.h"
#include "metaobjects/SharingBudget.h"

#include <array>
#include <cstddef>

namespace MetaObjects {

// Counts through the combinations of a mapping's wildcards like an odometer, the last wildcard turning fastest. It
// starts with all indices 0, and borrows its two arguments.
class IndexTable {
public:
    static constexpr std::size_t Capacity = 32;

    // Throws std::runtime_error when a template has more wildcards than the table has room for.
    IndexTable(const Mapping& mapping, const Ref<Value>& source);

    static std::size_t countWildcards(std::u16string_view text);

    // The text with the current indices in place of its wildcards.
    std::u16string substituteWildcards(std::u16string_view text) const;

    // How many indices the wildcard at that position has; 0 where there is none.
    unsigned limit(std::size_t position) const { return m_positions[position].limit; }

    // False when all combinations are done.
    bool nextCombination();

    // Whether the current combination passes again through a node of the source that an earlier one passed
    // through by another handle: the source holds it in several places, and what the combination copies is a
    // repetition.
    bool repeats() const { return m_repeating; }

private:
    struct Position {
        unsigned index = 0;
        unsigned limit = 0;
        bool repeats = false; // The way to its collection passes again through a node, by another handle.
    };

    // The limits of all wildcards, and whether the ways to the collections of those from `entered` on pass again.
    void setLimits(std::size_t entered);
    // Steps along the path from the handle; null where it reaches no node. Tells whether it passes a node that may
    // be shared for the second time, where it is to look.
    const Ref<Value>* follow(std::u16string_view path, const Ref<Value>* from, bool look, bool& again);

    std::u16string_view m_sourceTemplate;
    const Ref<Value>& m_source;
    std::array<Position, Capacity> m_positions;
    EnteredNodes m_entered;   // On the ways to the collections.
    bool m_repeating = false; // Of the last wildcard.
};

} // namespace MetaObjects

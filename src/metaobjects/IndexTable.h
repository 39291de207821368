#pragma once

#include "metaobjects/Mapping.h"

#include <array>
#include <cstddef>
#include <unordered_set>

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

    // False when all combinations are done. Throws std::runtime_error once the combinations that pass again
    // through a collection which the source holds in several places pass the limit on repeated visits.
    bool nextCombination();

private:
    struct Position {
        unsigned index = 0;
        unsigned limit = 0;
        bool repeats = false; // Its collection, or one that leads to it, was counted through before.
    };

    // The limits of all wildcards, and whether those from `entered` on count their collections through again.
    void setLimits(std::size_t entered);
    unsigned limitOfWildcardAt(std::size_t offset, const Ref<Value>*& collection) const;

    std::u16string_view m_sourceTemplate;
    const Ref<Value>& m_source;
    std::array<Position, Capacity> m_positions;
    std::unordered_set<const Value*> m_entered; // The collections that may be shared.
    std::size_t m_repeated = 0;
    bool m_repeating = false; // Of the last wildcard.
};

} // namespace MetaObjects

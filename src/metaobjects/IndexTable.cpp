#include "metaobjects/IndexTable.h"

#include "metaobjects/Collection.h"
#include "metaobjects/MetaObjectNavigatorImpl.h"
#include "platform/Encodings.h"
#include "platform/Numbers.h"
#include "platform/StringUtilities.h"

#include <algorithm>

namespace MetaObjects {

IndexTable::IndexTable(const Mapping& mapping, const Ref<Value>& source)
    : m_sourceTemplate(mapping.sourceTemplate), m_source(source) {
    if (std::max(countWildcards(mapping.targetTemplate), countWildcards(mapping.sourceTemplate)) > Capacity)
        throwStdRuntimeError("Transmuter: more than " + std::to_string(Capacity) + " wildcards in a template");
    setLimits(0);
}

std::size_t IndexTable::countWildcards(std::u16string_view text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), u'*'));
}

std::u16string IndexTable::substituteWildcards(std::u16string_view text) const {
    std::u16string result;
    std::size_t position = 0;
    for (const char16_t unit : text) {
        if (unit == u'*')
            result += widenLatin1(std::to_string(m_positions[position++].index));
        else
            result += unit;
    }
    return result;
}

bool IndexTable::nextCombination() {
    for (auto position = m_positions.rbegin(); position != m_positions.rend(); ++position) {
        if (++position->index < position->limit) {
            // Inner collections differ in length from one outer element to the next.
            setLimits(static_cast<std::size_t>(m_positions.rend() - position));
            return true;
        }
        position->index = 0;
    }
    return false;
}

// A combination is a path through the source, and sharing can make the paths many more than the nodes. The way from
// one wildcard's collection to the next one's begins with the element that the first wildcard picks, and where it
// passes a node that the source holds in several places for the second time, this combination and those that
// follow from it repeat what earlier ones went through.
void IndexTable::setLimits(std::size_t entered) {
    const bool literal = m_sourceTemplate.starts_with(u'{');
    const Ref<Value>* collection = &m_source;
    std::size_t position = 0;
    std::size_t from = 0; // Where the way to the next collection begins in the template.
    for (std::size_t offset = 0; offset < m_sourceTemplate.size(); ++offset) {
        if (m_sourceTemplate[offset] != u'*')
            continue;
        Position& at = m_positions[position];
        bool again = false;
        if (literal) {
            const ScannedInteger count = scanInteger(m_sourceTemplate.substr(offset + 1));
            at.limit = count.negative ? 0 : count.as<unsigned>().value_or(0);
        } else {
            // The collection's path ends before the ".[" of its wildcard.
            const std::size_t end = std::max(from, offset < 2 ? 0 : offset - 2);
            // It holds the previous wildcard only.
            std::u16string way(m_sourceTemplate.substr(from, end - from));
            if (const std::size_t star = way.find(u'*'); star != way.npos)
                way.replace(star, 1, widenLatin1(std::to_string(m_positions[position - 1].index)));
            collection = follow(way, collection, position >= entered, again);
            at.limit = collection && *collection && (*collection)->asCollection()
                           ? (*collection)->asCollection()->size()
                           : 0;
            from = offset == 0 ? 0 : offset - 1; // At the "[" of this wildcard.
        }
        if (position >= entered)
            at.repeats = (position > 0 && m_positions[position - 1].repeats) || again;
        m_repeating = at.repeats;
        ++position;
    }
}

const Ref<Value>* IndexTable::follow(std::u16string_view path, const Ref<Value>* from, bool look, bool& again) {
    while (from && *from && !path.empty()) {
        from = MetaObjectNavigatorImpl::findHandle(takeUntil(path, u'.'), *from);
        if (look && from && *from && !ownsAlone(*from) && m_entered.enteredElsewhere(*from))
            again = true;
    }
    return from && *from ? from : nullptr;
}

} // namespace MetaObjects

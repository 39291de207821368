#include "metaobjects/IndexTable.h"

#include "metaobjects/Collection.h"
#include "metaobjects/MetaObjectNavigatorImpl.h"
#include "platform/Encodings.h"
#include "platform/Numbers.h"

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

// A combination is a path through the source, and sharing can make the paths many more than the nodes: those that
// pass again through a collection that was counted through before count against the limit, as a walk's visits do.
bool IndexTable::nextCombination() {
    for (auto position = m_positions.rbegin(); position != m_positions.rend(); ++position) {
        if (++position->index < position->limit) {
            // Inner collections differ in length from one outer element to the next.
            setLimits(static_cast<std::size_t>(m_positions.rend() - position));
            if (m_repeating) [[unlikely]]
                Limits::checkRepeatedVisits(++m_repeated);
            return true;
        }
        position->index = 0;
    }
    return false;
}

void IndexTable::setLimits(std::size_t entered) {
    std::size_t position = 0;
    for (std::size_t offset = 0; offset < m_sourceTemplate.size(); ++offset) {
        if (m_sourceTemplate[offset] != u'*')
            continue;
        Position& at = m_positions[position];
        const Ref<Value>* collection = nullptr;
        at.limit = limitOfWildcardAt(offset, collection);
        if (position >= entered)
            at.repeats = (position > 0 && m_positions[position - 1].repeats) ||
                         (collection && !ownsAlone(*collection) && !m_entered.insert(collection->data()).second);
        m_repeating = at.repeats;
        ++position;
    }
}

unsigned IndexTable::limitOfWildcardAt(std::size_t offset, const Ref<Value>*& collection) const {
    if (m_sourceTemplate.starts_with(u'{')) {
        const ScannedInteger count = scanInteger(m_sourceTemplate.substr(offset + 1));
        return count.negative ? 0 : count.as<unsigned>().value_or(0);
    }
    // The collection's path ends before the ".[" of its wildcard.
    const std::u16string path = substituteWildcards(m_sourceTemplate.substr(0, offset < 2 ? 0 : offset - 2));
    const Ref<Value>* found = MetaObjectNavigatorImpl::findHandle(path, m_source);
    if (!found || !*found || !(*found)->asCollection())
        return 0;
    collection = found;
    return (*found)->asCollection()->size();
}

} // namespace MetaObjects

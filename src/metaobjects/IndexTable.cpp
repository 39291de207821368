#include "metaobjects/IndexTable.h"

#include "metaobjects/Collection.h"
#include "metaobjects/MetaObjectNavigator.h"
#include "platform/Encodings.h"
#include "platform/Numbers.h"

#include <algorithm>

namespace MetaObjects {

IndexTable::IndexTable(const Mapping& mapping, const Ref<Value>& source)
    : m_sourceTemplate(mapping.sourceTemplate), m_source(source) {
    if (std::max(countWildcards(mapping.targetTemplate), countWildcards(mapping.sourceTemplate)) > Capacity)
        throwStdRuntimeError("Transmuter: more than " + std::to_string(Capacity) + " wildcards in a template");
    setLimits();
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
            setLimits();
            return true;
        }
        position->index = 0;
    }
    return false;
}

void IndexTable::setLimits() {
    std::size_t position = 0;
    for (std::size_t offset = 0; offset < m_sourceTemplate.size(); ++offset)
        if (m_sourceTemplate[offset] == u'*')
            m_positions[position++].limit = limitOfWildcardAt(offset);
}

unsigned IndexTable::limitOfWildcardAt(std::size_t offset) const {
    if (m_sourceTemplate.starts_with(u'{')) {
        const ScannedInteger count = scanInteger(m_sourceTemplate.substr(offset + 1));
        return count.negative ? 0 : count.as<unsigned>().value_or(0);
    }
    // The collection's path ends before the ".[" of its wildcard.
    const std::u16string path = substituteWildcards(m_sourceTemplate.substr(0, offset < 2 ? 0 : offset - 2));
    const Value* value = MetaObjectNavigator::findValue(path, m_source);
    return value && value->asCollection() ? value->asCollection()->size() : 0;
}

} // namespace MetaObjects

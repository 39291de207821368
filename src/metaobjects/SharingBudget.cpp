/*
 * Begins a walk's repetitions and checks their output against the limit.
 */
#include "metaobjects/SharingBudget.h"

namespace MetaObjects {

SharingBudget* SharingBudget::enter(const Ref<Value>& node) {
    if (m_repeating) {
        check();
        return nullptr;
    }
    if (!node || !m_entered.enteredElsewhere(node))
        return nullptr;
    return beginRepetition();
}

void SharingBudget::check() const {
    // With 100 produced, 20 repeated earlier and this repetition begun at 70, repeated is 50,
    // leaving 50 less the unearned.
    const std::size_t repeated = m_repeated + (m_produced - m_began);
    Limits::checkRepeatedOutput(repeated, m_produced - repeated - m_unearned);
}

} // namespace MetaObjects

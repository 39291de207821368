/*
 * Handles the less common steps of counting repeated visits: entering a node that may be shared,
 * and weighing a scalar's text.
 */
#include "metaobjects/RepeatedVisits.h"

#include "metaobjects/Scalar.h"

namespace MetaObjects {

RepeatedVisits* RepeatedVisits::enterWatched(const Ref<Value>& node) {
    if (m_repeating) {
        Limits::checkRepeatedVisits(++m_repeated);
        return nullptr;
    }
    if (!node)
        return nullptr;
    // Sticky for the rest of the walk: leaveRepetition() restores m_watching from m_everyNode, so
    // passes() lets no later node by.
    if (!node.mustDispose())
        m_everyNode = m_watching = true;
    if (m_entered.insert(node.data()).second)
        return nullptr;
    Limits::checkRepeatedVisits(++m_repeated);
    m_repeating = m_watching = true;
    // Only the Visit that began the repetition gets this pointer; those nested in it get null and
    // so cannot end it early.
    return this;
}

void RepeatedVisits::visitTextOfScalar(const Value& node) {
    if (const Scalar* scalar = node.asScalar()) {
        std::u16string scratch;
        visitText(scalar->value().viewAsWString(scratch).size());
    }
}

} // namespace MetaObjects

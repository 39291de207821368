#include "metaobjects/TransmuterLayoutImpl.h"

#include "metaobjects/Collection.h"
#include "platform/include/Limits.h"

namespace MetaObjects {

static_assert(IndexTable::Capacity == 32, "the check below spells the number out");

void TransmuterLayoutImpl::apply(const Mapping& mapping, const Ref<Value>& source) {
    const IndexTable indices(mapping, source);
    if (!applyOnce(mapping, indices, source))
        return;

    // Brackets take the table's positions in their order, those with a fixed index included.
    const std::u16string path = indices.substituteWildcards(mapping.targetTemplate);
    std::size_t arrayno = 0;
    Limits::EmptyElementBudget emptyElements;
    for (std::size_t bracket = path.find(u'['); bracket != path.npos; bracket = path.find(u'[', bracket + 1)) {
        // Found as it was stored: to retrieval, a name such as "(x)" is a pair member.
        Value* node = MetaObjectNavigatorImpl::findStored(path.substr(0, bracket), m_target);
        Collection* collection = node ? node->asCollection() : nullptr;
        if (const unsigned limit = indices.limit(arrayno); collection && limit > 1) {
            emptyElements.spend(limit - std::min(limit, collection->size()));
            collection->set(limit - 1, {});
        }
        ++arrayno;
        ASSERTION(arrayno<32);
    }
}

} // namespace MetaObjects

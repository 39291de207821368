/*
 * Picks the implementation by an exact, case-sensitive match; a kind it does not know is no error.
 */
#include "metaobjects/Transmuter.h"

#include "metaobjects/TransmuterLayoutImpl.h"

namespace MetaObjects {

Ref<Transmuter> Transmuter::create(const std::u16string& kind) {
    if (kind == u"Layout")
        return makeRef<TransmuterLayoutImpl>();
    return makeRef<TransmuterImpl>();
}

} // namespace MetaObjects

#pragma once

#include "metaobjects/TransmuterImpl.h"

namespace MetaObjects {

// Stores a mapping's first combination only, then gives the collections on its path the lengths of the source's.
class TransmuterLayoutImpl final : public TransmuterImpl {
protected:
    void apply(const Mapping& mapping, const Ref<Value>& source) override;
};

} // namespace MetaObjects

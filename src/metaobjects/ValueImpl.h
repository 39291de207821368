#pragma once

#include "metaobjects/Value.h"
#include "platform/include/Limits.h"

namespace MetaObjects {

// What all nodes have in common. Each overrides the view of its own kind.
class ValueImpl : public Value {
public:
    Structure* asStructure() override { return nullptr; }
    Scalar* asScalar() override { return nullptr; }
    Pair* asPair() override { return nullptr; }
    Collection* asCollection() override { return nullptr; }

protected:
    // Held while a container clones its children.
    static Limits::NestingGuard enterClone();
};

// How a dying container lets go of a child, so that a chain of any length is freed on a small stack.
void releaseChild(Ref<Value>& child) noexcept;

inline Ref<Value> cloneOrEmpty(const Ref<Value>& value) {
    return value ? value->clone() : Ref<Value>();
}

} // namespace MetaObjects

#pragma once

#include "platform/include/Ref.h"

namespace MetaObjects {

class Collection;
class Pair;
class Scalar;
class Structure;

// A node of a tree. Exactly one of its four views answers, and that one is valid while some handle holds the node.
//
// Nodes are shared, not copied, by whatever they are put into. A tree that holds itself is never freed.
class Value {
public:
    virtual ~Value() = default;

    // Deep for structures and collections, but the clone of a pair shares its members. Throws std::runtime_error
    // beyond the nesting limit, and where copying again the nodes that the tree holds in several places would pass
    // the bound on sharing (Limits::RepeatedOutputFloor); nothing of the clone is left then.
    virtual Ref<Value> clone() const = 0;

    virtual Structure* asStructure() = 0;
    virtual Scalar* asScalar() = 0;
    virtual Pair* asPair() = 0;
    virtual Collection* asCollection() = 0;

    const Structure* asStructure() const { return const_cast<Value*>(this)->asStructure(); }
    const Scalar* asScalar() const { return const_cast<Value*>(this)->asScalar(); }
    const Pair* asPair() const { return const_cast<Value*>(this)->asPair(); }
    const Collection* asCollection() const { return const_cast<Value*>(this)->asCollection(); }
};

} // namespace MetaObjects

#pragma once

#include "metaobjects/Value.h"

namespace MetaObjects {

// Two nodes, either of which may be empty.
class Pair {
public:
    virtual ~Pair() = default;

    static Ref<Value> create(Ref<Value> first, Ref<Value> second);

    virtual void setFirst(Ref<Value> value) = 0;
    virtual void setSecond(Ref<Value> value) = 0;

    Ref<Value> getFirst() const { return first(); }
    Ref<Value> getSecond() const { return second(); }

    // The same without a new handle, valid while the pair lives.
    virtual const Ref<Value>& first() const = 0;
    virtual const Ref<Value>& second() const = 0;
};

} // namespace MetaObjects

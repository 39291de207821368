#pragma once

#include "metaobjects/Value.h"
#include "platform/include/Iterator.h"

#include <string_view>
#include <vector>

namespace MetaObjects {

// Nodes by index. Growing leaves empty elements behind.
class Collection {
public:
    using Elements = std::vector<Ref<Value>>;

    virtual ~Collection() = default;

    // The only kind is "vector"; any other gives an empty handle.
    static Ref<Value> create(std::string_view kind);

    virtual unsigned size() const = 0;

    // Valid until the collection changes.
    virtual Iterator<Ref<Value>> iterator() const = 0;

    // An empty value and an index past the end throw std::invalid_argument.
    virtual void add(Ref<Value> value) = 0;
    virtual Ref<Value> get(unsigned n) const = 0;

    // Grows the collection when it must, and accepts an empty value.
    virtual void set(unsigned n, Ref<Value> value) = 0;
    virtual void resize(unsigned n) = 0;

    // For walks that copy nothing.
    virtual const Elements& elements() const = 0;
};

} // namespace MetaObjects

#pragma once

#include "metaobjects/AttributeSet.h"
#include "platform/include/Iterator.h"

namespace MetaObjects {

// Attributes, unique by name and kept in name order.
class Structure {
public:
    virtual ~Structure() = default;

    static Ref<Value> create();

    virtual unsigned size() const = 0;

    // Valid while the attribute it stands on stays in the structure.
    virtual Iterator<Ref<Attribute>> iterator() const = 0;

    // Both store a new attribute and return that. An empty argument, or a name that is present already, throws
    // std::invalid_argument.
    virtual Ref<Attribute> addAttribute(std::u16string name, Ref<Value> value) = 0;
    virtual Ref<Attribute> addAttribute(Ref<Attribute> attrib) = 0;

    // The stored attribute or node itself; empty when there is none.
    virtual Ref<Attribute> getAttribute(std::u16string_view attributeName) const = 0;
    virtual Ref<Value> getValue(std::u16string_view name) const = 0;

    virtual void removeAttribute(std::u16string_view name) = 0;
    virtual void clear() = 0;

    // For walks and look-ups that copy nothing. `find` gives null for a missing name.
    virtual const AttributeSet& attributes() const = 0;
    virtual Attribute* find(std::u16string_view name) const = 0;
};

} // namespace MetaObjects

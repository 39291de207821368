#pragma once

#include "metaobjects/Value.h"

#include <string>

namespace MetaObjects {

// A named member of a structure. Its name never changes; its value may be empty.
class Attribute {
public:
    virtual ~Attribute() = default;

    static Ref<Attribute> create(std::u16string name);

    // Refuses an empty value.
    static Ref<Attribute> create(std::u16string name, Ref<Value> value);

    // With a clone of the value.
    virtual Ref<Attribute> clone() const = 0;

    // By name, code unit by code unit: -1, 0 or 1.
    virtual short compare(const Attribute& other) const = 0;

    virtual void setValue(Ref<Value> value) = 0;

    std::u16string getName() const { return name(); }
    Ref<Value> getValue() const { return value(); }

    // The same without a copy, valid while the attribute lives.
    virtual const std::u16string& name() const = 0;
    virtual const Ref<Value>& value() const = 0;
};

} // namespace MetaObjects

#pragma once

#include "metaobjects/Collection.h"
#include "metaobjects/Pair.h"
#include "metaobjects/Scalar.h"
#include "metaobjects/Structure.h"

#include <string>

using MetaObjects::Value;

// Trees in a short notation, so that a test shows what goes in and what must come out:
//
//   {a:1,b:'text'}  a structure     [1,null]  a collection     (1,2)  a pair     @20050304050607  a date
//
// "?" before a scalar makes its state ValueUnknown and "-" after it NoValue. Texts are UTF-8.
Ref<Value> tree(const std::string& notation);
std::string show(const Ref<Value>& value);

// That many structures inside one another, each under the name "a", around the number 1.
Ref<Value> chain(unsigned levels);

// The same, but each structure holds the one inside it twice, as "a" and as "b": 2^levels paths lead to the number.
Ref<Value> doubled(unsigned levels);

Ref<Value> at(const Ref<Value>& root, const std::u16string& path);

// A structure that is its own attribute "self", for as long as this object lives.
struct Loop {
    Loop() { root->asStructure()->addAttribute(u"self", root); }
    ~Loop() { root->asStructure()->clear(); }

    const Ref<Value> root = MetaObjects::Structure::create();
};

// A data value of a type that the streams do not know.
struct Money final : DataValues::DataValue {
    Money() : DataValue(HasValue) {}
    DataValue& assign(const DataValue&) override { return *this; }
    short compare(const DataValue& other) const override { return compareState(other); }
    Ref<DataValue> clone() const override { return makeRef<Money>(*this); }
    std::u16string typeName() const override { return u"Money"; }
};

#pragma once

#include "datavalues/DataValue.h"
#include "metaobjects/Value.h"

namespace MetaObjects {

// A leaf. It keeps its data value to itself: what goes in and what comes out is copied.
class Scalar {
public:
    virtual ~Scalar() = default;

    // Refuses an empty handle.
    static Ref<Value> create(Ref<DataValues::DataValue> value);
    static Ref<Value> create(long double value);
    static Ref<Value> create(std::u16string text);
    static Ref<Value> create(Ref<DataValues::Date> date);

    Ref<DataValues::DataValue> getValue() const { return value().clone(); }
    virtual void setValue(Ref<DataValues::DataValue> value) = 0;
    short compare(const Scalar& other) const { return value().compare(other.value()); }

    // The data value without a copy, valid until the scalar changes.
    virtual const DataValues::DataValue& value() const = 0;
};

} // namespace MetaObjects

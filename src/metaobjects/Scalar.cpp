/*
 * Makes scalar nodes from a data value, a number, a text or a date, each held by a ScalarImpl.
 */
#include "metaobjects/ScalarImpl.h"

using namespace DataValues;

namespace MetaObjects {

Ref<Value> Scalar::create(Ref<DataValue> value) {
    PARAMETER_TEST(value);
    return makeRef<ScalarImpl>(*value);
}

Ref<Value> Scalar::create(long double value) {
    // The constructor sets the HasValue state on the value once it lies in the node.
    return makeRef<ScalarImpl>(NumericValue(value), DataValue::HasValue);
}

Ref<Value> Scalar::create(std::u16string text) {
    return makeRef<ScalarImpl>(TextValue(std::move(text)), DataValue::HasValue);
}

Ref<Value> Scalar::create(Ref<Date> date) {
    return makeRef<ScalarImpl>(DateValue(date), DataValue::HasValue);
}

} // namespace MetaObjects

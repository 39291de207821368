#include "metaobjects/ScalarImpl.h"

using namespace DataValues;

namespace MetaObjects {

Ref<Value> Scalar::create(Ref<DataValue> value) {
    PARAMETER_TEST(value);
    return makeRef<ScalarImpl>(*value);
}

Ref<Value> Scalar::create(long double value) {
    return makeRef<ScalarImpl>(NumericValue(value), DataValue::HasValue);
}

Ref<Value> Scalar::create(std::u16string text) {
    return makeRef<ScalarImpl>(TextValue(std::move(text)), DataValue::HasValue);
}

Ref<Value> Scalar::create(Ref<Date> date) {
    return makeRef<ScalarImpl>(DateValue(date), DataValue::HasValue);
}

const DataValue& ScalarImpl::value() const {
    if (const auto* text = std::get_if<TextValue>(&m_value))
        return *text;
    if (const auto* number = std::get_if<NumericValue>(&m_value))
        return *number;
    if (const auto* date = std::get_if<DateValue>(&m_value))
        return *date;
    return *std::get<Ref<DataValue>>(m_value);
}

ScalarImpl::Storage ScalarImpl::copyOf(const DataValue& value) {
    const std::type_info& type = typeid(value);
    if (type == typeid(TextValue))
        return static_cast<const TextValue&>(value);
    if (type == typeid(NumericValue))
        return static_cast<const NumericValue&>(value);
    if (type == typeid(DateValue))
        return static_cast<const DateValue&>(value);
    return value.clone();
}

} // namespace MetaObjects

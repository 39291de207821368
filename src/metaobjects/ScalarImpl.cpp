/*
 * Moves data values in and out of a scalar's storage, where number, text and date lie inline and
 * any other type sits behind a handle.
 */
#include "metaobjects/ScalarImpl.h"

using namespace DataValues;

namespace MetaObjects {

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
    // Compares the exact dynamic type, so a type derived from one of the three is cloned whole
    // instead of sliced.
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

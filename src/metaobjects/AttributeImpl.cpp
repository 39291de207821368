/*
 * Makes attributes, with or without a value, and orders them by name.
 */
#include "metaobjects/AttributeImpl.h"

namespace MetaObjects {

Ref<Attribute> Attribute::create(std::u16string name) {
    return makeRef<AttributeImpl>(std::move(name));
}

Ref<Attribute> Attribute::create(std::u16string name, Ref<Value> value) {
    PARAMETER_TEST(value);
    return makeRef<AttributeImpl>(std::move(name), std::move(value));
}

short AttributeImpl::compare(const Attribute& other) const {
    const int order = m_name.compare(other.name());
    // Only the sign counts: a difference of -7 gives -1, one of 3 gives 1.
    return order < 0 ? -1 : order > 0;
}

} // namespace MetaObjects

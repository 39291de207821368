#include "metaobjects/StructureImpl.h"

#include "metaobjects/AttributeImpl.h"
#include "platform/include/STLIterator.h"

namespace MetaObjects {

Ref<Value> Structure::create() {
    return makeRef<StructureImpl>();
}

StructureImpl::StructureImpl(const StructureImpl& other) : Structure(other), ValueImpl(other) {
    const Limits::NestingGuard level = enterClone();
    for (const Ref<Attribute>& attribute : other.m_attributes)
        m_attributes.insert(m_attributes.end(), attribute->clone());
}

Iterator<Ref<Attribute>> StructureImpl::iterator() const {
    return makeConstIterator(m_attributes);
}

Ref<Attribute> StructureImpl::addAttribute(std::u16string name, Ref<Value> value) {
    PARAMETER_TEST(value);
    return adopt(makeRef<AttributeImpl>(std::move(name), std::move(value)));
}

Ref<Attribute> StructureImpl::addAttribute(Ref<Attribute> attrib) {
    PARAMETER_TEST(attrib);
    return adopt(makeRef<AttributeImpl>(attrib->name(), attrib->value()));
}

const Ref<Attribute>& StructureImpl::adopt(Ref<Attribute> attribute) {
    // Streams deliver attributes in name order, and then the hint saves the search.
    const std::size_t sizeBefore = m_attributes.size();
    const auto stored = m_attributes.insert(m_attributes.end(), std::move(attribute));
    PARAMETER_TEST_AS("false == getAttribute(attributeName)", m_attributes.size() > sizeBefore);
    return *stored;
}

Ref<Attribute> StructureImpl::getAttribute(std::u16string_view attributeName) const {
    const auto found = m_attributes.find(attributeName);
    return found != m_attributes.end() ? *found : Ref<Attribute>();
}

Ref<Value> StructureImpl::getValue(std::u16string_view name) const {
    const Attribute* attribute = find(name);
    return attribute ? attribute->value() : Ref<Value>();
}

void StructureImpl::removeAttribute(std::u16string_view name) {
    if (const auto found = m_attributes.find(name); found != m_attributes.end())
        m_attributes.erase(found);
}

Attribute* StructureImpl::find(std::u16string_view name) const {
    const auto found = m_attributes.find(name);
    return found != m_attributes.end() ? found->data() : nullptr;
}

} // namespace MetaObjects

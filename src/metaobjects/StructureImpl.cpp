/*
 * Keeps a structure's attributes in a set that is searched by name. Both addAttribute forms build
 * a new AttributeImpl and pass it to adopt(), so the attribute object that a caller hands in is
 * not the one stored. Copying a structure clones its attributes one by one and tells the budget of
 * the clone walk about their names.
 */
#include "metaobjects/StructureImpl.h"

#include "metaobjects/AttributeImpl.h"
#include "platform/include/STLIterator.h"

namespace MetaObjects {

Ref<Value> Structure::create() {
    return makeRef<StructureImpl>();
}

StructureImpl::StructureImpl(const StructureImpl& other) : Structure(other), ValueImpl(other) {
    // Held until the constructor ends, so that it spans the cloning of the attributes below.
    const CloneLevel level;
    SharingBudget& budget = *CloneWalk::current();
    m_attributes.reserve(other.m_attributes.size());
    // The source is in name order already, so appending in its order keeps the copy sorted without
    // a search for each place.
    for (const Ref<Attribute>& attribute : other.m_attributes) {
        budget.produce(SharingBudget::CharacterBytes * attribute->name().size());
        m_attributes.append(attribute->clone());
    }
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
    const Ref<Attribute>* stored = m_attributes.insert(std::move(attribute));
    // The insertion gives null for a name that is present already, and this test turns that into
    // the exception.
    PARAMETER_TEST_AS("false == getAttribute(attributeName)", stored);
    return *stored;
}

Ref<Attribute> StructureImpl::getAttribute(std::u16string_view attributeName) const {
    const Ref<Attribute>* found = m_attributes.find(attributeName);
    return found ? *found : Ref<Attribute>();
}

Ref<Value> StructureImpl::getValue(std::u16string_view name) const {
    const Attribute* attribute = find(name);
    return attribute ? attribute->value() : Ref<Value>();
}

Attribute* StructureImpl::find(std::u16string_view name) const {
    const Ref<Attribute>* found = m_attributes.find(name);
    return found ? found->data() : nullptr;
}

} // namespace MetaObjects

#pragma once

#include "metaobjects/Structure.h"
#include "metaobjects/ValueImpl.h"

namespace MetaObjects {

class StructureImpl final : public Structure, public ValueImpl {
public:
    StructureImpl() = default;
    StructureImpl(const StructureImpl& other);

    Ref<Value> clone() const override { return makeRef<StructureImpl>(*this); }
    Structure* asStructure() override { return this; }

    unsigned size() const override { return static_cast<unsigned>(m_attributes.size()); }
    Iterator<Ref<Attribute>> iterator() const override;
    Ref<Attribute> addAttribute(std::u16string name, Ref<Value> value) override;
    Ref<Attribute> addAttribute(Ref<Attribute> attrib) override;
    Ref<Attribute> getAttribute(std::u16string_view attributeName) const override;
    Ref<Value> getValue(std::u16string_view name) const override;
    void removeAttribute(std::u16string_view name) override { m_attributes.erase(name); }
    void clear() override { m_attributes.clear(); }
    const AttributeSet& attributes() const override { return m_attributes; }
    Attribute* find(std::u16string_view name) const override;

    // Stores the attribute itself rather than a copy, for addAttribute and for readers that have just made one. It
    // must be in no other structure. A name that is present already throws as addAttribute does.
    const Ref<Attribute>& adopt(Ref<Attribute> attribute);

private:
    AttributeSet m_attributes;
};

} // namespace MetaObjects

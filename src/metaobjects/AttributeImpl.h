/*
 * Holds an attribute's name and value as plain members and hands both out by reference.
 */
#pragma once

#include "metaobjects/Attribute.h"
#include "metaobjects/ValueImpl.h"

namespace MetaObjects {

class AttributeImpl final : public Attribute {
public:
    explicit AttributeImpl(std::u16string name, Ref<Value> value = {})
        : m_name(std::move(name)), m_value(std::move(value)) {}
    ~AttributeImpl() override { releaseChild(m_value); }

    // An attribute may have no value, hence cloneOrEmpty.
    Ref<Attribute> clone() const override { return makeRef<AttributeImpl>(m_name, cloneOrEmpty(m_value)); }
    short compare(const Attribute& other) const override;
    // Accepts an empty value, which the two-argument create refuses.
    void setValue(Ref<Value> value) override { m_value = std::move(value); }
    const std::u16string& name() const override { return m_name; }
    const Ref<Value>& value() const override { return m_value; }

private:
    std::u16string m_name;
    Ref<Value> m_value;
};

} // namespace MetaObjects

#include "metaobjects/AttributeSet.h"

#include "metaobjects/AttributeImpl.h"

namespace MetaObjects {
namespace {

constexpr std::size_t FirstCapacity = 4;
constexpr std::size_t MaxFew = 32;

// A structure stores only attributes of its own making.
std::u16string_view nameOf(const Ref<Attribute>& attribute) {
    return static_cast<const AttributeImpl*>(attribute.data())->name();
}

} // namespace

bool AttributeSet::ByName::operator()(const Ref<Attribute>& a, const Ref<Attribute>& b) const {
    return nameOf(a) < nameOf(b);
}

bool AttributeSet::ByName::operator()(const Ref<Attribute>& a, std::u16string_view name) const {
    return nameOf(a) < name;
}

bool AttributeSet::ByName::operator()(std::u16string_view name, const Ref<Attribute>& b) const {
    return name < nameOf(b);
}

AttributeSet::Position AttributeSet::after(std::u16string_view name) const {
    if (m_many) {
        const auto next = m_many->upper_bound(name);
        return {*this, next != m_many->end() ? next->data() : nullptr};
    }
    const auto next = std::upper_bound(m_few.begin(), m_few.end(), name, ByName());
    return {*this, next != m_few.end() ? next->data() : nullptr, static_cast<std::size_t>(next - m_few.begin())};
}

AttributeSet::Position AttributeSet::before(const Attribute* current) const {
    if (m_many)
        return {*this, std::prev(current ? m_many->find(current->name()) : m_many->end())->data()};
    return {*this, current ? std::prev(find(current->name()))->data() : m_few.back().data()};
}

const Ref<Attribute>* AttributeSet::find(std::u16string_view name) const {
    if (m_many) {
        const auto found = m_many->find(name);
        return found != m_many->end() ? &*found : nullptr;
    }
    for (const Ref<Attribute>& attribute : m_few)
        if (nameOf(attribute) == name)
            return &attribute;
    return nullptr;
}

const Ref<Attribute>* AttributeSet::insert(Ref<Attribute> attribute) {
    if (m_few.size() == MaxFew) {
        m_many = std::make_unique<Tree>(m_few.begin(), m_few.end());
        m_few = std::vector<Ref<Attribute>>();
    }
    if (m_many) {
        const auto [stored, isNew] = m_many->insert(std::move(attribute));
        return isNew ? &*stored : nullptr;
    }

    // From the back, because streams deliver attributes in name order.
    m_few.reserve(FirstCapacity);
    auto place = m_few.end();
    for (int order = 0; place != m_few.begin() && (order = nameOf(place[-1]).compare(nameOf(attribute))) >= 0;
         --place)
        if (order == 0)
            return nullptr;
    return &*m_few.insert(place, std::move(attribute));
}

void AttributeSet::erase(std::u16string_view name) {
    const Ref<Attribute>* found = find(name);
    if (!found)
        return;
    // Released only when the set is whole again: it may be all that keeps `name`, or this very structure, alive.
    const Ref<Attribute> removed = *found;
    if (!m_many)
        m_few.erase(m_few.begin() + (found - m_few.data()));
    else if (m_many->erase(removed); m_many->empty())
        m_many.reset();
}

} // namespace MetaObjects

/*
 * Keeps attributes sorted by name, in an array for up to 32 of them and in a tree beyond that. The
 * move to the tree comes just before an insertion or append that finds the array full, and there
 * is no way back. A position remembers the attribute it stands on as well as its place, so
 * stepping uses the place while it still holds and otherwise searches by the attribute's name.
 */
#include "metaobjects/AttributeSet.h"

#include "metaobjects/AttributeImpl.h"

#include <algorithm>

namespace MetaObjects {
namespace {

constexpr std::size_t FirstCapacity = 4;
constexpr std::size_t MaxFew = 32;

// A structure stores only attributes of its own making.
std::u16string_view nameOf(const Ref<Attribute>& attribute) {
    // The cast is valid for AttributeImpl alone; since that class is final, name() needs no
    // virtual dispatch.
    return static_cast<const AttributeImpl*>(attribute.data())->name();
}

} // namespace

// Here rather than in the header, because they read the name through the attributes' own class.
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
    // An equal name is passed over: among a, b and d, both "b" and "c" lead to d.
    if (m_many)
        return {*this, m_many->tree.upper_bound(name)};
    return {*this,
            static_cast<std::size_t>(std::upper_bound(m_few.begin(), m_few.end(), name, ByName()) - m_few.begin())};
}

AttributeSet::Position AttributeSet::after(const Position& position) const {
    PRECONDITION_AS("m_iter != m_end", position.m_current);
    if (position.holdsNode())
        return {*this, std::next(position.m_node)};
    return after(position.m_current->name());
}

// Steps back from where the attribute is or would be. If b has been erased from a, b, c, the
// search yields c, and the step back gives a.
AttributeSet::Position AttributeSet::before(const Position& position) const {
    if (m_many) {
        const Tree::const_iterator node = nodeAt(position);
        PRECONDITION_AS("m_iter != m_begin", node != m_many->tree.begin());
        return {*this, std::prev(node)};
    }
    const std::size_t index = indexAt(position);
    PRECONDITION_AS("m_iter != m_begin", index != 0);
    return {*this, index - 1};
}

// An attribute that has left the set is looked for by name, which finds its successor.
AttributeSet::Tree::const_iterator AttributeSet::nodeAt(const Position& position) const {
    if (!position.m_current)
        return m_many->tree.end();
    // A position taken in the array has generation 0, while a tree's starts at 1, so after the
    // move to the tree it is searched for by name.
    return position.holdsNode() ? position.m_node : m_many->tree.lower_bound(position.m_current->name());
}

std::size_t AttributeSet::indexAt(const Position& position) const {
    // The stored index of an end position is ignored, because the array may have grown or shrunk
    // since.
    if (!position.m_current)
        return m_few.size();
    if (position.holdsIndex())
        return position.m_index;
    return static_cast<std::size_t>(
        std::lower_bound(m_few.begin(), m_few.end(), position.m_current->name(), ByName()) - m_few.begin());
}

const Ref<Attribute>& AttributeSet::located(const Attribute* current) const {
    const Ref<Attribute>* found = current ? find(current->name()) : nullptr;
    // Finding the name is not enough, as another attribute may have been stored under it in the
    // meantime.
    PRECONDITION_AS("the attribute at the position is in the set", found && found->data() == current);
    return *found;
}

const Ref<Attribute>* AttributeSet::find(std::u16string_view name) const {
    if (m_many) {
        const auto found = m_many->tree.find(name);
        return found != m_many->tree.end() ? &*found : nullptr;
    }
    for (const Ref<Attribute>& attribute : m_few)
        if (nameOf(attribute) == name)
            return &attribute;
    return nullptr;
}

const Ref<Attribute>* AttributeSet::insert(Ref<Attribute> attribute) {
    // This comes before the search for the name, so even a duplicate that is then refused turns a
    // full array into a tree.
    if (m_few.size() == MaxFew)
        moveIntoTree();
    if (m_many) {
        const auto [stored, isNew] = m_many->tree.insert(std::move(attribute));
        return isNew ? &*stored : nullptr;
    }

    // From the back, because streams deliver attributes in name order.
    m_few.reserve(FirstCapacity);
    auto place = m_few.end();
    // Passes the greater names from the right: for c among a, b, d, e it passes e and d, stops at
    // b, and c goes in before d.
    for (int order = 0; place != m_few.begin() && (order = nameOf(place[-1]).compare(nameOf(attribute))) >= 0;
         --place)
        if (order == 0)
            return nullptr;
    return &*m_few.insert(place, std::move(attribute));
}

void AttributeSet::append(Ref<Attribute> attribute) {
    if (m_few.size() == MaxFew)
        moveIntoTree();
    if (m_many)
        m_many->tree.emplace_hint(m_many->tree.end(), std::move(attribute));
    else
        m_few.push_back(std::move(attribute));
}

void AttributeSet::reserve(std::size_t count) {
    // A larger count reserves nothing, since the array would give way to the tree before it got
    // that long.
    if (!m_many && count <= MaxFew)
        m_few.reserve(count);
}

void AttributeSet::moveIntoTree() {
    m_many = std::make_unique<Many>();
    // Only the handles move. The attributes stay where they are, so the pointers that positions
    // keep remain good.
    m_many->tree.insert(std::make_move_iterator(m_few.begin()), std::make_move_iterator(m_few.end()));
    m_few = std::vector<Ref<Attribute>>();
}

void AttributeSet::erase(std::u16string_view name) {
    const Ref<Attribute>* found = find(name);
    if (!found)
        return;
    // Released only when the set is whole again: it may be all that keeps `name`, or this very structure, alive.
    const Ref<Attribute> removed = *found;
    if (m_many) {
        m_many->tree.erase(removed);
        ++m_many->generation;
    } else {
        // `found` points into the array itself, so its distance from the start is the index.
        m_few.erase(m_few.begin() + (found - m_few.data()));
    }
}

void AttributeSet::clear() {
    // As with erase, the attributes are released once the set is empty.
    const std::vector<Ref<Attribute>> few = std::exchange(m_few, {});
    Tree many;
    if (m_many) {
        many.swap(m_many->tree);
        ++m_many->generation;
    }
}

} // namespace MetaObjects

#pragma once

#include "metaobjects/Attribute.h"

#include <memory>
#include <set>
#include <string_view>
#include <vector>

namespace MetaObjects {

// The attributes of a structure: unique by name, and in name order.
//
// Nearly every structure has only a few, and an array holds those in a fraction of the memory and the time that a
// search tree takes. A structure that outgrows the array moves into a tree, so that adding stays logarithmic.
class AttributeSet {
public:
    using value_type = Ref<Attribute>;

    // Stays valid, whatever else changes, while the attribute it stands on is in the set.
    class Position {
    public:
        const Ref<Attribute>& operator*() const {
            return hintHolds() ? m_set->m_few[m_hint] : *m_set->find(m_current->name());
        }
        bool operator==(const Position& other) const { return m_current == other.m_current; }

        Position& operator++() {
            if (!hintHolds())
                return *this = m_set->after(m_current->name());
            m_current = ++m_hint < m_set->m_few.size() ? m_set->m_few[m_hint].data() : nullptr;
            return *this;
        }

        Position& operator--() { return *this = m_set->before(m_current); }

    private:
        friend class AttributeSet;

        Position(const AttributeSet& set, const Attribute* current, std::size_t hint = 0)
            : m_set(&set), m_current(current), m_hint(hint) {}

        bool hintHolds() const { return m_hint < m_set->m_few.size() && m_set->m_few[m_hint].data() == m_current; }

        const AttributeSet* m_set;
        const Attribute* m_current; // Null at the end.
        std::size_t m_hint;         // Where it was in the array when last seen.
    };

    std::size_t size() const { return m_many ? m_many->size() : m_few.size(); }
    Position begin() const {
        return {*this, m_many ? m_many->begin()->data() : m_few.empty() ? nullptr : m_few.front().data()};
    }
    Position end() const { return {*this, nullptr}; }

    // The first attribute whose name comes later.
    Position after(std::u16string_view name) const;

    // The results are valid until the set changes. They are null for a name that is missing, or present already.
    const Ref<Attribute>* find(std::u16string_view name) const;
    const Ref<Attribute>* insert(Ref<Attribute> attribute);

    void erase(std::u16string_view name);

private:
    struct ByName {
        using is_transparent = void;

        bool operator()(const Ref<Attribute>& a, const Ref<Attribute>& b) const;
        bool operator()(const Ref<Attribute>& a, std::u16string_view name) const;
        bool operator()(std::u16string_view name, const Ref<Attribute>& b) const;
    };

    using Tree = std::set<Ref<Attribute>, ByName>;

    Position before(const Attribute* current) const;

    // One of the two is in use, and the tree is never empty.
    std::vector<Ref<Attribute>> m_few;
    std::unique_ptr<Tree> m_many;
};

} // namespace MetaObjects

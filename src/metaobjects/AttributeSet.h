#pragma once

#include "metaobjects/Attribute.h"

#include <cstdint>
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
    struct ByName {
        using is_transparent = void;

        bool operator()(const Ref<Attribute>& a, const Ref<Attribute>& b) const;
        bool operator()(const Ref<Attribute>& a, std::u16string_view name) const;
        bool operator()(std::u16string_view name, const Ref<Attribute>& b) const;
    };

    using Tree = std::set<Ref<Attribute>, ByName>;

    struct Many {
        Tree tree;
        // Moves on whenever a position in the tree may have become invalid: at every erasure.
        std::uint64_t generation = 1;
    };

public:
    using value_type = Ref<Attribute>;

    // Stays valid, whatever else changes, while the attribute it stands on is in the set. Once that attribute is
    // gone, but still alive, stepping goes to its neighbours by name.
    class Position {
    public:
        const Ref<Attribute>& operator*() const {
            if (holdsIndex())
                return m_set->m_few[m_index];
            return holdsNode() ? *m_node : m_set->located(m_current);
        }
        bool operator==(const Position& other) const { return m_current == other.m_current; }

        // Stepping back from the first attribute, or on from the end, throws std::logic_error.
        Position& operator++() {
            if (!holdsIndex())
                return *this = m_set->after(*this);
            m_current = ++m_index < m_set->m_few.size() ? m_set->m_few[m_index].data() : nullptr;
            return *this;
        }
        Position& operator--() { return *this = m_set->before(*this); }

    private:
        friend class AttributeSet;

        Position(const AttributeSet& set, std::size_t index)
            : m_set(&set), m_current(index < set.m_few.size() ? set.m_few[index].data() : nullptr), m_index(index) {
        }
        Position(const AttributeSet& set, Tree::const_iterator node)
            : m_set(&set), m_current(node != set.m_many->tree.end() ? node->data() : nullptr), m_index(0),
              m_node(node), m_generation(set.m_many->generation) {}

        // Whether the place last seen still holds the current attribute.
        bool holdsIndex() const {
            return !m_set->m_many && m_index < m_set->m_few.size() && m_set->m_few[m_index].data() == m_current;
        }
        bool holdsNode() const { return m_current && m_set->m_many && m_generation == m_set->m_many->generation; }

        const AttributeSet* m_set;
        const Attribute* m_current; // Null at the end.
        std::size_t m_index;        // Where it was in the array.
        Tree::const_iterator m_node;
        std::uint64_t m_generation = 0; // Of the tree when m_node was taken.
    };

    std::size_t size() const { return m_many ? m_many->tree.size() : m_few.size(); }
    Position begin() const { return m_many ? Position(*this, m_many->tree.begin()) : Position(*this, 0); }
    Position end() const { return m_many ? Position(*this, m_many->tree.end()) : Position(*this, m_few.size()); }

    // The first attribute whose name comes later.
    Position after(std::u16string_view name) const;

    // The results are valid until the set changes. They are null for a name that is missing, or present already.
    const Ref<Attribute>* find(std::u16string_view name) const;
    const Ref<Attribute>* insert(Ref<Attribute> attribute);

    // For copies: the attribute's name must come after all names in the set.
    void append(Ref<Attribute> attribute);
    void reserve(std::size_t count);

    void erase(std::u16string_view name);
    void clear();

private:
    Position after(const Position& position) const;
    Position before(const Position& position) const;
    Tree::const_iterator nodeAt(const Position& position) const;
    std::size_t indexAt(const Position& position) const;
    const Ref<Attribute>& located(const Attribute* current) const;
    void moveIntoTree();

    // One of the two is in use. A set that has outgrown the array keeps its tree, so that positions in it can
    // tell whether they still hold.
    std::vector<Ref<Attribute>> m_few;
    std::unique_ptr<Many> m_many;
};

} // namespace MetaObjects

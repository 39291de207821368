#include "managed/native/HeldTree.h"

#include "metaobjects/Collection.h"
#include "metaobjects/MetaObjectNavigatorImpl.h"
#include "metaobjects/Structure.h"

using namespace MetaObjects;

namespace Boundary {

// A position among the children of a node. It holds the node, and remembers an index or a name where an iterator
// would hold an address, so that no change to the tree can harm it. It starts on the first child, and once it has
// reached the end it stays there.
class Cursor : public Held {
public:
    virtual bool valid() const = 0;
    virtual void advance() = 0;

    // Null where there is no child.
    virtual HeldTree* current(Text& name) const = 0;
};

namespace {

class CollectionCursor final : public Cursor {
public:
    explicit CollectionCursor(Ref<Value> node) : m_node(std::move(node)) { moveTo(0); }

    bool valid() const override { return m_index < collection().size(); }
    void advance() override { moveTo(m_index + 1); }

    HeldTree* current(Text&) const override {
        Ref<Value> element = collection().get(m_index);
        return element ? new HeldTree(std::move(element)) : nullptr;
    }

private:
    const Collection& collection() const { return *m_node->asCollection(); }
    void moveTo(unsigned index) { m_index = index < collection().size() ? index : ~0U; }

    Ref<Value> m_node;
    unsigned m_index = 0;
};

class StructureCursor final : public Cursor {
public:
    explicit StructureCursor(Ref<Value> node) : m_node(std::move(node)) { moveTo(attributes().begin()); }

    bool valid() const override { return static_cast<bool>(m_attribute); }
    void advance() override { moveTo(attributes().after(m_attribute->name())); }

    HeldTree* current(Text& name) const override {
        name = lendUpToNul(m_attribute->name());
        return new HeldTree(m_attribute->value());
    }

private:
    const AttributeSet& attributes() const { return m_node->asStructure()->attributes(); }
    void moveTo(AttributeSet::Position position) {
        m_attribute = position != attributes().end() ? *position : Ref<Attribute>();
    }

    Ref<Value> m_node;
    Ref<Attribute> m_attribute;
};

} // namespace

// Gives no handle when the path leads to neither a collection nor a structure.
RAVELIN_ENTRY Status ravelin_cursor_create(const HeldTree* tree, const char16_t* path, Cursor** cursor,
                                           int* isCollection) {
    return guarded([&] {
        const Ref<Value> node = *path ? MetaObjectNavigatorImpl().retrieveValue(path, tree->ref) : tree->ref;
        *isCollection = node && node->asCollection();
        if (*isCollection)
            *cursor = new CollectionCursor(node);
        else
            *cursor = node && node->asStructure() ? new StructureCursor(node) : nullptr;
    });
}

RAVELIN_ENTRY Status ravelin_cursor_move(Cursor* cursor, int advance, int* valid) {
    return guarded([&] {
        if (advance && cursor->valid())
            cursor->advance();
        *valid = cursor->valid();
    });
}

RAVELIN_ENTRY Status ravelin_cursor_current(const Cursor* cursor, HeldTree** child, Text* name) {
    return guarded([&] {
        *name = {};
        *child = cursor->valid() ? cursor->current(*name) : nullptr;
    });
}

} // namespace Boundary

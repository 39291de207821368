/*
 * Implements the collection of kind "vector" as a growable array of handles, in which places may
 * be empty. Cloning goes through the copy constructor, which clones element by element within the
 * current CloneWalk, and destruction hands the elements to releaseChild.
 */
#include "metaobjects/Collection.h"

#include "metaobjects/ValueImpl.h"
#include "platform/include/STLIterator.h"

#include <limits>

namespace MetaObjects {

class CollectionImpl : public Collection, public ValueImpl {
public:
    Collection* asCollection() override { return this; }
};

class VectorImpl final : public CollectionImpl {
public:
    VectorImpl() = default;

    VectorImpl(const VectorImpl& other) : CollectionImpl(other) {
        // Must stand before the loop: it opens or joins the walk and holds one nesting level while
        // the children are cloned.
        const CloneLevel level;
        m_elements.reserve(other.m_elements.size());
        for (const Ref<Value>& element : other.m_elements)
            m_elements.push_back(cloneOrEmpty(element));
    }

    ~VectorImpl() override {
        for (Ref<Value>& element : m_elements)
            if (element)
                releaseChild(element);
    }

    Ref<Value> clone() const override { return makeRef<VectorImpl>(*this); }

    unsigned size() const override { return static_cast<unsigned>(m_elements.size()); }
    Iterator<Ref<Value>> iterator() const override { return makeConstIterator(m_elements); }

    void add(Ref<Value> value) override {
        // Only set and resize can leave an empty place; add refuses an empty handle.
        PARAMETER_TEST(value);
        m_elements.push_back(std::move(value));
    }

    Ref<Value> get(unsigned n) const override {
        PARAMETER_TEST(n < size());
        // Copying an empty element would give it a record to keep.
        return m_elements[n] ? m_elements[n] : Ref<Value>();
    }

    void set(unsigned n, Ref<Value> value) override {
        // For this index n + 1 would wrap to 0, and the resize would clear the collection.
        if (n == std::numeric_limits<unsigned>::max())
            throw std::length_error("A collection holds at most 4294967295 elements");
        // Writing past the end grows the collection: with size 2, set(5, v) makes size 6 and
        // leaves 2 to 4 empty.
        if (n >= size())
            resize(n + 1);
        m_elements[n] = std::move(value);
    }

    void resize(unsigned n) override { m_elements.resize(n); }
    const Elements& elements() const override { return m_elements; }

private:
    Elements m_elements;
};

Ref<Value> Collection::create(std::string_view kind) {
    if (kind == "vector")
        return makeRef<VectorImpl>();
    // An unknown kind gives an empty handle, not an exception.
    return {};
}

} // namespace MetaObjects

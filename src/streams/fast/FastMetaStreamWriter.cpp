#include "streams/fast/FastMetaStreamWriter.h"

#include "streams/fast/FastMetaStreamWriterImpl.h"
#include "streams/fast/FastStreamFormat.h"

#include <unordered_map>
#include <unordered_set>

using namespace MetaObjects;

namespace MetaStream {
namespace {

// An object with a single handle cannot be reached twice, and so needs no entry in any table. Nor does an
// attribute: a structure only ever stores attributes of its own.
bool mayRecur(const Ref<Value>& node) {
    return node.count() > 1;
}

} // namespace

class FastMetaStreamWriterNoRefImpl final : public FastMetaStreamWriterImpl {
public:
    explicit FastMetaStreamWriterNoRefImpl(Ref<FastStreamOutput> stream)
        : FastMetaStreamWriterImpl(std::move(stream), NoRefTag) {}

private:
    void beginTree(const Ref<Value>&) override {}
    void beginAttribute() override {}
    bool beginObject(const Ref<Value>&) override { return true; }
};

class FastMetaStreamWriterWithRefImpl final : public FastMetaStreamWriterImpl {
public:
    explicit FastMetaStreamWriterWithRefImpl(Ref<FastStreamOutput> stream)
        : FastMetaStreamWriterImpl(std::move(stream), WithRefTag) {}

private:
    void beginTree(const Ref<Value>&) override {
        m_written.clear();
        m_lastId = 0;
    }

    void beginAttribute() override { output().write(++m_lastId); }

    bool beginObject(const Ref<Value>& node) override {
        if (mayRecur(node)) {
            if (const auto [entry, isNew] = m_written.try_emplace(node.data(), m_lastId + 1); !isNew) {
                output().write(entry->second);
                return false;
            }
        }
        output().write(++m_lastId);
        return true;
    }

    std::unordered_map<const Value*, std::uint32_t> m_written;
    std::uint32_t m_lastId = 0;
};

class FastMetaStreamWriterRefAsNeedImpl final : public FastMetaStreamWriterImpl {
public:
    explicit FastMetaStreamWriterRefAsNeedImpl(Ref<FastStreamOutput> stream)
        : FastMetaStreamWriterImpl(std::move(stream), RefAsNeedTag) {}

private:
    using Visited = std::unordered_set<const Value*>;

    void beginTree(const Ref<Value>& root) override {
        m_shared.clear();
        m_lastId = 0;
        Visited visited;
        scan(root, visited, 1);
    }

    void beginAttribute() override {}

    bool beginObject(const Ref<Value>& node) override {
        const auto entry = mayRecur(node) ? m_shared.find(node.data()) : m_shared.end();
        if (entry == m_shared.end())
            return true;
        const bool isFirst = entry->second == 0;
        if (isFirst)
            entry->second = ++m_lastId;
        output().write('#');
        output().write(entry->second);
        return isFirst;
    }

    void scan(const Ref<Value>& node, Visited& visited, unsigned level) {
        if (!node)
            return;
        if (mayRecur(node) && !visited.insert(node.data()).second) {
            m_shared.try_emplace(node.data(), 0);
            return;
        }
        if (node->asScalar())
            return;
        Limits::checkNesting(level);
        if (const Structure* structure = node->asStructure()) {
            for (const Ref<Attribute>& attribute : structure->attributes())
                scan(attribute->value(), visited, level + 1);
        } else if (const Collection* collection = node->asCollection()) {
            for (const Ref<Value>& element : collection->elements())
                scan(element, visited, level + 1);
        } else {
            scan(node->asPair()->first(), visited, level + 1);
            scan(node->asPair()->second(), visited, level + 1);
        }
    }

    std::unordered_map<const Value*, std::uint32_t> m_shared; // The id is 0 until the node has been written.
    std::uint32_t m_lastId = 0;
};

Ref<FastMetaStreamWriter> FastMetaStreamWriter::create(const std::u16string& kind, Ref<FastStreamOutput> stream) {
    if (kind == u"NoRef")
        return makeRef<FastMetaStreamWriterNoRefImpl>(std::move(stream));
    if (kind == u"RefAsNeed")
        return makeRef<FastMetaStreamWriterRefAsNeedImpl>(std::move(stream));
    return makeRef<FastMetaStreamWriterWithRefImpl>(std::move(stream));
}

} // namespace MetaStream

#include "streams/fast/FastMetaStreamWriter.h"

#include "metaobjects/SharingBudget.h"
#include "streams/fast/FastMetaStreamWriterImpl.h"
#include "streams/fast/FastStreamFormat.h"

#include <unordered_map>
#include <unordered_set>

using namespace MetaObjects;

namespace MetaStream {
namespace {

// A node has at most one family of handles that owns it. While a tree holds no handle that owns nothing, the one
// handle of such a family is therefore the only way to its node, and a walk need not remember that node. A handle
// that owns nothing (`Ref(node, false)`) may reach any node, whatever its owners count: the first that a walk meets
// sends it back to the start of the tree, to remember every node from then on. No attribute needs remembering: a
// structure only ever stores attributes of its own.
bool ownsNothing(const Ref<Value>& node) {
    return !node.mustDispose();
}

// What the modes that write a shared node once, and so repeat nothing, do of the visits.
struct WritesSharedOnce {
    struct Unvisited {};

    static Unvisited visit(const FastStreamOutput&, const Ref<Value>&) { return {}; }
    static void written(const FastStreamOutput&) {}
};

class NoRefMarks {
public:
    static constexpr std::string_view Tag = NoRefTag;

    void beginTree(const FastStreamOutput& output, const Ref<Value>&) {
        m_budget = SharingBudget();
        m_start = output.size();
    }
    void beginAttribute(FastStreamOutput&, std::u16string_view) {}
    bool beginObject(FastStreamOutput&, const Ref<Value>&) { return true; }
    SharingBudget::Visit visit(const FastStreamOutput& output, const Ref<Value>& node) {
        written(output);
        return {m_budget, node};
    }
    void written(const FastStreamOutput& output) { m_budget.producedInAll(output.size() - m_start); }

private:
    SharingBudget m_budget;    // A node that the tree holds in several places is written at each of them.
    std::uint32_t m_start = 0; // Where the tree begins in the output.
};

class WithRefMarks : public WritesSharedOnce {
public:
    static constexpr std::string_view Tag = WithRefTag;

    void beginTree(const FastStreamOutput&, const Ref<Value>&) {
        m_everyNode = false;
        beginWalk();
    }

    void beginAttribute(FastStreamOutput& output, std::u16string_view) { output.write(++m_lastId); }

    bool beginObject(FastStreamOutput& output, const Ref<Value>& node) {
        if (ownsAlone(node) && !m_everyNode) [[likely]] {
            output.write(++m_lastId);
            return true;
        }
        return beginShared(output, node);
    }

private:
    void beginWalk() {
        m_written.clear();
        m_lastId = 0;
    }

    // Apart, so that the common case above stays small enough to be put in place.
    [[gnu::noinline]] bool beginShared(FastStreamOutput& output, const Ref<Value>& node) {
        if (ownsNothing(node) && !m_everyNode) {
            m_everyNode = true;
            beginWalk();
            throw StartOver();
        }
        const auto [entry, isNew] = m_written.try_emplace(node.data(), m_lastId + 1);
        output.write(isNew ? ++m_lastId : entry->second);
        return isNew;
    }

    std::unordered_map<const Value*, std::uint32_t> m_written;
    std::uint32_t m_lastId = 0;
    bool m_everyNode = false;
};

class RefAsNeedMarks : public WritesSharedOnce {
public:
    static constexpr std::string_view Tag = RefAsNeedTag;

    void beginTree(const FastStreamOutput&, const Ref<Value>& root) {
        m_everyNode = false;
        try {
            scanTree(root);
        } catch (const StartOver&) {
            scanTree(root);
        }
    }

    void beginAttribute(FastStreamOutput& output, std::u16string_view name) {
        if (readsAsMark(output, name.size()))
            mark(output, ++m_lastId);
    }

    bool beginObject(FastStreamOutput& output, const Ref<Value>& node) {
        const auto entry = mayRecur(node) ? m_shared.find(node.data()) : m_shared.end();
        if (entry == m_shared.end()) {
            if (const Collection* collection = node->asCollection();
                collection && readsAsMark(output, collection->size()))
                mark(output, ++m_lastId);
            return true;
        }
        const bool isFirst = entry->second == 0;
        if (isFirst)
            entry->second = ++m_lastId;
        mark(output, entry->second);
        return isFirst;
    }

private:
    using Visited = std::unordered_set<const Value*>;

    // A reader takes a "#" after a tag for a mark. In the binary form the count that follows the tag of a
    // collection or an attribute may begin with that byte, so such an object gets a mark of its own, which every
    // reader takes for the first occurrence of an object.
    static bool readsAsMark(const FastStreamOutput& output, std::size_t count) {
        return !output.isText() && (count & 0xFF) == '#';
    }

    static void mark(FastStreamOutput& output, std::uint32_t id) {
        output.write('#');
        output.write(id);
    }

    bool mayRecur(const Ref<Value>& node) const { return !ownsAlone(node) || m_everyNode; }

    void scanTree(const Ref<Value>& root) {
        m_shared.clear();
        m_lastId = 0;
        Visited visited;
        scan(root, visited, 1);
    }

    void scan(const Ref<Value>& node, Visited& visited, unsigned level) {
        if (!node)
            return;
        if (mayRecur(node)) {
            if (ownsNothing(node) && !m_everyNode) {
                m_everyNode = true;
                throw StartOver();
            }
            if (!visited.insert(node.data()).second) {
                m_shared.try_emplace(node.data(), 0);
                return;
            }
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
    bool m_everyNode = false;
};

} // namespace

Ref<FastMetaStreamWriter> FastMetaStreamWriter::create(const std::u16string& kind, Ref<FastStreamOutput> stream) {
    if (kind == u"NoRef")
        return makeRef<FastMetaStreamWriterImpl<NoRefMarks>>(std::move(stream));
    if (kind == u"RefAsNeed")
        return makeRef<FastMetaStreamWriterImpl<RefAsNeedMarks>>(std::move(stream));
    return makeRef<FastMetaStreamWriterImpl<WithRefMarks>>(std::move(stream));
}

} // namespace MetaStream

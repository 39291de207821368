#include "streams/object/OutputMetaStreamImpl.h"

#include "metaobjects/Collection.h"
#include "metaobjects/Pair.h"
#include "metaobjects/ScalarImpl.h"
#include "metaobjects/Structure.h"
#include "streams/object/MetaTreeWriter.h"
#include "text/StringConversions.h"

#include <type_traits>
#include <unordered_map>
#include <vector>

using namespace MetaObjects;
using namespace ObjectStreams;
using StringConversions::fromUTF8;

namespace {

constexpr std::uint16_t Version = 1001;

// Lets go of a tree, and takes apart what of it only the tree itself holds, which would otherwise keep itself
// alive. A node is held from outside when its family counts more handles than the tree holds; it stays whole, and
// so does all that it reaches. Every loop in a tree made from objects passes through a structure, so clearing those
// is enough.
class TreeRelease {
public:
    static void of(Ref<Value>& root) {
        if (!root)
            return;
        TreeRelease release;
        release.meet(root);
        release.walk([&](const auto& handle) { release.meet(handle); });
        for (auto& [address, node] : release.m_nodes)
            if (node.handles > node.inside)
                release.hold(node);
        release.walk([&](const auto& handle) { release.hold(release.m_nodes.at(handle.data())); });

        // The list keeps each alive until all are cleared, whatever clearing one frees of the others.
        std::vector<Ref<Value>> loose;
        for (const auto& [address, node] : release.m_nodes)
            if (!node.held && node.value && (*node.value)->asStructure())
                loose.push_back(*node.value);
        root = Ref<Value>();
        for (const Ref<Value>& structure : loose)
            structure->asStructure()->clear();
    }

private:
    struct Node {
        // The handle through which the walk first met it: one of the two.
        const Ref<Value>* value = nullptr;
        const Ref<Attribute>* attribute = nullptr;
        unsigned handles = 0;
        unsigned inside = 0; // Those that the tree holds, the root's own handle included.
        bool held = false;
    };

    template <class T>
    void meet(const Ref<T>& handle) {
        const auto [entry, isNew] = m_nodes.try_emplace(handle.data());
        Node& node = entry->second;
        if (isNew) {
            if constexpr (std::is_same_v<T, Value>)
                node.value = &handle;
            else
                node.attribute = &handle;
            node.handles = handle.count();
            m_pending.push_back(&node);
        }
        ++node.inside;
    }

    void hold(Node& node) {
        if (!node.held) {
            node.held = true;
            m_pending.push_back(&node);
        }
    }

    // Visits the children of every pending node until none is left; without recursion, however deep the tree.
    template <class Visit>
    void walk(const Visit& visit) {
        const auto child = [&](const auto& handle) {
            if (handle)
                visit(handle);
        };
        while (!m_pending.empty()) {
            const Node& node = *m_pending.back();
            m_pending.pop_back();
            if (node.attribute) {
                child((*node.attribute)->value());
            } else if (const Structure* structure = (*node.value)->asStructure()) {
                for (const Ref<Attribute>& attribute : structure->attributes())
                    child(attribute);
            } else if (const Collection* collection = (*node.value)->asCollection()) {
                for (const Ref<Value>& element : collection->elements())
                    child(element);
            } else if (const Pair* pair = (*node.value)->asPair()) {
                child(pair->first());
                child(pair->second());
            }
        }
    }

    std::unordered_map<const void*, Node> m_nodes;
    std::vector<Node*> m_pending;
};

} // namespace

OutputMetaStreamImpl::~OutputMetaStreamImpl() {
    forgetObjects();
    try {
        TreeRelease::of(m_root);
    } catch (...) {
        // Without the memory for the walk, a tree that holds itself stays behind, as it does with any other owner.
    }
}

void OutputMetaStreamImpl::writeHeader() {
    OutputStreamImpl::write(VersionField, Version);
}

void OutputMetaStreamImpl::writeValue(const Ref<Value>& value) {
    m_records.lines(MetaTreeWriter::records(value));
}

void OutputMetaStreamImpl::writeObject(Name name, Ref<const Serializable> object) {
    if (!object)
        return;
    // A top-level object starts afresh, also after one that failed half-way and left its objects registered.
    if (m_level == 0) {
        forgetObjects();
        TreeRelease::of(m_root);
    }
    if (const auto known = m_objects.find(object.data()); known != m_objects.end()) {
        ASSERTION(m_level);
        addField(name, known->second.node);
        return;
    }

    Ref<Value> structure = Structure::create();
    structure->asStructure()->addAttribute(ClassNameAttribute, Scalar::create(fromUTF8(object->className())));
    if (m_level == 0)
        m_root = structure;
    else
        addField(name, structure);
    const std::size_t registered = m_registered.size();
    try {
        // Listed before it is registered, so that whatever is registered is also forgotten with it.
        m_registered.push_back(object.data());
        m_objects.emplace(object.data(), Written<Ref<Value>>{object, structure});
        const Limits::NestingGuard level(m_level);
        const NodeCursor::Scope fields(m_fields, structure);
        object->write(*this);
    } catch (...) {
        // A parent that goes on must not keep half an object, nor take it, or what it registered, for written:
        // the same object written again would become a reference to the half.
        if (m_level != 0)
            takeBack(name, registered, std::move(structure));
        throw;
    }
    if (m_level == 0)
        flush();
}

void OutputMetaStreamImpl::takeBack(Name name, std::size_t registered, Ref<Value> structure) {
    if (Collection* array = m_fields.current()->asCollection())
        array->resize(array->size() - 1);
    else
        m_fields.current()->asStructure()->removeAttribute(name);
    for (; m_registered.size() > registered; m_registered.pop_back())
        m_objects.erase(m_registered.back());
    try {
        TreeRelease::of(structure);
    } catch (...) {
        // Without the memory for the walk, a half that holds itself stays behind, as it does with any other owner.
    }
}

void OutputMetaStreamImpl::writeClass(const std::string& className, std::uint16_t version) {
    if (className.empty())
        return;
    checkInObject();
    writeNumber(ClassPrefix + fromUTF8(className), version);
}

void OutputMetaStreamImpl::write(Name name, const DataValues::DataValue& value) {
    addField(name, makeRef<ScalarImpl>(value));
}

void OutputMetaStreamImpl::write(Name name, const std::u16string& value) {
    addField(name, Scalar::create(value));
}

// Decoding would cut the text at a NUL.
void OutputMetaStreamImpl::write(Name name, const std::string& value) {
    addField(name, Scalar::create(fromUTF8(RecordWriter::checkedText(value))));
}

void OutputMetaStreamImpl::writeNumber(Name name, long double value) {
    addField(name, Scalar::create(value));
}

void OutputMetaStreamImpl::write(const DataValues::DataValue& value) {
    // It would reach the stream ahead of the tree, where a reader expects a record.
    if (m_level != 0)
        throwStdRuntimeError("A data value inside an object of a meta object stream must have a name");
    OutputStreamImpl::write(value);
}

void OutputMetaStreamImpl::arrayBegin(Name name, std::uint32_t) {
    checkInObject();
    const Ref<Value> collection = Collection::create("vector");
    addField(name, collection);
    m_fields.enter(collection);
}

void OutputMetaStreamImpl::arrayEnd() {
    m_fields.leave();
}

void OutputMetaStreamImpl::addField(Name name, Ref<Value> node) {
    const Ref<Value>& current = m_fields.current();
    if (Collection* array = current->asCollection())
        array->add(std::move(node));
    else
        current->asStructure()->addAttribute(name, std::move(node));
}

void OutputMetaStreamImpl::forgetObjects() {
    m_objects.clear();
    m_registered.clear();
}

void OutputMetaStreamImpl::checkInObject() const {
    ASSERTION_AS("m_currentMetaObject", m_fields.current());
    ASSERTION_AS("m_currentMetaObject->asStructure()", m_fields.current()->asStructure());
}

void OutputMetaStreamImpl::flush() {
    if (m_records.hasStream()) {
        writeValue(m_root);
        dismantleTree();
    }
    forgetObjects();
}

// Objects that refer to each other make a tree that holds itself, which dropping the root would not free. Once
// written, the tree is the writer's alone.
void OutputMetaStreamImpl::dismantleTree() {
    for (const auto& [address, written] : m_objects)
        written.node->asStructure()->clear();
    m_root = Ref<Value>();
}

#include "streams/object/OutputMetaStreamImpl.h"

#include "metaobjects/Collection.h"
#include "metaobjects/ScalarImpl.h"
#include "metaobjects/Structure.h"
#include "streams/object/MetaTreeWriter.h"
#include "text/StringConversions.h"

using namespace MetaObjects;
using namespace ObjectStreams;
using StringConversions::fromUTF8;

namespace {

constexpr std::uint16_t Version = 1001;

} // namespace

void OutputMetaStreamImpl::writeHeader() {
    OutputStreamImpl::write(VersionField, Version);
}

void OutputMetaStreamImpl::writeValue(const Ref<Value>& value) {
    m_records.lines(MetaTreeWriter::records(value));
}

void OutputMetaStreamImpl::writeObject(Name name, Ref<const Serializable> object) {
    if (!object)
        return;
    if (const auto known = m_objects.find(object.data()); known != m_objects.end()) {
        ASSERTION(m_level);
        addField(name, known->second.node);
        return;
    }

    const Ref<Value> structure = Structure::create();
    structure->asStructure()->addAttribute(ClassNameAttribute, Scalar::create(fromUTF8(object->className())));
    if (m_level == 0)
        m_root = structure;
    else
        addField(name, structure);
    m_objects.emplace(object.data(), Written<Ref<Value>>{object, structure});
    {
        const Limits::NestingGuard level(m_level);
        const NodeCursor::Scope fields(m_fields, structure);
        object->write(*this);
    }
    if (m_level == 0)
        flush();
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

void OutputMetaStreamImpl::checkInObject() const {
    ASSERTION_AS("m_currentMetaObject", m_fields.current());
    ASSERTION_AS("m_currentMetaObject->asStructure()", m_fields.current()->asStructure());
}

void OutputMetaStreamImpl::flush() {
    if (m_records.hasStream()) {
        writeValue(m_root);
        dismantleTree();
    }
    m_objects.clear();
}

// Objects that refer to each other make a tree that holds itself, which dropping the root would not free.
void OutputMetaStreamImpl::dismantleTree() {
    for (const auto& [address, written] : m_objects)
        written.node->asStructure()->clear();
    m_root = Ref<Value>();
}

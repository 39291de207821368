/*
 * Serves an object's fields by name from a tree of meta values instead of straight from the
 * stream. At top level readObject reads the next tree, and fillObject makes its structure current
 * and lets the object read itself, which calls back into the methods here. Nested objects and
 * arrays move m_fields down the tree for as long as they are being read. Since fields are looked
 * up, their order within a structure does not matter.
 */
#include "streams/object/InputMetaStreamImpl.h"

#include "metaobjects/Collection.h"
#include "metaobjects/Scalar.h"
#include "metaobjects/Structure.h"
#include "platform/Numbers.h"
#include "platform/include/Limits.h"
#include "text/StringConversions.h"

using namespace MetaObjects;
using namespace ObjectStreams;
using StringConversions::fromUTF8;
using StringConversions::toUTF8;

void InputMetaStreamImpl::readHeader() {
    // The header is a plain field record ahead of the trees, so the base class reads it; the
    // overload here would look for a current structure.
    InputStreamImpl::read(VersionField, m_version);
    ASSERTION(m_version>=1000);
}

void InputMetaStreamImpl::setRoot(Ref<Value> value) {
    ASSERTION(value);
    ASSERTION(value->asStructure());
    m_fields.setCurrent(std::move(value));
}

void InputMetaStreamImpl::readObject(Name name, Ref<Serializable>& object) {
    if (!m_fields.current()) {
        // At the end of the stream the tree is empty, and fillObject's assertion stops the read.
        fillObject(readMetaValue(), object);
        return;
    }

    Ref<Attribute> attribute;
    if (const Structure* structure = m_fields.current()->asStructure()) {
        attribute = structure->getAttribute(name);
        // A structure without the attribute leaves the object as the caller passed it, whereas an
        // index outside an array fails the assertion below.
        if (!attribute)
            return;
    }
    const Ref<Value> value = findField(name);
    ASSERTION(value);
    ASSERTION(value->asStructure());

    // So one structure under two fields gives two objects, but at two places of an array only one.
    const void* place = attribute ? static_cast<const void*>(attribute.data()) : value.data();
    if (const auto known = m_objects.find(place); known != m_objects.end()) {
        // A place that was read before gives its object again, in place of any the caller passed
        // in.
        object = known->second.object;
        return;
    }
    fillObject(value, object);
    // Entered after the fill, so an object whose read threw is not handed out later.
    m_objects.emplace(place, Filled{attribute, value, object});
}

void InputMetaStreamImpl::fillObject(Ref<Value> structure, Ref<Serializable>& object) {
    ASSERTION_AS("m_currentMetaObject", structure);
    ASSERTION_AS("m_currentMetaObject->asStructure()", structure->asStructure());
    const Limits::NestingGuard level(m_level);
    // Has to come before createBusinessObject, which looks up the class name in the current
    // structure.
    const NodeCursor::Scope fields(m_fields, std::move(structure));
    const Ref<Serializable> target = object ? object : createBusinessObject();
    target->read(*this);
    // Assigned last, so a read that throws leaves the caller's reference as it was.
    object = target;
}

Ref<Serializable> InputMetaStreamImpl::createBusinessObject() const {
    const std::u16string className = getFieldValue(ClassNameAttribute).asWString();
    if (className.empty())
        throwStdRuntimeError(
            "Can't create business object from meta object as the class information of the business object is missing!");
    Ref<Serializable> sobj = instantiate(toUTF8(className));
    ASSERTION(sobj);
    return sobj;
}

void InputMetaStreamImpl::readClass(std::string& className, std::uint16_t& version) {
    // Here the class name is an input: it forms the name of the field that holds the version. With
    // an empty name the version stays unchanged.
    if (!className.empty())
        read(ClassPrefix + fromUTF8(className), version);
}

bool InputMetaStreamImpl::readData(Name name, Ref<Serializable>& value) {
    if (!m_fields.current())
        return false;
    const Ref<Value> field = findField(name);
    if (!field && m_fields.current()->asStructure())
        throwStdRuntimeError("Couldn't find attribute value for " + toUTF8(name));
    ASSERTION_AS("value", field);
    // A structure or collection in this field gives false and leaves the value alone.
    if (!field->asScalar())
        return false;
    value = field->asScalar()->getValue();
    return true;
}

void InputMetaStreamImpl::read(Name name, std::string& value) {
    value = toUTF8(getFieldValue(name).asWString());
}

// Outside every object there is no array either, and the count stays as it is.
void InputMetaStreamImpl::arrayBegin(Name name, std::uint32_t& count) {
    Ref<Value> array;
    if (const Ref<Value>& current = m_fields.current()) {
        ASSERTION_AS("m_currentMetaObject->asStructure()", current->asStructure());
        const Attribute* attribute = current->asStructure()->find(name);
        ASSERTION(attribute);
        const Ref<Value>& value = attribute->value();
        ASSERTION(value);
        ASSERTION(value->asCollection());
        count = value->asCollection()->size();
        array = value;
    }
    // Entered even when empty, so that the leave in arrayEnd has its counterpart.
    m_fields.enter(std::move(array));
}

void InputMetaStreamImpl::arrayEnd() {
    m_fields.leave();
}

Ref<Value> InputMetaStreamImpl::findField(Name name) const {
    if (const Structure* structure = m_fields.current()->asStructure())
        return structure->getValue(name);
    const Collection& array = *m_fields.current()->asCollection();
    // In an array the name is the index in digits, counted from 0: "2" asks for the third element.
    // An overflowed number is refused, since its wrapped value could fall inside the array.
    const ScannedInteger index = scanInteger(name);
    return !index.overflowed && index.wrapped() < array.size() ? array.get(index.wrapped()) : Ref<Value>();
}

const DataValues::DataValue& InputMetaStreamImpl::getFieldValue(Name name) const {
    ASSERTION_AS("m_currentMetaObject", m_fields.current());
    const Ref<Value> value = findField(name);
    ASSERTION(value);
    ASSERTION(value->asScalar());
    return value->asScalar()->value();
}

// The largest integers were rounded up to 2^63 on their way into a double, and must not come back negative.
std::int64_t InputMetaStreamImpl::integer(Name name) const {
    // The narrower integer reads cast this result, so 70000 asked for as 16 bits unsigned comes
    // back as 4464.
    const double value = number(name);
    return value >= 0x1p63 ? std::numeric_limits<std::int64_t>::max() : truncateToInt64(value);
}

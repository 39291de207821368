/*
 * Parses bracketed objects by recursive descent into a tree of structures, scalars, pairs and
 * collections. A value's opening and closing brackets are handled in one place, and the reader for
 * its kind takes what lies between. Objects with an id are remembered, so that a later occurrence
 * of the id yields the earlier object instead of a body. These tables and the counters that limit
 * growth belong to one tree and are emptied after it, whether reading succeeds or throws.
 */
#include "streams/fast/FastMetaStreamReaderImpl.h"

#include "metaobjects/AttributeImpl.h"
#include "metaobjects/Collection.h"
#include "metaobjects/Pair.h"
#include "metaobjects/ScalarImpl.h"
#include "metaobjects/StructureImpl.h"
#include "streams/fast/FastStreamFormat.h"

using namespace DataValues;
using namespace MetaObjects;

namespace MetaStream {
namespace {

// No object with an id takes fewer bytes, so a stream that counts its ids has none above its size over this.
constexpr std::uint32_t SmallestObject = 7;

std::uint32_t stateOf(char character) {
    return character == '=' ? DataValue::HasValue : character == ' ' ? DataValue::NoValue : DataValue::ValueUnknown;
}

} // namespace

// The table sizes are taken from `m_stream`, as the parameter has been moved from, so that member
// must be initialized before the tables.
FastMetaStreamReaderImpl::FastMetaStreamReaderImpl(Ref<FastStreamInput> stream)
    : m_stream(std::move(stream)), m_values(m_stream->size() / SmallestObject),
      m_attributes(m_stream->size() / SmallestObject) {
    rewind();
}

void FastMetaStreamReaderImpl::rewind() {
    input().seek(BodyOffset);
}

Ref<Value> FastMetaStreamReaderImpl::read() {
    try {
        Ref<Value> root = readValue();
        forgetObjects();
        return root;
    } catch (...) {
        // What was built may hold itself, and nobody else will ever be able to take it apart.
        for (const Ref<Value>& node : m_referredTo) {
            if (Structure* structure = node->asStructure())
                structure->clear();
            else if (Collection* collection = node->asCollection())
                collection->resize(0);
        }
        forgetObjects();
        throw;
    }
}

void FastMetaStreamReaderImpl::forgetObjects() {
    m_values.clear();
    m_attributes.clear();
    m_referredTo.clear();
    m_emptyElements = 0;
    m_copiedNameUnits = 0;
}

void FastMetaStreamReaderImpl::registerValue(Id id, const Ref<Value>& value) {
    if (id != NoId)
        m_values.put(static_cast<std::uint32_t>(id), value);
}

void FastMetaStreamReaderImpl::readClose() {
    // The bracket is consumed inside the checked expression, so the stream advances only if that
    // is evaluated.
    ASSERTION_AS("*buff==')'", next<char>() == ')');
}

Ref<Value> FastMetaStreamReaderImpl::readValue() {
    if (atEnd())
        return {};
    char tag[2];
    input().read(tag, sizeof tag);
    // A null value takes two bytes as well; the second is consumed without being looked at.
    if (tag[0] == '0')
        return {};
    if (tag[0] != '(')
        throwStdRuntimeError("Error reading in the FastMetaStream");

    Ref<Value> (FastMetaStreamReaderImpl::*readBody)(Id) = nullptr;
    switch (tag[1]) {
    case 'S': readBody = &FastMetaStreamReaderImpl::readStructure; break;
    case 's': readBody = &FastMetaStreamReaderImpl::readScalar; break;
    case 'P': readBody = &FastMetaStreamReaderImpl::readPair; break;
    case 'C': readBody = &FastMetaStreamReaderImpl::readCollection; break;
    default: throwStdRuntimeError("Unknown type in the FastMetaStream");
    }

    const Id id = readId();
    const Ref<Value>* earlier = id != NoId ? m_values.find(static_cast<std::uint32_t>(id)) : nullptr;
    // A known id is followed directly by the closing bracket. The same object is returned, not a
    // copy, and noted for the cleanup in `read`.
    Ref<Value> value = earlier ? m_referredTo.emplace_back(*earlier) : (this->*readBody)(id);
    readClose();
    return value;
}

Ref<Value> FastMetaStreamReaderImpl::readStructure(Id id) {
    const Limits::NestingGuard level(m_depth);
    Ref<Value> node = makeRef<StructureImpl>();
    // Registered before its attributes are read, so that a value inside can refer back to the
    // structure.
    registerValue(id, node);
    while (input().peek() == '(')
        static_cast<StructureImpl&>(*node).adopt(readAttribute());
    return node;
}

Ref<Attribute> FastMetaStreamReaderImpl::readAttribute() {
    char buff[2];
    input().read(buff, sizeof buff);
    ASSERTION(buff[0]=='(' && buff[1]=='A');

    const Id id = readId();
    const Ref<Attribute>* earlier = id != NoId ? m_attributes.find(static_cast<std::uint32_t>(id)) : nullptr;
    // A reference of a few bytes copies the whole name.
    if (earlier) {
        // Counted before the copy is made: 1000 references to a name of 50 units add 50000.
        m_copiedNameUnits += (*earlier)->name().size();
        Limits::checkCopiedNameUnits(m_copiedNameUnits);
    }
    // A repeated id gives a new attribute with the earlier one's name and value, and neither is in
    // the stream again.
    Ref<Attribute> attribute = earlier ? makeRef<AttributeImpl>((*earlier)->name(), (*earlier)->value())
                                       : makeRef<AttributeImpl>(next<std::u16string>());
    if (!earlier) {
        // Registered before its value is read, so a reference from within that value finds the
        // attribute without it.
        if (id != NoId)
            m_attributes.put(static_cast<std::uint32_t>(id), attribute);
        attribute->setValue(readValue());
    }
    readClose();
    return attribute;
}

Ref<Value> FastMetaStreamReaderImpl::readScalar(Id id) {
    char buff[2];
    input().read(buff, sizeof buff);
    ASSERTION(buff[0]=='(' && buff[1]=='V');
    const char type = next<char>();
    const std::uint32_t state = stateOf(next<char>());

    // Any type letter other than N and D is read as text.
    Ref<Value> node = type == 'N' ? makeRef<ScalarImpl>(NumericValue(next<double>()), state)
                      : type == 'D'
                          ? makeRef<ScalarImpl>(DateValue(Date::fromStdForm(next<std::u16string>())), state)
                          : makeRef<ScalarImpl>(TextValue(next<std::u16string>()), state);
    // Closes the inner bracket opened before V; `readValue` closes the outer one.
    readClose();
    registerValue(id, node);
    return node;
}

Ref<Value> FastMetaStreamReaderImpl::readPair(Id id) {
    const Limits::NestingGuard level(m_depth);
    // Read in a statement of its own, because the order in which function arguments are evaluated
    // is not fixed and the halves would get swapped.
    Ref<Value> first = readValue();
    Ref<Value> node = Pair::create(std::move(first), readValue());
    // The pair is created from finished halves, so its id is not yet known while they are read.
    registerValue(id, node);
    return node;
}

Ref<Value> FastMetaStreamReaderImpl::readCollection(Id id) {
    const Limits::NestingGuard level(m_depth);
    Ref<Value> node = Collection::create("vector");
    Collection& collection = *node->asCollection();
    const auto growTo = [&](unsigned size) {
        if (size <= collection.size())
            return;
        // Counts empty elements over the whole tree, and is checked before the memory is taken, as
        // two bytes of size can ask for 65535 elements.
        m_emptyElements += size - collection.size();
        Limits::checkEmptyElements(m_emptyElements);
        collection.resize(size);
    };

    growTo(next<std::uint16_t>());
    registerValue(id, node);
    while (input().peek() == '(') {
        next<char>();
        const unsigned index = next<std::uint16_t>();
        Ref<Value> element = readValue();
        // An index may lie past the declared size. With size 5, index 7 grows the collection to 8
        // and adds 3 empty elements to the count, one of which is then filled.
        growTo(index + 1);
        // An index may also repeat: the count changes only when an element turns from empty to
        // filled or back.
        if (element && !collection.elements()[index])
            --m_emptyElements;
        else if (collection.elements()[index] && !element)
            ++m_emptyElements;
        collection.set(index, std::move(element));
        next<char>(); // The element's closing bracket, which has never been examined.
    }
    return node;
}

} // namespace MetaStream

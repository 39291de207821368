/*
 * Walks a tree of values depth first and writes it as nested groups, each a "(" with a tag letter,
 * a body and a ")". writeValue() picks the tag and comes back to itself through the methods for
 * structures, pairs and collections. The mode tag goes out in the constructor, so it stands before
 * the first tree. m_depth and m_emptyElements are shared by the whole recursion.
 */
#include "streams/fast/FastMetaStreamWriterImpl.h"

#include "platform/StringUtilities.h"

using namespace MetaObjects;

namespace MetaStream {
namespace {

// Indexed by the state of a data value: 0 gives a space, 1 gives "=" and 2 gives "?".
constexpr std::string_view StateCharacters = " =?";

} // namespace

FastMetaStreamWriterImpl::FastMetaStreamWriterImpl(Ref<FastStreamOutput> stream, std::string_view modeTag)
    : m_stream(std::move(stream)) {
    PRECONDITION(m_stream);
    output().write(modeTag.data(), static_cast<std::uint32_t>(modeTag.size()));
}

void FastMetaStreamWriterImpl::write(Ref<Value> root) {
    // The count is for one tree, so what an earlier write() left must not be charged to this one.
    m_emptyElements = 0;
    beginTree(root);
    writeValue(root);
}

void FastMetaStreamWriterImpl::open(char tag) {
    const char bytes[] = {'(', tag};
    output().write(bytes, sizeof bytes);
}

void FastMetaStreamWriterImpl::close() {
    output().write(')');
}

void FastMetaStreamWriterImpl::writeValue(const Ref<Value>& value) {
    if (!value) {
        // An empty reference is two plain bytes, with no parentheses and no call of beginObject().
        output().write("00", 2);
        return;
    }
    if (const Scalar* scalar = value->asScalar()) {
        open('s');
        // When beginObject() returns false the body is left out, and the group closes straight
        // after what beginObject() wrote.
        if (beginObject(value))
            writeDataValue(scalar->value());
    } else if (const Structure* structure = value->asStructure()) {
        open('S');
        if (beginObject(value))
            writeStructure(*structure);
    } else if (const Collection* collection = value->asCollection()) {
        open('C');
        if (beginObject(value))
            writeCollection(*collection);
    } else {
        // Whatever is none of the three above is taken for a pair, so a further kind of value
        // needs its own branch before this one.
        open('P');
        if (beginObject(value))
            writePair(*value->asPair());
    }
    close();
}

void FastMetaStreamWriterImpl::writeStructure(const Structure& structure) {
    const Limits::NestingGuard level(m_depth);
    for (const Ref<Attribute>& attribute : structure.attributes()) {
        open('A');
        beginAttribute();
        output().write(upToNul(attribute->name()));
        writeValue(attribute->value());
        close();
    }
}

void FastMetaStreamWriterImpl::writePair(const Pair& pair) {
    const Limits::NestingGuard level(m_depth);
    writeValue(pair.first());
    writeValue(pair.second());
}

void FastMetaStreamWriterImpl::writeCollection(const Collection& collection) {
    const Limits::NestingGuard level(m_depth);
    const Collection::Elements& elements = collection.elements();
    // Count and index are written in 16 bits: 65535 elements still fit, but 65536 would be written
    // as 0.
    if (elements.size() > 0xFFFF)
        throwStdRuntimeError("A collection of more than 65535 elements does not fit a FastMetaStream");

    // The count includes empty elements, which the loop leaves out. With an empty one in the
    // middle of three, the count is 3 and the indexes written are 0 and 2.
    output().write(static_cast<std::uint16_t>(elements.size()));
    for (std::size_t index = 0; index < elements.size(); ++index) {
        if (!elements[index]) {
            // They take no room here, but no reader would accept the stream.
            Limits::checkEmptyElements(++m_emptyElements);
            continue;
        }
        output().write('(');
        output().write(static_cast<std::uint16_t>(index));
        writeValue(elements[index]);
        close();
    }
}

void FastMetaStreamWriterImpl::writeDataValue(const DataValues::DataValue& value) {
    const char type = value.typeLetter();
    if (value.state() >= StateCharacters.size())
        throwStdRuntimeError("Unknown state for DataValue");

    // Type N in state 1 gives "(VN=". The check above must come first, since the state is used as
    // an index here.
    const char head[] = {'(', 'V', type, StateCharacters[value.state()]};
    output().write(head, sizeof head);
    if (type == 'N')
        output().write(static_cast<double>(value.asFloat80()));
    else
        output().write(value.viewAsWString(m_scratch));
    close();
}

} // namespace MetaStream

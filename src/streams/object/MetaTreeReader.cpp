/*
 * Builds a tree of values from nested text records. readTree passes to readValue, which takes a
 * head line, has readBody pick the reader for its type, and consumes the rest of the record's last
 * line. Structures, pairs and collections call readValue again for their parts. Finished values
 * and attributes are registered by id, in separate maps, so that later records can refer to them
 * instead of repeating them. The version decides which scalar records are accepted, so it must be
 * known before the first tree.
 */
#include "streams/object/MetaTreeReader.h"

#include "metaobjects/Collection.h"
#include "metaobjects/Pair.h"
#include "metaobjects/ScalarImpl.h"
#include "metaobjects/Structure.h"
#include "platform/Numbers.h"
#include "platform/StringUtilities.h"
#include "text/StringConversions.h"

#include <utility>

using namespace DataValues;
using namespace MetaObjects;
using StringConversions::fromUTF8;

namespace ObjectStreams {
namespace {

[[noreturn]] void failOnRecord(SourceLine where = SourceLine()) {
    throwStdRuntimeError("Error reading field from the meta stream, field name and/or type was not as expected",
                         where);
}

// A run of tabs is one separator.
std::string_view takePiece(std::string_view& line) {
    line.remove_prefix(std::min(line.find_first_not_of('\t'), line.size()));
    // A line that runs out of pieces fails here, so takePiece does not return an empty piece.
    ASSERTION_AS("pToken", !line.empty());
    return takeUntil(line, '\t');
}

std::int32_t takeNumber(std::string_view& line) {
    return scanInteger(takePiece(line)).saturated();
}

// Only as many letters are looked at as it takes to tell the tags apart.
MetaRecordType typeOf(std::string_view tag) {
    constexpr std::pair<std::string_view, MetaRecordType> Tags[] = {{"(a", eAttribute}, {"(st", eStructure},
                                                                    {"(sc", eScalar},   {"(c", eCollection},
                                                                    {"(p", ePair},      {"(d", eData}};
    for (const auto& [start, type] : Tags)
        if (tag.starts_with(start))
            return type;
    failOnRecord();
}

template <class T>
const Ref<T>& resolve(const std::map<std::string, Ref<T>>& registered, const std::string& id) {
    const auto found = registered.find(id);
    // Records are registered once they are complete, so a reference can lead back but not ahead.
    if (found == registered.end())
        throwStdRuntimeError("failed to resolve reference");
    return found->second;
}

} // namespace

Ref<Value> MetaTreeReader::readTree() {
    return m_records.eof() ? Ref<Value>() : readValue();
}

std::optional<MetaTreeReader::RecordHead> MetaTreeReader::readRecordHead() {
    const int next = m_records.peek();
    m_records.checkState();
    // The parenthesis is left in the stream; it belongs to the enclosing record, whose reader
    // consumes it with its last line.
    if (next == ')')
        return std::nullopt;
    if (next != '(')
        failOnRecord();

    const std::string line = m_records.line();
    std::string_view rest = line;
    RecordHead head;
    head.type = typeOf(takePiece(rest));
    if (head.type == eAttribute) {
        head.name = fromUTF8(takePiece(rest));
    } else if (head.type == eScalar) {
        // Scalar records need a version above 1000 and data records exactly 1000, so one stream
        // cannot hold both.
        PRECONDITION(m_version > 1000);
    } else if (head.type == eCollection) {
        head.number = takeNumber(rest);
        ASSERTION_AS("size<=65355", std::cmp_less_equal(head.number, MaxCollectionSize));
    } else if (head.type == eData) {
        PRECONDITION(m_version==1000);
        head.name = fromUTF8(takePiece(rest));
        head.number = takeNumber(rest);
        ASSERTION_AS("state<=3", head.number <= 3);
    }

    ASSERTION_AS("pToken", !rest.empty());
    // What is left of the line is the id, with "#r" behind it in a reference: "1a#r" refers to the
    // record "1a". Without the marker the whole rest is the id.
    const std::size_t marker = rest.find("#r");
    head.id = rest.substr(0, marker);
    head.isReference = marker != rest.npos;
    return head;
}

Ref<Value> MetaTreeReader::readValue() {
    const std::optional<RecordHead> head = readRecordHead();
    // An attribute that closes without a value ends up here and gets an empty one.
    if (!head)
        return {};
    if (head->isReference)
        return scanInteger(head->id, 16).saturated() == 0 ? Ref<Value>() : resolve(m_values, head->id);

    Ref<Value> value = readBody(*head);
    m_records.line();
    // Registered after the body, so a value cannot contain itself and the references form no
    // cycle. An id used again stands for the newer value from then on.
    m_values[head->id] = value;
    return value;
}

Ref<Value> MetaTreeReader::readBody(const RecordHead& head) {
    switch (head.type) {
    case eStructure: return readStructure();
    case ePair: return readPair();
    // A negative count is no larger than the limit, and gives no elements.
    case eCollection: return readCollection(static_cast<std::uint32_t>(std::max(head.number, 0)));
    case eData: return readDataRecord(head.name, head.number);
    case eScalar: return Scalar::create(m_records.dataValue());
    // An attribute is legal only directly inside a structure, so as a value it falls through to
    // the failure.
    case eAttribute: break;
    }
    failOnRecord();
}

Ref<Value> MetaTreeReader::readStructure() {
    const Limits::NestingGuard level(m_depth);
    Ref<Value> node = Structure::create();
    while (const std::optional<RecordHead> head = readRecordHead()) {
        ASSERTION_AS("eAttribute==type", head->type == eAttribute);
        if (head->isReference) {
            node->asStructure()->addAttribute(resolve(m_attributes, head->id));
            // A reference is complete in its head line, so there is no value and no closing line
            // to consume.
            continue;
        }
        const Ref<Attribute> attribute = Attribute::create(head->name);
        attribute->setValue(readValue());
        // What addAttribute returns is registered, not the attribute passed in, and only after its
        // value has been read.
        m_attributes[head->id] = node->asStructure()->addAttribute(attribute);
        m_records.line();
    }
    return node;
}

Ref<Value> MetaTreeReader::readPair() {
    const Limits::NestingGuard level(m_depth);
    // Read in a statement of its own, because C++ leaves the order of evaluating arguments open
    // and the two halves must be read in stream order.
    Ref<Value> first = readValue();
    return Pair::create(std::move(first), readValue());
}

Ref<Value> MetaTreeReader::readCollection(std::uint32_t count) {
    const Limits::NestingGuard level(m_depth);
    Ref<Value> node = Collection::create("vector");
    Collection& collection = *node->asCollection();
    for (std::uint32_t index = 0; index < count && m_records.peek() != ')'; ++index) {
        Ref<Value> element = readValue();
        // The loop has ruled out a closing parenthesis, so an empty element comes from a reference
        // to zero.
        if (!element)
            m_emptyElements.spend();
        collection.set(index, std::move(element));
    }
    // A record that closes early leaves the rest empty.
    m_emptyElements.spend(count - collection.size());
    // With a count of 5 and two elements read, the three missing ones were spent above and are
    // added here.
    collection.resize(count);
    return node;
}

Ref<Value> MetaTreeReader::readDataRecord(const std::u16string& typeName, std::int32_t state) {
    // Any state but the three known ones, a negative one too, is taken as unknown.
    const std::uint32_t known =
        state < 0 ? DataValue::ValueUnknown : std::min(static_cast<std::uint32_t>(state), DataValue::ValueUnknown);
    // Any type but text is read as a number, dates included.
    Ref<Value> node = typeName.starts_with(u'T')
                          ? makeRef<ScalarImpl>(TextValue(fromUTF8(m_records.countedText())), known)
                          : makeRef<ScalarImpl>(NumericValue(m_records.real()), known);
    // Steps one character past the value; readValue then takes the rest of the line.
    m_records.skip(1);
    return node;
}

} // namespace ObjectStreams

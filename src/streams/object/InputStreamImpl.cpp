/*
 * Reads the records of the text stream in the order in which they lie there. A record opens with a
 * parenthesis, a tag and a name, and the typed reads check both before taking the value. For an
 * object, readObject finds or makes the target and passes it this stream, so the object's own read
 * must ask for its fields in stream order. Finished objects are kept by id for later references.
 * The header comes first, as it sets the version that readData requires.
 */
#include "streams/object/InputStreamImpl.h"

#include "platform/include/Limits.h"
#include "text/StringConversions.h"

#include <cmath>

using namespace ObjectStreams;
using StringConversions::fromUTF8;

namespace {

[[noreturn]] void failOnField(SourceLine where = SourceLine()) {
    throwStdRuntimeError("Error reading field from the stream, field name and/or type was not as expected", where);
}

} // namespace

Ref<Serializable> InputStreamImpl::instantiate(const std::string& className) {
    Ref<Serializable> object;
    object = Ref<Dynamic>(Dynamic::instantiate(className), true);
    return object;
}

bool InputStreamImpl::FieldHeader::matches(std::string_view expectedTag, Name expectedName) const {
    // Without an expected name the stream's name is not converted, so one that is not UTF-8 does
    // no harm then.
    return tag == expectedTag && (expectedName.empty() || fromUTF8(name) == expectedName);
}

std::optional<InputStreamImpl::FieldHeader> InputStreamImpl::readFieldHeader() {
    // This parenthesis closes the enclosing record. It is consumed although nothing is returned,
    // so a caller that must not lose it has to peek first.
    if (m_records.peek() == ')')
        m_records.skip(2);
    else if (m_records.peek() == '(') {
        m_records.skip(1);
        const std::optional<std::string> tag = m_records.field('\t');
        if (const std::optional<std::string> name = m_records.field('\t'); tag && name)
            return FieldHeader{*tag, *name};
    }
    return std::nullopt;
}

InputStreamImpl::FieldHeader InputStreamImpl::mustReadFieldHeader() {
    std::optional<FieldHeader> header = readFieldHeader();
    if (!header)
        failOnField();
    return std::move(*header);
}

template <class T>
T InputStreamImpl::readField(std::string_view tag, Name name) {
    // The tag is the type check: a "u32" field asked for as "i32" fails instead of being
    // converted. The head stays consumed after a mismatch, unlike in readObject.
    if (!mustReadFieldHeader().matches(tag, name))
        failOnField();
    T value{};
    if constexpr (std::is_same_v<T, std::string>)
        value = m_records.countedText();
    else if constexpr (std::is_same_v<T, char>)
        value = m_records.character();
    else if constexpr (std::is_same_v<T, double>)
        value = m_records.real();
    else
        value = m_records.integer<T>();
    // Passes the closing parenthesis and the character after it.
    m_records.skip(2);
    return value;
}

// clang-format off
void InputStreamImpl::read(Name name, std::u16string& value) { value = fromUTF8(readField<std::string>("wstr", name)); }
void InputStreamImpl::read(Name name, std::string& value) { value = readField<std::string>("str", name); }
void InputStreamImpl::read(Name name, long double& value) { value = readField<double>("f80", name); }
void InputStreamImpl::read(Name name, double& value) { value = readField<double>("f64", name); }
void InputStreamImpl::read(Name name, std::uint64_t& value) { value = readField<std::uint64_t>("u64", name); }
void InputStreamImpl::read(Name name, std::uint32_t& value) { value = readField<std::uint32_t>("u32", name); }
void InputStreamImpl::read(Name name, std::uint16_t& value) { value = readField<std::uint16_t>("u16", name); }
void InputStreamImpl::read(Name name, std::int64_t& value) { value = readField<std::int64_t>("i64", name); }
void InputStreamImpl::read(Name name, std::int32_t& value) { value = readField<std::int32_t>("i32", name); }
void InputStreamImpl::read(Name name, std::int16_t& value) { value = readField<std::int16_t>("i16", name); }
void InputStreamImpl::read(Name name, char& value) { value = readField<char>("char", name); }
void InputStreamImpl::read(Name name, bool& value) { value = readField<bool>("bool", name); }
// clang-format on

void InputStreamImpl::read(Name name, float& value) {
    // Read as a double first, to tell overflow from a stored infinity: 1e39 becomes infinite only
    // as a float and fails, while a number already infinite is let through.
    const auto number = readField<double>("f32", name);
    value = static_cast<float>(number);
    if (std::isinf(value) && !std::isinf(number))
        RecordReader::failToRead();
}

void InputStreamImpl::readHeader() {
    read(VersionField, m_version);
    // The meta object stream requires 1000 or more, so a stream opened as the wrong kind stops
    // here.
    ASSERTION(m_version<1000);
}

Ref<Serializable> InputStreamImpl::read(Name name) {
    Ref<Serializable> object;
    readObject(name, object);
    return object;
}

void InputStreamImpl::readObject(Name name, Ref<Serializable>& object) {
    m_records.checkState();
    // Kept so that a wrong name, an unknown reference or a class that cannot be made puts the
    // stream back before this record.
    const std::istream::pos_type start = m_records.position();
    const FieldHeader header = mustReadFieldHeader();
    // In an object record the head's name is the class; the field's own name follows, then the id
    // up to the end of the line.
    const std::optional<std::string> recordName = m_records.field('\t');
    const std::optional<std::string> id = m_records.field('\n');
    if (!recordName || !id)
        failOnField();
    if (const std::u16string found = fromUTF8(*recordName); !name.empty() && name != found) {
        m_records.rewindTo(start);
        failOnField();
    }
    if (header.tag == "objref") {
        resolveReference(*id, object, start);
        return;
    }

    // An object passed in is filled in place, and the class name in the record is then not looked
    // at.
    const Ref<Serializable> target = object ? object : instantiate(header.name);
    if (!target) {
        m_records.rewindTo(start);
        throwStdRuntimeError("Failed to instantiate dynamic object from the stream");
    }
    const Limits::NestingGuard level(m_level);
    target->read(*this);
    // Skips the end of the record without looking at it, so the object must have consumed all its
    // fields by now.
    m_records.skip(2);
    // Only now, so that nothing inside an object can refer to it.
    m_objectsById[*id] = target;
    object = target;
}

void InputStreamImpl::resolveReference(std::string id, Ref<Serializable>& object, std::istream::pos_type start) {
    // A reference closes on the same line as its id, so the parenthesis was read along with it:
    // "7)" becomes "7".
    if (id.ends_with(')'))
        id.pop_back();
    if (id == "null") {
        // Null is not assigned, so it is accepted only where the caller holds no object yet.
        ASSERTION_AS("v==NULL", !object);
        return;
    }
    const auto found = m_objectsById.find(id);
    if (found == m_objectsById.end()) {
        m_records.rewindTo(start);
        throwStdRuntimeError("Read a reference to an udefined object in the stream");
    }
    object = found->second;
}

void InputStreamImpl::readClass(std::string& className, std::uint16_t& version) {
    // The name is an output here, taken from the record whatever its tag.
    className = mustReadFieldHeader().name;
    version = m_records.integer<std::uint16_t>();
    m_records.skip(2);
}

bool InputStreamImpl::readData(Name name, Ref<Serializable>& value) {
    // Checked before readFieldHeader, which would consume the closing parenthesis of an object
    // that has no more fields.
    if (m_records.peek() != '(')
        return false;
    const std::istream::pos_type start = m_records.position();
    const std::optional<FieldHeader> header = readFieldHeader();
    // A head that breaks off is not a field that is absent.
    m_records.checkState();
    if (!header->matches("data", name)) {
        // Another field lies here, and going back leaves it whole for the caller's next read.
        m_records.rewindTo(start);
        return false;
    }
    PRECONDITION(m_version > 0);
    value = m_records.dataValue();
    return true;
}

void InputStreamImpl::arrayBegin(Name, std::uint32_t& count) {
    // The array's name is not compared. After the count one character is skipped, then the
    // elements follow as ordinary records until arrayEnd skips the closing.
    if (mustReadFieldHeader().tag != "array")
        failOnField();
    count = m_records.integer<std::uint32_t>();
    m_records.skip(1);
}

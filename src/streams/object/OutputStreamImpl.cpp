#include "streams/object/OutputStreamImpl.h"

#include "platform/include/Limits.h"
#include "text/StringConversions.h"

using namespace ObjectStreams;
using StringConversions::fromUTF8;
using StringConversions::toUTF8;

namespace {

constexpr std::uint16_t Version = 1;

template <class Char>
const std::basic_string<Char>& checkedText(const std::basic_string<Char>& text) {
    if (text.find(Char{}) != text.npos)
        throwStdRuntimeError("A text in an object stream cannot hold a NUL, at which readers cut it");
    return text;
}

} // namespace

std::string OutputStreamImpl::fieldName(std::u16string_view name) {
    std::string bytes = RecordWriter::checkedName(name);
    if (bytes.size() > MaxFieldLength)
        throwStdRuntimeError("A name in an object stream cannot be longer than " + std::to_string(MaxFieldLength) +
                             " bytes");
    return bytes;
}

void OutputStreamImpl::writeHeader() {
    write(VersionField, Version);
}

void OutputStreamImpl::writeObject(Name name, Ref<const Serializable> object) {
    const std::string field = fieldName(name);
    if (!object) {
        m_records.line("(objref\tunknown\t", field, "\tnull)");
        return;
    }
    const std::string className = fieldName(fromUTF8(object->className()));
    if (const auto known = m_objectIds.find(object.data()); known != m_objectIds.end()) {
        m_records.line("(objref\t", className, '\t', field, '\t', known->second.id, ')');
        return;
    }

    const Limits::NestingGuard level(m_level);
    const auto id = static_cast<std::uint32_t>(m_objectIds.size() + 1);
    m_objectIds.emplace(object.data(), Written{object, id});
    m_records.line("(object\t", className, '\t', field, '\t', id);
    object->write(*this);
    m_records.line(')');
}

void OutputStreamImpl::writeClass(const std::string& className, std::uint16_t version) {
    writeField("class", fromUTF8(className), version);
}

void OutputStreamImpl::write(Name name, const DataValues::DataValue& value) {
    m_records.put("(data\t", fieldName(name), '\t');
    value.write(*this);
    m_records.line(')');
}

void OutputStreamImpl::write(Name name, const std::u16string& value) {
    const std::string bytes = toUTF8(checkedText(value));
    writeField("wstr", name, bytes.size(), '\t', bytes);
}

void OutputStreamImpl::write(Name name, const std::string& value) {
    writeField("str", name, value.size(), '\t', checkedText(value));
}

void OutputStreamImpl::arrayBegin(Name name, std::uint32_t count) {
    m_records.line("(array\t", fieldName(name), '\t', count);
}

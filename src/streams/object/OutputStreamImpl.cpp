#include "streams/object/OutputStreamImpl.h"

#include "platform/include/Limits.h"
#include "text/StringConversions.h"

using namespace ObjectStreams;
using StringConversions::toUTF8;

namespace {

constexpr std::uint16_t Version = 1;

std::string withinLength(std::string bytes) {
    if (bytes.size() > MaxFieldLength)
        throwStdRuntimeError("A name in an object stream cannot be longer than " + std::to_string(MaxFieldLength) +
                             " bytes");
    return bytes;
}

} // namespace

std::string OutputStreamImpl::fieldName(std::u16string_view name) {
    return withinLength(RecordWriter::checkedName(name));
}

std::string OutputStreamImpl::fieldName(std::string bytes) {
    RecordWriter::checkedName(bytes);
    return withinLength(std::move(bytes));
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
    const std::string className = fieldName(object->className());
    if (const auto known = m_objectIds.find(object.data()); known != m_objectIds.end()) {
        m_records.line("(objref\t", className, '\t', field, '\t', known->second.node, ')');
        return;
    }

    const bool outermost = m_level == 0;
    const Limits::NestingGuard level(m_level);
    // The lines of an object wait until it is whole, so that one that is refused half-way leaves nothing behind:
    // neither its lines nor the ids of what it registered, which would make a later reference point at nothing.
    if (outermost)
        m_records.hold();
    const std::size_t start = m_records.heldSize();
    const auto id = static_cast<std::uint32_t>(m_objectIds.size() + 1);
    try {
        m_registered.push_back(object.data());
        m_objectIds.emplace(object.data(), Written<std::uint32_t>{object, id});
        m_records.line("(object\t", className, '\t', field, '\t', id);
        object->write(*this);
        m_records.line(')');
        if (outermost)
            m_records.release();
    } catch (...) {
        if (outermost)
            m_records.drop();
        else
            m_records.takeBack(start);
        for (; m_registered.size() >= id; m_registered.pop_back())
            m_objectIds.erase(m_registered.back());
        throw;
    }
}

// The caller's bytes, whatever their encoding, so that any name a program gives comes back as it was.
void OutputStreamImpl::writeClass(const std::string& className, std::uint16_t version) {
    m_records.line("(class\t", fieldName(className), '\t', version, ')');
}

// The body is made before anything is written, so that a value that is refused leaves nothing behind.
void OutputStreamImpl::write(Name name, const DataValues::DataValue& value) {
    const std::string field = fieldName(name);
    m_records.line("(data\t", field, '\t', RecordWriter::dataValueBody(value), ')');
}

void OutputStreamImpl::write(Name name, const std::u16string& value) {
    const std::string bytes = toUTF8(RecordWriter::checkedText(value));
    writeField("wstr", name, bytes.size(), '\t', bytes);
}

void OutputStreamImpl::write(Name name, const std::string& value) {
    writeField("str", name, value.size(), '\t', RecordWriter::checkedText(value));
}

void OutputStreamImpl::arrayBegin(Name name, std::uint32_t count) {
    m_records.line("(array\t", fieldName(name), '\t', count);
}

/*
 * Holds one parameter's value between calls and passes it to the driver and back. A setter checks
 * the presented type, then stores a number as raw bytes or a text in an ArgumentBuffer, and the
 * getters read the same storage. Around an execution beforeCall lends the driver the addresses of
 * the value and of m_indicator, and afterCall reads that indicator to size the text or to empty
 * the value. The two go in pairs, with no setter or reset in between.
 */
#include "storedprocs/ProcArgImpl.h"

#include "host/Ansi.h"
#include "host/Unicode.h"
#include "platform/Encodings.h"
#include "platform/StringUtilities.h"
#include "serialization/InputStream.h"
#include "streams/compression/Envelope.h"
#include "streams/compression/ExpansionStrategy.h"
#include "text/TextConverter.h"

#include <algorithm>
#include <cstring>
#include <sstream>

namespace Odbc = Host::Odbc;

namespace StoredProcs {

ProcArgImpl::ProcArgImpl(ArgumentDescription description)
    : m_description(std::move(description)), m_type(presentedType(m_description.driverType)) {}

bool ProcArgImpl::reset() {
    if (!isTextType(m_type) && !isNumberType(m_type))
        throwLogicError(Host::narrowAnsiOrMark(getName()) + " argument has unknown type");
    // This drops the text's buffer as well, so getValue then returns false for a text; clear keeps
    // the buffer at size 0, and getValue returns true with an empty text.
    m_value = {};
    return true;
}

template <class Number>
void ProcArgImpl::checkType() const {
    // Nothing is widened: an int offered to a BIGINT throws. The conditions are written out
    // because a failed check shows their names.
    if constexpr (std::is_same_v<Number, short>)
        PRECONDITION(m_type == SQL_SMALLINT);
    else if constexpr (std::is_same_v<Number, int>)
        PRECONDITION(m_type == SQL_INTEGER);
    else if constexpr (std::is_same_v<Number, std::int64_t>)
        PRECONDITION(m_type == SQL_BIGINT);
    else if constexpr (std::is_same_v<Number, float>)
        PRECONDITION(m_type == SQL_REAL);
    else
        PRECONDITION(m_type == SQL_DOUBLE);
}

template <class Number>
bool ProcArgImpl::setNumber(Number value) {
    checkType<Number>();
    // A short fills only the first two of the eight bytes. m_type is fixed at construction, so
    // getNumber reads back just as many.
    std::memcpy(m_value.number.data(), &value, sizeof value);
    return true;
}

template <class Number>
bool ProcArgImpl::getNumber(Number& value) const {
    checkType<Number>();
    std::memcpy(&value, m_value.number.data(), sizeof value);
    return true;
}

// clang-format off
bool ProcArgImpl::setValue(float value) { return setNumber(value); }
bool ProcArgImpl::setValue(double value) { return setNumber(value); }
bool ProcArgImpl::setValue(std::int64_t value) { return setNumber(value); }
bool ProcArgImpl::setValue(int value) { return setNumber(value); }
bool ProcArgImpl::setValue(short value) { return setNumber(value); }

bool ProcArgImpl::getValue(float& value) const { return getNumber(value); }
bool ProcArgImpl::getValue(double& value) const { return getNumber(value); }
bool ProcArgImpl::getValue(std::int64_t& value) const { return getNumber(value); }
bool ProcArgImpl::getValue(int& value) const { return getNumber(value); }
bool ProcArgImpl::getValue(short& value) const { return getNumber(value); }
// clang-format on

void ProcArgImpl::checkTextType() const {
    PRECONDITION_AS("m_type == SQL_CHAR || m_type == SQL_VARCHAR || m_type == SQL_CLOB || m_type == SQL_BLOB || "
                    "m_type == SQL_DATETIME || m_type == SQL_TIME || m_type == SQL_TIMESTAMP",
                    isTextType(m_type));
}

// The narrow setters have the same check with two names the other way round.
bool ProcArgImpl::setText(std::string_view text) {
    PRECONDITION_AS("m_type == SQL_CHAR || m_type == SQL_VARCHAR || m_type == SQL_BLOB || m_type == SQL_CLOB || "
                    "m_type == SQL_DATETIME || m_type == SQL_TIME || m_type == SQL_TIMESTAMP",
                    isTextType(m_type));
    return storeText(text);
}

namespace {

// As a database counts them: in UTF-8 text the bytes that begin a character, in any other a character a byte.
std::size_t charactersOf(std::string_view text) {
    if (std::u16string units; Host::appendUtf16(units, text) != Host::Utf8Status::Valid)
        return text.size();
    // Bytes of the form 10xxxxxx continue a character and are skipped: Zoë in UTF-8 is 5A 6F C3
    // AB, which gives 3. In Latin-1 it is 5A 6F EB, not valid UTF-8, and its size is 3 too.
    return std::count_if(text.begin(), text.end(),
                         [](char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; });
}

} // namespace

bool ProcArgImpl::fits(std::string_view text) const {
    // With a length of 10 and no octetLength, up to 9 bytes pass. With an octetLength of 40,
    // byteLength is 41, so up to 40 bytes pass if they hold no more than 10 characters. The
    // std::cmp functions keep a negative length from turning into a huge limit.
    if (std::cmp_greater_equal(text.size(), byteLength()))
        return false;
    return m_description.octetLength == 0 || std::cmp_less_equal(charactersOf(text), getLength());
}

bool ProcArgImpl::storeText(std::string_view text) {
    if (!fits(text)) {
        // The old value goes before the throw, so that a later call does not send it.
        clear();
        throwRuntimeError("Input string  exceeds " + Host::narrowAnsiOrMark(getName()) + " argument length of" +
                          std::to_string(getLength()));
    }
    m_value.buffer = ArgumentBuffer(text);
    return true;
}

bool ProcArgImpl::setValue(const std::u16string& value) {
    checkTextType();
    return storeText(TextConverter::getConverter("DB")->translate(value));
}

bool ProcArgImpl::setValue(const Ref<Serializable>& object) {
    PRECONDITION(m_type == SQL_CHAR || m_type == SQL_VARCHAR || m_type == SQL_BLOB || m_type == SQL_CLOB);
    // Only attached here: the text in m_value stays as it is until
    // StoredProcImpl::serializeArgument writes the object into it.
    m_object = object;
    return true;
}

bool ProcArgImpl::getValue(std::string& value) const {
    checkTextType();
    const std::string_view bytes = m_value.buffer ? m_value.buffer->content() : "";
    // An envelope is looked for before any cut at a NUL, since compressed bytes may contain one.
    // Of other values only a BLOB keeps what follows a NUL.
    if (bytes.size() >= Envelope::HeaderSize && bytes.starts_with(Envelope::Magic))
        value = ExpansionStrategy::expandIfCompressed(std::string(bytes));
    else
        value = m_type == SQL_BLOB ? bytes : upToNul(bytes);
    return m_value.buffer.has_value();
}

bool ProcArgImpl::getValue(std::u16string& value) const {
    std::string bytes;
    const bool hasText = getValue(bytes);
    value = decodeUtf8(bytes);
    return hasText;
}

bool ProcArgImpl::getValue(Ref<Serializable>& object) const {
    PRECONDITION_AS(
        "(m_type == SQL_CHAR || m_type == SQL_VARCHAR || m_type == SQL_BLOB || m_type == SQL_CLOB) && m_allocated",
        isObjectType(m_type) && m_value.buffer.has_value());
    const std::string text(upToNul(m_value.buffer->content()));
    if (text.empty())
        return false;
    object = InputStream::create(makeRef<std::istringstream>(text), 1)->read(u"");
    return true;
}

void ProcArgImpl::clear() {
    m_value.number = {};
    if (m_value.buffer)
        m_value.buffer->setSize(0);
}

void ProcArgImpl::allocateBuffer() {
    // Earlier content is carried over, as an input-and-output text still has to be sent. The new
    // buffer is complete before it replaces the old one, whose content it copies.
    const auto length = static_cast<std::size_t>(byteLength());
    if (!m_value.buffer || m_value.buffer->capacity() < length)
        m_value.buffer = ArgumentBuffer(m_value.buffer ? m_value.buffer->content() : "", length);
}

void* ProcArgImpl::valuePtr() {
    if (isNumberType(m_type))
        return m_value.number.data();
    if (!isTextType(m_type))
        throwLogicError(Host::narrowAnsiOrMark(getName()) + ": Unknown argument type");
    return m_value.buffer ? m_value.buffer->data() : nullptr;
}

// Chosen by the presented type, while beforeCall passes the driver its own code: a driverType of
// -4 is presented as SQL_BLOB and bound as Binary, but still described as -4.
Odbc::ValueType ProcArgImpl::valueType() const {
    switch (m_type) {
    case SQL_BLOB: return Odbc::ValueType::Binary;
    case SQL_BIGINT: return Odbc::ValueType::SignedBigInt;
    case SQL_INTEGER: return Odbc::ValueType::SignedLong;
    case SQL_NUMERIC:
    case SQL_DECIMAL:
    case SQL_DOUBLE: return Odbc::ValueType::Double;
    default: return isTextType(m_type) ? Odbc::ValueType::Char : Odbc::ValueType::Default;
    }
}

void ProcArgImpl::reserveOutput() {
    if (isOutput() && isTextType(m_type))
        allocateBuffer();
}

Odbc::Parameter ProcArgImpl::beforeCall() {
    // A driver leaves the buffer of a NULL output as it was.
    if (getMode() == SQL_PARAM_OUTPUT)
        clear();
    // This may replace the buffer, so it has to come before valuePtr takes the address.
    reserveOutput();

    Odbc::Parameter parameter{getMode(),   valueType(), m_description.driverType,
                              getLength(), getScale(),  valuePtr(),
                              getLength(), nullptr};
    m_indicator = 0;
    if (m_value.buffer) {
        // In a text only what precedes a NUL counts: abc, a NUL and x give 3, but 5 in a BLOB.
        // With a byteLength of 20, an output offers the driver 21 bytes as text and 20 as a BLOB.
        const bool isText = m_type != SQL_BLOB;
        const std::string_view content = m_value.buffer->content();
        m_indicator = static_cast<Odbc::Length>(isText ? upToNul(content).size() : content.size());
        // A text of the full declared length still needs room for its terminator.
        parameter.bufferLength = isOutput() ? Odbc::Length{byteLength()} + (isText ? 1 : 0) : m_indicator;
        // Otherwise a driver may try to read the empty text as a date.
        if (isText && getMode() == SQL_PARAM_OUTPUT)
            m_indicator = Odbc::NullData;
    }
    if (isOutput() || m_value.buffer)
        parameter.indicator = &m_indicator;
    return parameter;
}

bool ProcArgImpl::afterCall() {
    if (!isOutput())
        return true;
    // The indicator gives the full length of the value: with a byteLength of 20, a text of 20 is
    // kept and 25 means a cut. A cut text is emptied rather than kept in part, and a NULL number
    // reads as 0.
    const bool isNull = m_indicator == Odbc::NullData;
    // The other negative indicator says that the driver does not know how much more there was.
    const bool wasCut = m_value.buffer && !isNull && (m_indicator < 0 || m_indicator > byteLength());
    if (isNull || wasCut)
        clear();
    else if (m_value.buffer)
        m_value.buffer->setSize(static_cast<std::size_t>(m_indicator));
    return !wasCut;
}

} // namespace StoredProcs

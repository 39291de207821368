#include "streams/object/RecordWriter.h"

#include "platform/Numbers.h"
#include "text/StringConversions.h"

#include <cmath>
#include <new>
#include <utility>

using StringConversions::toUTF8;

namespace ObjectStreams {
namespace {

// The UTF-8 conversion ends a text at a NUL, so the wide form is the one to look at.
template <class Char>
void checkName(std::basic_string_view<Char> name, const std::string& bytes) {
    constexpr Char Separators[] = {'\t', '\n', '\0'};
    if (name.find_first_of(Separators, 0, std::size(Separators)) != name.npos)
        throwStdRuntimeError("A name in an object stream cannot hold a tab, a line feed or a NUL: " + bytes);
}

template <class Char>
const std::basic_string<Char>& checkText(const std::basic_string<Char>& text) {
    if (text.find(Char{}) != text.npos)
        throwStdRuntimeError("A text in an object stream cannot hold a NUL, at which readers cut it");
    return text;
}

// A number's own text form has no fraction, but every reader parses one.
std::string storedText(const DataValues::DataValue& value) {
    if (value.typeLetter() == 'N')
        if (const auto number = static_cast<double>(value.asFloat80());
            std::isfinite(number) && number != std::trunc(number))
            return formatExact(number);
    return toUTF8(checkText(value.asWString()));
}

} // namespace

std::string RecordWriter::dataValueBody(const DataValues::DataValue& value) {
    // Readers take the state for a signed 32-bit number.
    if (!std::in_range<std::int32_t>(value.state()))
        throwStdRuntimeError("A data value whose state is above 2147483647 does not fit an object stream");
    const char letter = value.typeLetter();
    const std::string text = storedText(value);
    std::string body{letter, '\t'};
    body.append(std::to_string(value.state())).append(1, '\t');
    body.append(std::to_string(text.size())).append(1, '\t');
    return body.append(text);
}

std::string RecordWriter::checkedName(std::u16string_view name) {
    std::string bytes = toUTF8(name);
    checkName(name, bytes);
    return bytes;
}

const std::string& RecordWriter::checkedName(const std::string& bytes) {
    checkName(std::string_view(bytes), bytes);
    return bytes;
}

const std::string& RecordWriter::checkedText(const std::string& bytes) {
    return checkText(bytes);
}

const std::u16string& RecordWriter::checkedText(const std::u16string& text) {
    return checkText(text);
}

// The locale is the classic one anyway, so the settings that shape numbers are all that the bytes depend on.
void RecordWriter::hold() {
    // Also after an object that ran out of memory, the buffer starts whole.
    m_held.clear();
    m_held.flags(m_stream->flags());
    m_held.precision(m_stream->precision());
    m_held.fill(m_stream->fill());
    // The first piece put takes the width, as it would on the stream.
    m_held.width(m_stream->width(0));
    m_holding = true;
}

void RecordWriter::takeBack(std::size_t size) {
    std::string text = std::move(*m_held.rdbuf()).str();
    text.resize(size);
    m_held.str(std::move(text));
}

void RecordWriter::release() {
    const std::string text = std::move(*m_held.rdbuf()).str();
    // A buffer that could not grow has lost what came after, and says so only in its state.
    const bool whole = !m_held.fail();
    m_held.str({});
    m_holding = false;
    if (!whole)
        throw std::bad_alloc();
    lines(text);
}

void RecordWriter::finish() {
    m_stream->flush();
    if (!m_stream->good())
        throwStdRuntimeError("Failed to write to stream");
}

} // namespace ObjectStreams

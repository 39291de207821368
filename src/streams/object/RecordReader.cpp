/*
 * Takes the basic pieces of an object stream off its text: characters, delimited fields, lines,
 * numbers, counted texts and whole data values. Each call continues where the last one stopped, so
 * callers must ask for pieces in the order they were written. A failed read throws, except in
 * field, which returns nothing.
 */
#include "streams/object/RecordReader.h"

#include "datavalues/DataValueFactory.h"
#include "datavalues/DateValue.h"
#include "datavalues/NumericValue.h"
#include "datavalues/TextValue.h"
#include "platform/Numbers.h"
#include "platform/StringUtilities.h"
#include "text/StringConversions.h"

using namespace DataValues;

namespace ObjectStreams {
namespace {

const char16_t* typeNameOf(char letter) {
    switch (letter) {
    case 'D': return DateValue::TypeName;
    case 'N': return NumericValue::TypeName;
    case 'T': return TextValue::TypeName;
    default: throwStdRuntimeError("Unknown type for DataValue");
    }
}

} // namespace

void RecordReader::failToRead(SourceLine where) {
    throwStdRuntimeError("Failed to read from stream", where);
}

// The end-of-file flag counts as failure too, so line refuses a last line that lacks its newline.
void RecordReader::checkState() const {
    if (!m_stream->good())
        failToRead();
}

bool RecordReader::eof() {
    checkAttached();
    return peek() == std::istream::traits_type::eof();
}

char RecordReader::character() {
    const auto taken = static_cast<char>(m_stream->get());
    checkState();
    return taken;
}

void RecordReader::skip(int count) {
    while (count-- > 0)
        character();
}

// Takes the delimiter but leaves it out of the result. A field of 511 bytes fits; a longer one, or
// one that the stream ends before its delimiter, gives nothing.
std::optional<std::string> RecordReader::field(char delimiter) {
    char buffer[MaxFieldLength + 1];
    m_stream->getline(buffer, sizeof buffer, delimiter);
    return m_stream->good() ? std::optional<std::string>(buffer) : std::nullopt;
}

std::string RecordReader::line() {
    std::string text;
    std::getline(*m_stream, text, '\n');
    checkState();
    return text;
}

// Not by extraction, which cannot read the "inf" and "nan" that insertion writes.
double RecordReader::real() {
    while (isOfClass(static_cast<char>(peek()), std::ctype_base::space))
        character();
    std::string text;
    // Leaves the bracket or space that ends the number unread. At the end of the stream character
    // throws, which ends the loop.
    while (peek() != ')' && !isOfClass(static_cast<char>(peek()), std::ctype_base::space))
        text += character();
    const std::optional<double> number = parseNumber(text);
    if (!number)
        failToRead();
    return *number;
}

std::string RecordReader::countedText() {
    // Memory follows the bytes that arrive, not the count that is claimed.
    constexpr std::uint64_t Step = 65536;
    std::string text;
    std::uint64_t remaining = integer<std::uint64_t>();
    skip(1);
    while (remaining > 0) {
        // A count of 70000 is read as 65536 bytes, then 4464.
        const std::size_t piece = std::min(remaining, Step);
        text.resize(text.size() + piece);
        m_stream->read(text.data() + text.size() - piece, static_cast<std::streamsize>(piece));
        checkState();
        remaining -= piece;
    }
    // Cut only now, so that all the counted bytes have left the stream.
    text.erase(upToNul(text).size());
    return text;
}

Ref<DataValue> RecordReader::dataValue() {
    std::string type;
    {
        const ClassicLocale classic(*m_stream);
        *m_stream >> type;
    }
    skip(1);
    // Read as signed, so -1 becomes 4294967295.
    const auto state = static_cast<std::uint32_t>(integer<std::int32_t>());
    skip(1);
    const std::string text = countedText();
    skip(2);

    // The type is not empty here: a failed extraction would have made the first skip throw.
    const char16_t* typeName = typeNameOf(type[0]);
    Ref<DataValue> value = DataValueFactory::instance()->create(typeName, StringConversions::fromUTF8(text));
    value->setState(state);
    return value;
}

} // namespace ObjectStreams

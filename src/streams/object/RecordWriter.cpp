#include "streams/object/RecordWriter.h"

#include "platform/Numbers.h"
#include "text/StringConversions.h"

#include <cmath>

using StringConversions::toUTF8;

namespace ObjectStreams {
namespace {

// A number's own text form has no fraction, but every reader parses one.
std::string storedText(const DataValues::DataValue& value) {
    if (value.typeLetter() == 'N')
        if (const auto number = static_cast<double>(value.asFloat80());
            std::isfinite(number) && number != std::trunc(number))
            return formatExact(number);
    return toUTF8(value.asWString());
}

} // namespace

void RecordWriter::putDataValue(const DataValues::DataValue& value) {
    const std::string text = storedText(value);
    put(value.typeLetter(), '\t', value.state(), '\t', text.size(), '\t', text);
}

std::string RecordWriter::checkedName(std::u16string_view name) {
    std::string bytes = toUTF8(name);
    if (name.find_first_of(std::u16string_view(u"\t\n\0", 3)) != name.npos)
        throwStdRuntimeError("A name in an object stream cannot hold a tab, a line feed or a NUL: " + bytes);
    return bytes;
}

void RecordWriter::checkState() const {
    if (!m_stream->good())
        throwStdRuntimeError("Failed to write to stream");
}

} // namespace ObjectStreams

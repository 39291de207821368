#pragma once

#include "datavalues/DataValue.h"
#include "streams/object/ClassicLocale.h"
#include "streams/object/ObjectStreamFormat.h"

#include <istream>
#include <optional>

namespace ObjectStreams {

// The pieces that the records of both kinds of object stream are made of, from a standard stream that it shares
// with its maker. Unless it says otherwise, an operation that meets the end of the stream, or text that it cannot
// read, throws std::runtime_error.
class RecordReader {
public:
    explicit RecordReader(Ref<std::istream> stream) : m_stream(std::move(stream)) {}

    void checkState() const;

    // Neither throws at the end of the stream.
    int peek() { return m_stream->peek(); }
    bool eof();

    std::istream::pos_type position() { return m_stream->tellg(); }
    void rewindTo(std::istream::pos_type position) { m_stream->seekg(position); }

    char character();
    void skip(int count);

    // Up to the delimiter, which is taken too. Nothing when the stream ends first or the field is too long.
    std::optional<std::string> field(char delimiter);
    std::string line();

    // Both skip white space first.
    template <class Integer>
    Integer integer() {
        const ClassicLocale classic(*m_stream);
        Integer value{};
        *m_stream >> value;
        checkState();
        return value;
    }

    double real();

    // A byte count, a separator and that many bytes, of which those before the first NUL are kept.
    std::string countedText();

    // The type letter, the state and the counted text, and the two characters after them.
    Ref<DataValues::DataValue> dataValue();

    [[noreturn]] static void failToRead(SourceLine where = SourceLine());

private:
    void checkAttached() const { ASSERTION(m_stream); }

    Ref<std::istream> m_stream;
};

} // namespace ObjectStreams

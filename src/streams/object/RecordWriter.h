#pragma once

#include "datavalues/DataValue.h"
#include "streams/object/ClassicLocale.h"
#include "streams/object/ObjectStreamFormat.h"

#include <ostream>

namespace ObjectStreams {

// The lines of both kinds of object stream, on a standard stream that it shares with its maker.
class RecordWriter {
public:
    explicit RecordWriter(Ref<std::ostream> stream) : m_stream(std::move(stream)) {}

    bool hasStream() const { return static_cast<bool>(m_stream); }

    template <class... Pieces>
    void put(const Pieces&... pieces) {
        const ClassicLocale classic(*m_stream);
        (*m_stream << ... << pieces);
    }

    // Ends the line, flushes it, and throws std::runtime_error if the stream has failed.
    template <class... Pieces>
    void line(const Pieces&... pieces) {
        put(pieces..., '\n');
        finish();
    }

    // Lines that are ended already, handed over at once; then as line.
    void lines(std::string_view text) {
        put(text);
        finish();
    }

    // The type letter, the state and the counted text. A text that a reader would cut short throws
    // std::runtime_error, as does a type letter other than 'D', 'N' or 'T'.
    static std::string dataValueBody(const DataValues::DataValue& value);

    // The UTF-8 of a name, or the bytes of one. One that a reader could not take apart throws std::runtime_error.
    static std::string checkedName(std::u16string_view name);
    static const std::string& checkedName(const std::string& bytes);

    // A text that holds a NUL, at which readers cut it, throws std::runtime_error.
    static const std::string& checkedText(const std::string& bytes);
    static const std::u16string& checkedText(const std::u16string& text);

private:
    void finish();

    Ref<std::ostream> m_stream;
};

} // namespace ObjectStreams

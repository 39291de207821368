#pragma once

#include "datavalues/DataValue.h"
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
        m_stream->flush();
        checkState();
    }

    // The type letter, the state and the counted text.
    void putDataValue(const DataValues::DataValue& value);

    // The UTF-8 of a name. One that a reader could not take apart throws std::runtime_error.
    static std::string checkedName(std::u16string_view name);

private:
    void checkState() const;

    Ref<std::ostream> m_stream;
};

} // namespace ObjectStreams

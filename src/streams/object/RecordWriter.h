#pragma once

#include "datavalues/DataValue.h"
#include "streams/object/ClassicLocale.h"
#include "streams/object/ObjectStreamFormat.h"

#include <ostream>
#include <sstream>

namespace ObjectStreams {

// The lines of both kinds of object stream, on a standard stream that it shares with its maker.
class RecordWriter {
public:
    explicit RecordWriter(Ref<std::ostream> stream) : m_stream(std::move(stream)) {
        m_held.imbue(std::locale::classic());
    }

    bool hasStream() const { return static_cast<bool>(m_stream); }

    template <class... Pieces>
    void put(const Pieces&... pieces) {
        std::ostream& target = m_holding ? m_held : *m_stream;
        const ClassicLocale classic(target);
        (target << ... << pieces);
    }

    // Ends the line, flushes it, and throws std::runtime_error if the stream has failed. A held line is only ended.
    template <class... Pieces>
    void line(const Pieces&... pieces) {
        put(pieces..., '\n');
        if (!m_holding)
            finish();
    }

    // From `hold` on, what is put waits in a buffer, formatted as the stream would format it, so that it can still
    // be taken back. `release` hands it to the stream at once, as `lines` does, or throws std::bad_alloc, handing
    // over nothing, when the buffer ran out of memory; `drop` throws it away.
    void hold();
    std::size_t heldSize() const { return m_held.view().size(); }
    void takeBack(std::size_t size);
    void release();
    void drop() {
        takeBack(0);
        m_holding = false;
    }

    // Lines that are ended already, handed over at once; then as line.
    void lines(std::string_view text) {
        put(text);
        finish();
    }

    // The type letter, the state and the counted text. A text that a reader would cut short throws
    // std::runtime_error, as do a state above 2^31 - 1 and a type letter other than 'D', 'N' or 'T'.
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
    std::ostringstream m_held{std::ios::ate};
    bool m_holding = false;
};

} // namespace ObjectStreams

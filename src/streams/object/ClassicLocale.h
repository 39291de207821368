#pragma once

#include <ios>
#include <locale>

namespace ObjectStreams {

// Numbers follow the standard stream's flags and precision, but never its locale, which by default is the
// process's.
class ClassicLocale {
public:
    explicit ClassicLocale(std::ios& stream) : m_stream(stream), m_saved(stream.getloc()) {
        if (m_saved != std::locale::classic())
            m_stream.imbue(std::locale::classic());
    }
    ClassicLocale(const ClassicLocale&) = delete;
    ~ClassicLocale() {
        if (m_saved != std::locale::classic())
            m_stream.imbue(m_saved);
    }

private:
    std::ios& m_stream;
    std::locale m_saved;
};

} // namespace ObjectStreams

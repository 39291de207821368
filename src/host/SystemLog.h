#pragma once

#include "host/Descriptor.h"

#include <string>
#include <string_view>

namespace Host {

// Writes to the system log through a socket of its own, because openlog would change the tag of the whole process.
class SystemLog {
public:
    enum class Severity { Error = 3, Warning = 4, Information = 6 };

    // Where the log listens. Tests point it at a socket of their own.
    static inline const char* s_socketPath = "/dev/log";

    explicit SystemLog(std::string tag);

    // Takes ANSI text. Waits up to a second, signals or not, for a log that lags, but never fails: an entry that
    // cannot be delivered is dropped.
    void write(Severity severity, std::string_view text);

private:
    std::string m_tag;
    Descriptor m_socket;
    // Set when the log has let an entry wait in vain; until it takes one again, entries do not wait.
    bool m_stalled = false;
};

} // namespace Host

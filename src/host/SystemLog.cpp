#include "host/SystemLog.h"

#include "host/Ansi.h"
#include "host/Unicode.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <syslog.h>

namespace Host {
namespace {

// An entry too large for one datagram would be lost whole.
constexpr std::size_t MaxTextLength = 32000;

// The log's queue holds only a few entries, so a burst waits for its reader, as syslog(3) does; but a log that
// has stopped reading must not stop the caller with it.
constexpr timeval LongestWait{.tv_sec = 1, .tv_usec = 0};

} // namespace

SystemLog::SystemLog(std::string tag)
    : m_tag(std::move(tag)), m_socket(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
    ::setsockopt(m_socket.get(), SOL_SOCKET, SO_SNDTIMEO, &LongestWait, sizeof LongestWait);
}

void SystemLog::write(Severity severity, std::string_view text) {
    std::string entry = '<' + std::to_string(LOG_USER | static_cast<int>(severity)) + '>' + m_tag + '[' +
                        std::to_string(::getpid()) + "]: ";
    appendUtf8(entry, widenAnsi(text.substr(0, MaxTextLength)));

    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string_view(s_socketPath).copy(address.sun_path, sizeof address.sun_path - 1);
    const ssize_t sent = TEMP_FAILURE_RETRY(::sendto(m_socket.get(), entry.data(), entry.size(),
                                                     m_stalled ? MSG_DONTWAIT | MSG_NOSIGNAL : MSG_NOSIGNAL,
                                                     reinterpret_cast<const sockaddr*>(&address), sizeof address));
    m_stalled = sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
}

} // namespace Host

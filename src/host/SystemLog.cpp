#include "host/SystemLog.h"

#include "host/Ansi.h"
#include "host/Unicode.h"

#include <algorithm>
#include <chrono>

#include <sys/socket.h>
#include <sys/un.h>
#include <syslog.h>

namespace Host {
namespace {

// An entry too large for one datagram would be lost whole.
constexpr std::size_t MaxTextLength = 32000;

// The log's queue holds only a few entries, so a burst waits for its reader, as syslog(3) does; but a log that
// has stopped reading must not stop the caller with it.
constexpr std::chrono::microseconds LongestWait = std::chrono::seconds(1);

void waitAtMost(const Descriptor& socket, std::chrono::microseconds wait) {
    // No time at all would mean no limit.
    wait = std::max(wait, std::chrono::microseconds(1));
    const timeval limit{.tv_sec = static_cast<time_t>(wait.count() / 1000000),
                        .tv_usec = static_cast<suseconds_t>(wait.count() % 1000000)};
    ::setsockopt(socket.get(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}

} // namespace

SystemLog::SystemLog(std::string tag)
    : m_tag(std::move(tag)), m_socket(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
    waitAtMost(m_socket, LongestWait);
}

void SystemLog::write(Severity severity, std::string_view text) {
    std::string entry = '<' + std::to_string(LOG_USER | static_cast<int>(severity)) + '>' + m_tag + '[' +
                        std::to_string(::getpid()) + "]: ";
    appendUtf8(entry, widenAnsi(text.substr(0, MaxTextLength)));

    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string_view(s_socketPath).copy(address.sun_path, sizeof address.sun_path - 1);
    const int flags = m_stalled ? MSG_DONTWAIT | MSG_NOSIGNAL : MSG_NOSIGNAL;

    // A signal ends the wait early, and the retry waits only for what is left of it: signals that come often
    // enough would otherwise hold the caller for ever.
    const auto deadline = std::chrono::steady_clock::now() + LongestWait;
    bool shortened = false;
    for (;;) {
        const int error = ::sendto(m_socket.get(), entry.data(), entry.size(), flags,
                                   reinterpret_cast<const sockaddr*>(&address), sizeof address) < 0
                              ? errno
                              : 0;
        if (error != EINTR) {
            m_stalled = error == EAGAIN || error == EWOULDBLOCK;
            break;
        }
        const auto left = std::chrono::ceil<std::chrono::microseconds>(deadline - std::chrono::steady_clock::now());
        if (left <= left.zero()) {
            // It has waited as long as for a log that does not read.
            m_stalled = true;
            break;
        }
        waitAtMost(m_socket, left);
        shortened = true;
    }
    if (shortened)
        waitAtMost(m_socket, LongestWait);
}

} // namespace Host

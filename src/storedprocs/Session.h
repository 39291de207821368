#pragma once

#include "host/Odbc.h"

#include <chrono>

namespace StoredProcs {

// A connection to the configured database, with autocommit off, and the one statement that all calls share.
class Session {
public:
    // Reads and decrypts the settings anew. Throws std::runtime_error, and no message shows the password.
    Session();

    // How long the server may keep the driver waiting for an answer, or for taking what it is sent, before the
    // connection is given up as lost. A driver that has lost its place in an answer, as one does that runs out of
    // memory for an output, waits that long for the rest at each of the three attempts, and with no limit for as
    // long as the server keeps an idle connection, which is hours. So it is long beside the work of any call, and
    // short beside that. Tests shorten it.
    static inline std::chrono::seconds s_serverWait{600};

    // Commits. Nobody is left to tell of a failure, so that goes to the error log.
    ~Session();

    // The user's name in upper case.
    const std::u16string& schema() const { return m_schema; }

    // The name as a pattern of the catalogue that matches itself, and only that where it is ASCII and the driver
    // has an escape.
    std::u16string pattern(std::u16string_view name) const;

    const Host::Odbc::Connection& connection() const { return m_hdbc; }
    Host::Odbc::Statement& statement() { return m_hstmt; }

private:
    std::string diagnostics() const;

    std::u16string m_schema;
    std::u16string m_patternEscape;
    Host::Odbc::Environment m_henv;
    Host::Odbc::Connection m_hdbc;
    Host::Odbc::Statement m_hstmt;
};

} // namespace StoredProcs

#pragma once

#include "host/Odbc.h"

namespace StoredProcs {

// A connection to the configured database, with autocommit off, and the one statement that all calls share.
class Session {
public:
    // Reads and decrypts the settings anew. Throws std::runtime_error, and no message shows the password.
    Session();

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

#pragma once

#include "host/Odbc.h"
#include "platform/include/ErrorMsg.h"

namespace StoredProcs {

// Throws std::runtime_error, "StoredProcLibrary: Failed to <what> (rc=<rc>)", for anything but plain success.
void checkOdbc(Host::Odbc::Code rc, const char* what, SourceLine where = SourceLine());

// One use of a statement. However it ends, the statement is left bound to nothing, so it must be declared after the
// buffers that it binds.
class StatementUse {
public:
    explicit StatementUse(Host::Odbc::Statement& statement) : m_statement(statement) {}
    StatementUse(const StatementUse&) = delete;
    ~StatementUse();

    // The orderly end, which reports a failure.
    void resetStatement();

private:
    Host::Odbc::Statement& m_statement;
    bool m_isReset = false;
};

} // namespace StoredProcs

#pragma once

#include "host/Odbc.h"

namespace StoredProcs {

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

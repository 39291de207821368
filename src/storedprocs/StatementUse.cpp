#include "storedprocs/StatementUse.h"

namespace StoredProcs {

void checkOdbc(Host::Odbc::Code rc, const char* what, SourceLine where) {
    if (rc != Host::Odbc::Success)
        throwRuntimeError(std::string("StoredProcLibrary: Failed to ") + what + " (rc=" + std::to_string(rc) + ")",
                          where);
}

StatementUse::~StatementUse() {
    if (m_isReset)
        return;
    m_statement.unbindColumns();
    m_statement.resetParameters();
    m_statement.closeCursor();
}

void StatementUse::resetStatement() {
    checkOdbc(m_statement.unbindColumns(), "unbind statement handle");
    checkOdbc(m_statement.resetParameters(), "reset handle parameters");
    checkOdbc(m_statement.closeCursor(), "close statement");
    m_isReset = true;
}

} // namespace StoredProcs

/*
 * Leaves a shared statement unbound and closed after one use, through resetStatement or else the
 * destructor.
 */
#include "storedprocs/StatementUse.h"

#include "storedprocs/CheckOdbc.h"

namespace StoredProcs {

StatementUse::~StatementUse() {
    if (m_isReset)
        return;
    m_statement.unbindColumns();
    m_statement.resetParameters();
    m_statement.closeCursor();
}

void StatementUse::resetStatement() {
    // If a check throws, m_isReset is still false, so the destructor tries all three steps again,
    // unchecked.
    checkOdbc(m_statement.unbindColumns(), "unbind statement handle");
    checkOdbc(m_statement.resetParameters(), "reset handle parameters");
    checkOdbc(m_statement.closeCursor(), "close statement");
    m_isReset = true;
}

} // namespace StoredProcs

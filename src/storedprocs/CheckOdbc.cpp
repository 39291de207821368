/*
 * Turns ODBC return codes into exceptions.
 */
#include "storedprocs/CheckOdbc.h"

#include <string>

namespace StoredProcs {

void checkOdbc(Host::Odbc::Code rc, const char* what, SourceLine where) {
    // NoData and SuccessWithInfo throw too, so a caller that accepts them tests for them first.
    if (rc != Host::Odbc::Success)
        throwRuntimeError(std::string("StoredProcLibrary: Failed to ") + what + " (rc=" + std::to_string(rc) + ")",
                          where);
}

} // namespace StoredProcs

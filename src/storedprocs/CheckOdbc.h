#pragma once

#include "host/Odbc.h"
#include "platform/include/ErrorMsg.h"

namespace StoredProcs {

// Throws std::runtime_error, "StoredProcLibrary: Failed to <what> (rc=<rc>)", for anything but plain success.
void checkOdbc(Host::Odbc::Code rc, const char* what, SourceLine where = SourceLine());

} // namespace StoredProcs

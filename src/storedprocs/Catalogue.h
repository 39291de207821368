#pragma once

#include "storedprocs/ProcArgImpl.h"
#include "storedprocs/Session.h"

#include <vector>

// What the database says of its procedures. Failures throw std::runtime_error.
namespace StoredProcs::Catalogue {

// A database may leave the first two empty.
struct QualifiedName {
    std::string catalogue;
    std::string schema;
    std::string name;

    bool operator==(const QualifiedName&) const = default;
};

struct Procedure {
    QualifiedName name;
    std::string implementation; // Empty when SYSIBM.SYSPROCEDURES has none.
};

// Those of the user's schema.
std::vector<Procedure> loadProcedures(Session& session);

// In the order of the call.
std::vector<ArgumentDescription> loadArguments(Session& session, const QualifiedName& procedure);

} // namespace StoredProcs::Catalogue

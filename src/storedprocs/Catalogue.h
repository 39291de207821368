#pragma once

#include "storedprocs/ProcArgImpl.h"
#include "storedprocs/Session.h"

#include <optional>
#include <vector>

// What the database says of its procedures. Failures throw std::runtime_error.
namespace StoredProcs::Catalogue {

// A database may leave the first two empty.
struct QualifiedName {
    std::u16string catalogue;
    std::u16string schema;
    std::u16string name;

    bool operator==(const QualifiedName&) const = default;
};

struct Procedure {
    QualifiedName name;
    // In the driver's own bytes. Empty when SYSIBM.SYSPROCEDURES has none.
    std::string implementation;
    // The catalogue then gives the arguments of both under the one name, and nothing tells them apart.
    bool sharesNameWithFunction = false;
};

// Those of the user's schema, without its functions.
std::vector<Procedure> loadProcedures(Session& session);

// The procedure as the catalogue lists it now, without its implementation; nothing when it is gone. A function of
// the same name may have been made or dropped since it was first listed.
std::optional<Procedure> findProcedure(Session& session, const QualifiedName& procedure);

// In the order of the call. None when the procedure does not exist.
std::vector<ArgumentDescription> loadArguments(Session& session, const QualifiedName& procedure);

} // namespace StoredProcs::Catalogue

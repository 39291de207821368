#pragma once

#include "storedprocs/Catalogue.h"
#include "storedprocs/StoredProcImpl.h"

#include <map>

namespace StoredProcs {

// The process's connection and its catalogue of procedures. The catalogue is read once; the descriptions of a
// procedure's arguments, and whether a function shares its name, are read at its first lookup, and again after a
// reconnection, by the next lookup or by the next attempt of a call, whichever comes first.
class StoredProcLibrary {
public:
    // Connects and reads the catalogue.
    StoredProcLibrary();

    // Made on first use. With `reconnect`, one that exists commits and connects anew; if that fails it stays
    // disconnected until the next time.
    static Ref<StoredProcLibrary> instance(bool reconnect);

    // Reads the descriptions of the procedure's arguments if they are not yet known. When the lookup fails, it
    // reconnects and tries once more.
    Ref<StoredProc> getStoredProc(const std::u16string& name);

    // Reads the descriptions of a procedure that a caller holds again where a reconnection has left them stale, as
    // every attempt of a call does before it binds. False, with the descriptions stale, when the catalogue has no
    // such procedure to describe, as after it has been dropped.
    bool refresh(StoredProcImpl& procedure);

    Host::Odbc::Statement& statementHandle() { return session().statement(); }

private:
    struct Entry {
        Catalogue::QualifiedName origin;
        Ref<StoredProcImpl> procedure;
    };

    // One try, which throws when there is no connection, the catalogue lacks the name or its arguments cannot be
    // read or told apart.
    Ref<StoredProc> findStoredProc(const std::u16string& name);

    // Where they are stale. False when the catalogue has no such procedure to describe; throws when its arguments
    // cannot be read or told apart.
    bool describe(Session& connected, const Entry& entry);

    Session& session();
    void reconnect();

    std::map<std::u16string, Entry> m_procedures;
    std::optional<Session> m_session;
};

} // namespace StoredProcs

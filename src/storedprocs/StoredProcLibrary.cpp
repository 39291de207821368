#include "storedprocs/StoredProcLibrary.h"

#include "host/Ansi.h"
#include "platform/include/ProcessWide.h"

#include <cstdlib>
#include <set>

namespace StoredProcs {
namespace {

constinit ProcessWide<Ref<StoredProcLibrary>> s_library;

// The last commit needs a driver that still works. Exit handlers run youngest first, so one that is registered
// after the driver has been loaded runs before the driver's own.
void commitBeforeTheDriverGoes() {
    [[maybe_unused]] static const int registered = std::atexit([] { s_library.get() = nullptr; });
}

[[noreturn]] void throwNotFound(const std::u16string& name) {
    throwRuntimeError("Failed to find " + Host::narrowAnsiOrMark(name) + " stored procedure");
}

} // namespace

StoredProcLibrary::StoredProcLibrary() : m_session(std::in_place) {
    // Whether a function shares a procedure's name is read again with its descriptions. The driver gives a question
    // mark for each character of a name that the data source's character set lacks, so two such names may come as
    // one, which tells neither procedure, and must not keep the others from use.
    std::set<std::u16string> unreadable;
    for (const auto& [origin, implementation, sharesNameWithFunction] : Catalogue::loadProcedures(*m_session))
        if (!m_procedures.emplace(origin.name, Entry{origin, makeRef<StoredProcImpl>(origin.name, implementation)})
                 .second) {
            if (origin.name.find(u'?') == std::u16string::npos)
                throwRuntimeError("StoredProcLibrary: Duplicate stored procedure name '" +
                                  Host::narrowAnsiOrMark(origin.name) + "'");
            unreadable.insert(origin.name);
        }
    for (const std::u16string& name : unreadable)
        m_procedures.erase(name);
}

Ref<StoredProcLibrary> StoredProcLibrary::instance(bool reconnect) {
    Ref<StoredProcLibrary>& library = s_library.get();
    if (!library) {
        library = makeRef<StoredProcLibrary>();
        commitBeforeTheDriverGoes();
    } else if (reconnect) {
        library->reconnect();
    }
    return library;
}

Ref<StoredProc> StoredProcLibrary::getStoredProc(const std::u16string& name) {
    try {
        return findStoredProc(name);
    } catch (const std::exception&) {
        reconnect();
        return findStoredProc(name);
    }
}

Ref<StoredProc> StoredProcLibrary::findStoredProc(const std::u16string& name) {
    Session& connected = session();
    auto found = m_procedures.find(name);
    if (found == m_procedures.end())
        found = m_procedures.find(upperCaseName(name));
    // Every procedure ends with its result and status. One described as having no arguments was dropped, and may be
    // created again at any moment.
    if (found == m_procedures.end() || !describe(connected, found->second))
        throwNotFound(name);
    return found->second.procedure;
}

bool StoredProcLibrary::refresh(StoredProcImpl& procedure) {
    if (procedure.argsLoaded())
        return true;
    // One left from before the library was last made has no entry, and nothing marks it stale.
    for (const auto& [name, entry] : m_procedures)
        if (entry.procedure.data() == &procedure)
            return describe(session(), entry);
    return true;
}

bool StoredProcLibrary::describe(Session& connected, const Entry& entry) {
    const auto& [origin, procedure] = entry;
    if (procedure->argsLoaded())
        return true;
    const std::vector<ArgumentDescription> arguments = Catalogue::loadArguments(connected, origin);
    if (arguments.empty())
        return false;
    // The catalogue gives the arguments of a function of the same name with those of the procedure, and it may have
    // been made or dropped since the procedure was listed. Those of a function alone describe no procedure.
    const std::optional<Catalogue::Procedure> listed = Catalogue::findProcedure(connected, origin);
    if (!listed)
        return false;
    if (listed->sharesNameWithFunction)
        throwRuntimeError("StoredProcLibrary: The arguments of the " + Host::narrowAnsiOrMark(origin.name) +
                          " stored procedure cannot be told from those of the function of the same name");
    procedure->describeArguments(arguments);
    return true;
}

Session& StoredProcLibrary::session() {
    PRECONDITION_AS("m_connected", m_session);
    return *m_session;
}

void StoredProcLibrary::reconnect() {
    m_session.emplace();
    for (const auto& [name, entry] : m_procedures)
        entry.procedure->setArgsLoaded(false);
}

} // namespace StoredProcs

#include "storedprocs/StoredProcLibrary.h"

#include "platform/Encodings.h"
#include "platform/StringUtilities.h"
#include "platform/include/ProcessWide.h"

#include <cstdlib>

namespace StoredProcs {
namespace {

constinit ProcessWide<Ref<StoredProcLibrary>> s_library;

// The last commit needs a driver that still works. Exit handlers run youngest first, so one that is registered
// after the driver has been loaded runs before the driver's own.
void commitBeforeTheDriverGoes() {
    [[maybe_unused]] static const int registered = std::atexit([] { s_library.get() = nullptr; });
}

} // namespace

StoredProcLibrary::StoredProcLibrary() : m_session(std::in_place) {
    for (const auto& [origin, implementation] : Catalogue::loadProcedures(*m_session)) {
        const std::u16string name = widenLatin1(origin.name);
        if (!m_procedures.emplace(name, Entry{origin, makeRef<StoredProcImpl>(name, widenLatin1(implementation))})
                 .second)
            throwRuntimeError("StoredProcLibrary: Duplicate stored procedure name '" + origin.name + "'");
    }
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
    const auto found = m_procedures.find(toUpper(name));
    if (found == m_procedures.end())
        throwRuntimeError("Failed to find " + narrowLatin1(name) + " stored procedure");
    const auto& [origin, procedure] = found->second;
    if (!procedure->argsLoaded())
        procedure->describeArguments(Catalogue::loadArguments(connected, origin));
    return procedure;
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

/*
 * Looks a procedure up through the shared library instance, after refusing any configured mode
 * other than 0, the default.
 */
#include "configuration/Configuration.h"
#include "storedprocs/StoredProcLibrary.h"

namespace StoredProcs {

Ref<StoredProc> StoredProc::getStoredProc(Name name) {
    int mode = 0;
    Configuration::instance()->findValue(u"StoredProc Mode", mode, 0);
    if (mode != 0)
        throwRuntimeError("StoredProcFactory: Unrecognized mode");
    return StoredProcLibrary::instance(false)->getStoredProc(name);
}

} // namespace StoredProcs

/*
 * Both accessors reach the same shared NTErrorLog; the plain pointer holds no reference.
 */
#include "platform/ErrorLog.h"

#include "platform/NTErrorLog.h"
#include "platform/include/ProcessWide.h"

Ref<ErrorLog> ErrorLog::instance() {
    return sharedInstance<NTErrorLog>();
}

ErrorLog* ErrorLog::instancePtr() {
    return sharedInstance<NTErrorLog>().data();
}

/*
 * Turns failed checks into exceptions whose text gives the bare file name and line of the check.
 */
#include "platform/include/Checks.h"

void Checks::brokenContract(const char* text, SourceLine where) {
    throwException(std::logic_error(ErrorMsg(text, where.file(), where.number)));
}

void Checks::rejectedParameter(const char* text, SourceLine where) {
    throwException(std::invalid_argument(ErrorMsg(text, where.file(), where.number)));
}

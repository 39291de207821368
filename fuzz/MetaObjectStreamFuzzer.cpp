/*
 * Hands each input to readRecords, with 1 as the kind.
 */
#include "Record.h"

void fuzz(std::string_view input) {
    readRecords(input, 1);
}

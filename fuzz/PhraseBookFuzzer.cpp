/*
 * Stores each input as a phrase file, then looks up one phrase.
 */
#include "Harness.h"

#include "text/PhraseBook.h"

void fuzz(std::string_view input) {
    configure("\"PhraseBookPath\"=\"*.phrases\"\n");
    writeFile("a.phrases", input);
    accepted([] { PhraseBook::mustGet("A"); });
}

#include "Harness.h"

#include "host/Unicode.h"
#include "text/TextConverter.h"

// Any file is a code page, and every converter takes any text or refuses it.
void fuzz(std::string_view input) {
    configure("\"CodepageFilesDir\"=\".\"\n");
    writeFile("cp1.cpg", input);
    for (const char* hint : {"CODEPAGE", "", "UTF8", "HTML"}) {
        const Ref<TextConverter> converter = TextConverter::getConverter(hint, 1);
        accepted([&] { converter->translate(std::string(input)); });
        accepted([&] { converter->translate(Host::unitsOf(input)); });
    }
}

#include "Harness.h"

#include "externalcalls/CallHelper.h"
#include "streams/xml/XMLGeneric.h"
#include "streams/xml/XMLReader.h"

#include <sstream>

using namespace MetaObjects;

// Any file gives a tree or an exception, and what is written of that tree can be read.
void fuzz(std::string_view input) {
    configure("\"PhraseBookPath\"=\"phrases\"\n\"CryptoMode\"=dword:1\n");
    writeFile("phrases", "");
    writeFile("document", input);
    ExternalCalls::CallHelper& helper = ExternalCalls::CallHelper::instance();

    Ref<Value> tree;
    if (!accepted([&] { tree = helper.readFile("document"); }))
        return;
    for (const char16_t* style : {u"mini", u"maxi"}) {
        std::ostringstream out;
        XMLGeneric::create(style)->generate(tree, out);
        XMLReader::create({})->read(out.str());
    }
}

#include "Harness.h"

#include "externalcalls/CallHelper.h"
#include "streams/xml/XMLGeneric.h"
#include "streams/xml/XMLReader.h"

#include <sstream>

using namespace MetaObjects;

namespace {

std::string generated(const char16_t* style, const Ref<Value>& tree) {
    std::ostringstream out;
    XMLGeneric::create(style)->generate(tree, out);
    return std::move(out).str();
}

} // namespace

// Any file gives a tree or an exception. What is written of that tree reads back, in either style, and after one
// more trip it is written with the same bytes: the format loses what it cannot say (a member whose name is empty
// is written without one, and then passed over), but nothing more on each trip.
void fuzz(std::string_view input) {
    configure("\"PhraseBookPath\"=\"phrases\"\n\"CryptoMode\"=dword:1\n");
    writeFile("phrases", "");
    writeFile("document", input);
    ExternalCalls::CallHelper& helper = ExternalCalls::CallHelper::instance();

    Ref<Value> tree;
    if (!accepted([&] { tree = helper.readFile("document"); }))
        return;
    for (const char16_t* style : {u"mini", u"maxi"}) {
        const std::string once = generated(style, XMLReader::create({})->read(generated(style, tree)));
        require(generated(style, XMLReader::create({})->read(once)) == once);
    }
}

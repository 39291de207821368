/*
 * Loads each input as a file of mappings, with both kinds of transmuter, and applies it to a small
 * tree. Input that would ask for too much memory or too many values is passed over first.
 */
#include "Harness.h"

#include "metaobjects/Transmuter.h"
#include "platform/Numbers.h"

using namespace MetaObjects;

namespace {

// A literal is stored as many times as the counts after its wildcards ask for.
bool asksForTooManyValues(std::string_view text) {
    // A double cannot wrap round to a small number, and the minimum of 1 keeps a zero from
    // cancelling the other counts. For example, *20 *11 gives 220 and is passed over.
    double product = 1;
    for (std::size_t star = 0; (star = text.find('*', star)) != text.npos;)
        product *= std::max(1U, scanInteger(text.substr(++star)).magnitude);
    return product > 200;
}

Ref<Value> sourceTree() {
    const Ref<Transmuter> transmuter = Transmuter::create({});
    transmuter->transmute(u"o.[*].l.[*]", u"{NumericValue \"1\"} *2 *3", Ref<Value>());
    return transmuter->transmute(u"p.(1)", u"{TextValue \"x\"}", Ref<Value>());
}

} // namespace

void fuzz(std::string_view input) {
    if (hasCostlyIndex(input) || asksForTooManyValues(input))
        return;
    writeFile("mappings", input);
    for (const char16_t* kind : {u"", u"Layout"}) {
        const Ref<Transmuter> transmuter = Transmuter::create(kind);
        // Loading must not throw, whatever the file holds.
        require(transmuter->load(u"mappings") == transmuter->getGroupNames().size());
        accepted([&] { transmuter->transmute(sourceTree()); });
    }
}

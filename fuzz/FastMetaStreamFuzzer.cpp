#include "Harness.h"

#include "metaobjects/Collection.h"
#include "metaobjects/Pair.h"
#include "metaobjects/Structure.h"
#include "streams/fast/FastMetaStreamReader.h"
#include "streams/fast/FastMetaStreamWriter.h"
#include "streams/fast/FastStreamFormat.h"

#include <optional>

#include <sanitizer/lsan_interface.h>

using namespace MetaObjects;
using namespace MetaStream;

namespace {

// A tree that was read may hold itself, and so is taken apart when it goes.
struct Tree {
    explicit Tree(std::string_view bytes)
        : root(FastMetaStreamReader::create(
                   FastStreamInput::create(bytes.data(), static_cast<int>(bytes.size()), false))
                   ->read()) {}

    ~Tree() {
        for (std::vector<Ref<Value>> pending{root}; !pending.empty();) {
            const Ref<Value> node = std::move(pending.back());
            pending.pop_back();
            if (node)
                takeChildren(*node, pending);
        }
    }

    static void takeChildren(Value& node, std::vector<Ref<Value>>& children) {
        if (Structure* structure = node.asStructure()) {
            for (const Ref<Attribute>& attribute : structure->attributes())
                children.push_back(attribute->value());
            structure->clear();
        } else if (Collection* collection = node.asCollection()) {
            for (const Ref<Value>& element : collection->elements())
                if (element)
                    children.push_back(element);
            collection->resize(0);
        } else if (Pair* pair = node.asPair()) {
            children.insert(children.end(), {pair->first(), pair->second()});
            pair->setFirst({});
            pair->setSecond({});
        }
    }

    std::string written(const char16_t* form, const char16_t* mode) const {
        const Ref<FastStreamOutput> output = FastStreamOutput::create(form, 16, 4096);
        FastMetaStreamWriter::create(mode, output)->write(root);
        return {output->data(), output->size()};
    }

    Ref<Value> root;
};

// A tree may be beyond what a form can hold, but what was written must read back as it was.
void writeAndReadAgain(const Tree& tree, const char16_t* form, const char16_t* mode) {
    std::string bytes;
    if (!accepted([&] { bytes = tree.written(form, mode); }))
        return;
    require(accepted([&] { require(Tree(bytes).written(form, mode) == bytes); }));
    require(!accepted([&] { Tree(std::string_view(bytes).substr(0, bytes.size() - 1)); }));
}

} // namespace

void fuzz(std::string_view input) {
    // With references, a stream can make a cycle and then overwrite the only element that leads to it.
    const bool hasReferences = input.size() < BodyOffset || !input.substr(TagOffset).starts_with(NoRefTag);
    std::optional<__lsan::ScopedDisabler> cyclesMayLeak;
    if (hasReferences)
        cyclesMayLeak.emplace();

    accepted([&] {
        const Tree tree(input);
        // Without references, shared nodes would be written an exponential number of times.
        writeAndReadAgain(tree, u"Binary", hasReferences ? u"RefAsNeed" : u"NoRef");
        writeAndReadAgain(tree, u"Text", u"WithRef");
    });
    accepted([text = std::string(input)] { FastStreamInput::create(text.c_str(), true); });
}

#include "metaobjects/MetaObjectNavigator.h"
#include "metaobjects/Transmuter.h"
#include "platform/Encodings.h"
#include "platform/Numbers.h"
#include "streams/fast/FastMetaStreamReader.h"
#include "streams/fast/FastMetaStreamWriter.h"
#include "streams/object/InputMetaStreamImpl.h"
#include "streams/object/OutputMetaStreamImpl.h"
#include "streams/xml/XMLGeneric.h"
#include "support/Expect.h"
#include "support/Trees.h"

#include <sstream>

using namespace MetaObjects;
using namespace MetaStream;

namespace {

// A WithRef stream in the text form, spelt out by its grammar: each structure holds the one of the level below as
// its attribute a, and as b only that one's id. Ids count from 1 in the order written.
std::string doubledStream(unsigned levels) {
    std::uint32_t lastId = 0;
    const auto id = [&] { return toHex(++lastId, 8); };
    const std::function<std::string(unsigned)> node = [&](unsigned level) {
        const std::string own = id();
        if (level == 0)
            return "(s" + own + "(VN=0000000000003ff0))";
        const std::string a = "(A" + id() + "0001a";
        const std::string below = toHex(lastId + 1, 8);
        const std::string aBody = node(level - 1);
        const std::string b = "(A" + id() + "0001b(" + (level == 1 ? "s" : "S") + below + "))";
        return "(S" + own + a + aBody + ')' + b + ')';
    };
    const std::string body = "0000" + node(levels);
    return "2001" + toHex(static_cast<std::uint32_t>(12 + body.size()), 8) + body;
}

Ref<Value> read(const std::string& bytes) {
    return FastMetaStreamReader::create(FastStreamInput::create(bytes.data(), static_cast<int>(bytes.size()), true))
        ->read();
}

std::string written(const Ref<Value>& root, const std::u16string& mode, const std::u16string& form = u"Text") {
    // In large steps: under the sanitizers, growing a block copies it every time.
    const Ref<FastStreamOutput> output = FastStreamOutput::create(form, 65535, 1U << 24);
    FastMetaStreamWriter::create(mode, output)->write(root);
    return {output->data(), output->size()};
}

std::string xml(const Ref<Value>& root, const std::u16string& style) {
    std::ostringstream out;
    XMLGeneric::create(style)->generate(root, out);
    return std::move(out).str();
}

// Every walk that visits a node once for each path to it.
const std::pair<const char*, std::function<void(const Ref<Value>&)>> Walks[] = {
    {"clone", [](const Ref<Value>& root) { root->clone(); }},
    {"XML, short form", [](const Ref<Value>& root) { xml(root, u"mini"); }},
    {"XML, long form", [](const Ref<Value>& root) { xml(root, u"maxi"); }},
    {"NoRef, text", [](const Ref<Value>& root) { written(root, u"NoRef"); }},
    {"NoRef, binary", [](const Ref<Value>& root) { written(root, u"NoRef", u"Binary"); }},
    {"dump",
     [](const Ref<Value>& root) {
         std::wostream nowhere(nullptr);
         MetaObjectNavigator::create({})->dump(nowhere, root);
     }},
    {"copyLeaves", [](const Ref<Value>& root) { MetaObjectNavigator::create({})->copyLeaves(root, tree("{}")); }},
    {"storeValue",
     [](const Ref<Value>& root) { MetaObjectNavigator::create({})->storeValue(u"x", tree("{}"), root); }},
    {"transmute", [](const Ref<Value>& root) { Transmuter::create({})->transmute(u"x", u"", root); }},
};

// The node at the end of 2^levels paths, each structure on the way holding the next as "a" and as "b".
Ref<Value> doubledAround(Ref<Value> node, unsigned levels) {
    while (levels-- > 0) {
        const Ref<Value> parent = tree("{}");
        parent->asStructure()->addAttribute(u"a", node);
        parent->asStructure()->addAttribute(u"b", node);
        node = parent;
    }
    return node;
}

} // namespace

TEST(SharedNodes, TwoKilobytesOfStreamHoldFortyLevelsThatEachHoldTheNextTwice) {
    const std::string stream = doubledStream(40);
    EXPECT_EQ(stream.size(), 2208U);
    const Ref<Value> root = read(stream);
    Ref<Value> level = root;
    for (int depth = 40; depth > 0; --depth) {
        ASSERT_TRUE(level->asStructure()) << depth;
        EXPECT_EQ(at(level, u"a").data(), at(level, u"b").data()) << depth;
        level = at(level, u"a");
    }
    EXPECT_EQ(show(level), "1");

    // The writers that keep sharing write it as small as it came.
    EXPECT_EQ(written(root, u"WithRef"), stream);
    const Ref<Value> copy = read(written(root, u"RefAsNeed", u"Binary"));
    EXPECT_EQ(at(copy, u"a.a").data(), at(copy, u"b.b").data());
    EXPECT_LT(written(root, u"RefAsNeed").size(), stream.size());

    const Ref<std::ostringstream> records = makeRef<std::ostringstream>();
    dynamic_cast<OutputMetaStreamImpl&>(*OutputStream::create(records, 1)).writeValue(root);
    EXPECT_LT(records->str().size(), 2 * stream.size());
    const Ref<Value> fromRecords =
        dynamic_cast<InputMetaStreamImpl&>(*InputStream::create(makeRef<std::istringstream>(records->str()), 1))
            .readMetaValue();
    EXPECT_EQ(at(fromRecords, u"a.a").data(), at(fromRecords, u"b.b").data());
}

TEST(SharedNodes, EveryWalkThatVisitsThemOnEachPathStopsAtTheLimit) {
    const Ref<Value> root = read(doubledStream(40));
    for (const auto& [walk, run] : Walks)
        EXPECT_FAILS(run(root), std::runtime_error, TooManyRepeats) << walk;

    // Each copy alone keeps within the limit; together they do not.
    const Ref<Value> fewer = doubled(12);
    const Ref<Value> elements = tree("[]");
    for (int i = 0; i < 200; ++i)
        elements->asCollection()->add(fewer);
    EXPECT_TRUE(Transmuter::create({})->transmute(u"x", u"[199]", elements));
    EXPECT_FAILS(Transmuter::create({})->transmute(u"x.[*]", u"[*]", elements), std::runtime_error, TooManyRepeats);
}

TEST(SharedNodes, ATreeThatSharesNothingIsWalkedAtAnySize) {
    // More nodes than the limit allows repeated visits, some of them held from outside as well.
    const Ref<Value> root = tree("{}");
    std::vector<Ref<Value>> heldOutside;
    for (int i = 0; i < 17; ++i) {
        const Ref<Value> scalars = tree("[]");
        for (int j = 0; j < 65535; ++j)
            scalars->asCollection()->add(Scalar::create(j));
        root->asStructure()->addAttribute(widenLatin1(std::to_string(i)), scalars);
        heldOutside.push_back(scalars);
    }
    for (const auto& [walk, run] : Walks)
        EXPECT_NO_THROW(run(root)) << walk;

    // Nor is a tree that shares within the limit.
    const Ref<Value> twice = doubled(16);
    for (const auto& [walk, run] : Walks)
        EXPECT_NO_THROW(run(twice)) << walk;
}

TEST(SharedNodes, ACopyCountsTheEmptyPlacesOfWhatItRepeats) {
    // 32 paths lead to a collection of 65535 empty elements: two million places to copy, for 63 nodes.
    const Ref<Value> bottom = tree("[]");
    bottom->asCollection()->resize(65535);
    const Ref<Value> root = doubledAround(bottom, 5);
    for (const auto& [walk, run] : Walks)
        if (walk == "clone"s || walk == "storeValue"s || walk == "transmute"s) {
            EXPECT_FAILS(run(root), std::runtime_error, TooManyRepeats) << walk;
        }
}

TEST(SharedNodes, ALongTextCountsAsManyVisitsAsItTakesRoomOfNodes) {
    // 2048 paths lead to 60000 characters, a scalar's or a name's: 120 MB at each walk, for 2047 structures.
    const std::u16string text(60000, u'x');
    const Ref<Value> name = tree("{}");
    name->asStructure()->addAttribute(text, tree("1"));
    const std::pair<const char*, Ref<Value>> Trees[] = {{"text", Scalar::create(text)}, {"name", name}};
    for (const auto& [kind, bottom] : Trees) {
        const Ref<Value> root = doubledAround(bottom, 11);
        for (const auto& [walk, run] : Walks)
            EXPECT_FAILS(run(root), std::runtime_error, TooManyRepeats) << kind << ", " << walk;
    }
}

TEST(SharedNodes, TheCombinationsOfWildcardsCountThePathsThatPassASharedCollectionAgain) {
    // 1000 elements lead to one collection of 1100 elements: 1.1 million paths for 2101 nodes, empty or literal.
    const Ref<Value> inner = tree("[]");
    inner->asCollection()->resize(1100);
    const Ref<Value> outer = tree("[]");
    for (int i = 0; i < 1000; ++i)
        outer->asCollection()->add(inner);
    for (const std::u16string source : {u"[*].[*]", u"[*].[*].{1}"})
        EXPECT_FAILS(Transmuter::create({})->transmute(u"x.[*].[*]", source, outer), std::runtime_error,
                     TooManyRepeats)
            << narrowLatin1(source);

    // Each path once, however many there are.
    inner->asCollection()->resize(1);
    outer->asCollection()->resize(0);
    for (int i = 0; i < 1100; ++i)
        outer->asCollection()->add(tree("[" + repeated(",1", 999).substr(1) + "]"));
    const Ref<Value> copied = Transmuter::create({})->transmute(u"x.[*].[*]", u"[*].[*]", outer);
    EXPECT_EQ(show(at(copied, u"x.[1099].[998]")), "1");
}

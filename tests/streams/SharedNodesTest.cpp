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
    {"copyLeaves",
     [](const Ref<Value>& root) {
         MetaObjectNavigator::create({})->copyLeaves(root, tree(root->asCollection() ? "[]" : "{}"));
     }},
    {"storeValue",
     [](const Ref<Value>& root) { MetaObjectNavigator::create({})->storeValue(u"x", tree("{}"), root); }},
    {"transmute", [](const Ref<Value>& root) { Transmuter::create({})->transmute(u"x", u"", root); }},
};

// Spells a WithRef stream in its text form, by the grammar: ids count from 1 in the order written, and a node met
// again is its tag and its id alone. A node is spelt when the stream comes to it.
class Spelling {
public:
    using Node = std::function<std::string()>;

    Node text(const std::string& utf8) {
        return [=, this] {
            return "(s" + id() + "(VT=" + toHex(static_cast<std::uint32_t>(utf8.size()), 4) + utf8 + "))";
        };
    }

    Node structure(std::vector<std::pair<std::string, Node>> attributes) {
        return [=, this] {
            std::string spelt = "(S" + id();
            for (const auto& [name, value] : attributes)
                spelt += "(A" + id() + toHex(static_cast<std::uint32_t>(name.size()), 4) + name + value() + ')';
            return spelt + ')';
        };
    }

    Node collection(std::vector<Node> elements) {
        return [=, this] {
            std::string spelt = "(C" + id() + toHex(static_cast<std::uint32_t>(elements.size()), 4);
            for (std::size_t i = 0; i < elements.size(); ++i)
                spelt += '(' + toHex(static_cast<std::uint32_t>(i), 4) + elements[i]() + ')';
            return spelt + ')';
        };
    }

    // A collection of that many places, all of them empty.
    Node empties(std::uint32_t count) {
        return [=, this] { return "(C" + id() + toHex(count, 4) + ')'; };
    }

    // Whole where the stream first comes to it, and its tag and id after.
    Node shared(Node node) {
        struct Once {
            Node node;
            std::string again;
        };
        const auto once = std::make_shared<Once>(Once{std::move(node), {}});
        return [once] {
            if (!once->again.empty())
                return once->again;
            std::string spelt = once->node();
            once->again = spelt.substr(0, 10) + ')';
            return spelt;
        };
    }

    std::string stream(const Node& root) {
        const std::string body = "0000" + root();
        return "2001" + toHex(static_cast<std::uint32_t>(12 + body.size()), 8) + body;
    }

private:
    std::string id() { return toHex(++m_lastId, 8); }

    std::uint32_t m_lastId = 0;
};

std::vector<Spelling::Node> times(std::size_t count, const Spelling::Node& node) {
    return std::vector<Spelling::Node>(count, node);
}

// `levels` structures, each holding the next as "a" and as "b", around the node.
Spelling::Node doubledIn(Spelling& spell, Spelling::Node node, unsigned levels) {
    while (levels-- > 0) {
        const Spelling::Node below = spell.shared(node);
        node = spell.structure({{"a", below}, {"b", below}});
    }
    return node;
}

// `levels` structures inside one another around the node, each naming the next so.
Spelling::Node chainIn(Spelling& spell, Spelling::Node node, unsigned levels, const std::string& name = "a") {
    while (levels-- > 0)
        node = spell.structure({{name, node}});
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

// Each a few kilobytes or a megabyte of WithRef stream that stands for gigabytes, and the walks that it makes them.
TEST(SharedNodes, EveryWalkRefusesWhatSharingWouldMakeOfAFewBytes) {
    const std::vector<std::string> Every;
    struct Shape {
        const char* name;
        std::function<Ref<Value>()> make;
        std::vector<std::string> walks; // Empty for every walk.
    };
    const auto spelt = [](const std::function<Spelling::Node(Spelling&)>& shape, std::size_t bytes) {
        return [=] {
            Spelling spell;
            const std::string stream = spell.stream(shape(spell));
            EXPECT_LE(stream.size(), bytes);
            return read(stream);
        };
    };
    const std::string hundredCjk = repeated("\xe4\xb8\xad", 100);
    const std::string x60000(60000, 'x');
    const Shape Shapes[] = {
        {"a scalar of 21,845 CJK characters in every place of a collection",
         spelt(
             [](Spelling& s) {
                 return s.collection(times(65535, s.shared(s.text(repeated("\xe4\xb8\xad", 21845)))));
             },
             1200000),
         {"clone", "XML, long form", "NoRef, binary"}},
        {"a chain of 977 structures, then 19 levels that each hold the next twice",
         spelt([](Spelling& s) { return chainIn(s, doubledIn(s, s.text("1"), 19), 977); }, 28000),
         {"dump"}},
        {"100 CJK characters in every place of a collection, in every place of another",
         spelt(
             [&](Spelling& s) {
                 return s.collection(
                     times(1024, s.shared(s.collection(times(1024, s.shared(s.text(hundredCjk)))))));
             },
             36000),
         {"XML, short form", "XML, long form"}},
        {"a chain of 975 structures with names of 100 characters, above 21 levels that each hold the next twice",
         spelt([](Spelling& s) { return chainIn(s, doubledIn(s, s.text("1"), 21), 975, std::string(100, 'n')); },
               125000),
         {"copyLeaves"}},
        {"40 levels that each hold the next twice", [] { return read(doubledStream(40)); }, Every},
        {"a name of 60,000 characters under 12 levels that each hold the next twice",
         spelt(
             [&](Spelling& s) {
                 return doubledIn(s, s.structure({{x60000, s.text("1")}}), 12);
             },
             61000),
         {"clone", "XML, short form", "NoRef, text"}},
        {"65,535 empty places under 11 levels that each hold the next twice",
         spelt([](Spelling& s) { return doubledIn(s, s.empties(65535), 11); }, 700),
         {"clone"}},
        {"40 levels that each hold the next twice, once by a handle that owns nothing",
         [] {
             Ref<Value> node = tree("1");
             for (int level = 0; level < 40; ++level) {
                 const Ref<Value> parent = tree("{}");
                 parent->asStructure()->addAttribute(u"a", node);
                 parent->asStructure()->addAttribute(u"b", Ref<Value>(node.data(), false));
                 node = parent;
             }
             return node;
         },
         {"clone", "XML, long form", "NoRef, binary", "dump"}},
    };
    for (const Shape& shape : Shapes) {
        const Ref<Value> root = shape.make();
        for (const auto& [walk, run] : Walks)
            if (shape.walks.empty() || std::ranges::count(shape.walks, walk)) {
                EXPECT_FAILS(run(root), std::runtime_error, TooManyRepeats) << shape.name << ", " << walk;
            }
    }
}

// Empty places, a dump's indentation and the whole path of each leaf that copyLeaves stores take no byte of the
// tree, however much a walk makes of them: a few kilobytes of them must not let sharing repeat a hundred times
// that.
TEST(SharedNodes, WhatTheTreeDoesNotSpellOutLetsSharingRepeatNoMore) {
    // Keep nothing of what they count.
    struct Bytes : std::streambuf {
        std::streamsize xsputn(const char*, std::streamsize count) override { return counted += count, count; }
        int overflow(int c) override { return ++counted, c; }
        std::size_t counted = 0;
    };
    struct Characters : std::wstreambuf {
        std::streamsize xsputn(const wchar_t*, std::streamsize count) override { return counted += count, count; }
        int_type overflow(int_type c) override { return ++counted, c; }
        std::size_t counted = 0;
    };
    const std::size_t Bound = 2 * Limits::RepeatedOutputFloor;
    // What a writer has written by the time that it stops, refused or not.
    const auto writes = [](const std::function<void()>& write, bool refused) {
        if (refused) {
            EXPECT_FAILS(write(), std::runtime_error, TooManyRepeats);
        } else {
            EXPECT_NO_THROW(write());
        }
    };
    const std::pair<const char*, std::function<std::size_t(const Ref<Value>&, bool)>> Measured[] = {
        {"XML, short form",
         [&](const Ref<Value>& root, bool refused) {
             Bytes bytes;
             std::ostream out(&bytes);
             writes([&] { XMLGeneric::create(u"mini")->generate(root, out); }, refused);
             return bytes.counted;
         }},
        {"dump",
         [&](const Ref<Value>& root, bool refused) {
             Characters characters;
             std::wostream out(&characters);
             writes([&] { MetaObjectNavigator::create({})->dump(out, root); }, refused);
             return sizeof(wchar_t) * characters.counted;
         }},
    };
    const auto wildcards = [](const Ref<Value>& root) {
        Transmuter::create({})->transmute(u"t.[*].[*].[*]", u"[*].[*].[*]", root);
    };
    // What sharing repeats: past the floor by a little, or by far.
    const auto hundredsOfPlaces = [](Spelling& s, std::size_t places) {
        return s.collection(times(places, s.shared(s.empties(65535))));
    };
    const auto doubledLevels = [](Spelling& s) { return doubledIn(s, s.text("1"), 40); };
    const auto sixteenCollections = [](Spelling& s) { return s.collection(times(16, s.empties(65535))); };
    struct Shape {
        const char* name;
        std::function<Spelling::Node(Spelling&)> unshared;
        std::function<Spelling::Node(Spelling&)> shared;
        std::vector<std::string> walks;
    };
    const Shape Shapes[] = {
        {"16 collections of 65,535 empty places, then 40 levels that each hold the next twice",
         sixteenCollections,
         doubledLevels,
         {"XML, short form", "dump"}},
        {"16 collections of 65,535 empty places, then 200 places of another",
         sixteenCollections,
         [&](Spelling& s) { return hundredsOfPlaces(s, 200); },
         {"clone", "copyLeaves", "transmute"}},
        {"16 collections of 65,535 empty places, then 100 places of another",
         sixteenCollections,
         [&](Spelling& s) { return hundredsOfPlaces(s, 100); },
         {"wildcards"}},
        {"2,048 texts under a chain of 977 structures, then 40 levels that each hold the next twice",
         [](Spelling& s) { return chainIn(s, s.collection(times(2048, s.text("1"))), 977); },
         doubledLevels,
         {"dump"}},
        {"1,000 texts under a chain of 975 structures with names of 100 characters, then 200 places of a "
         "collection of 65,535 empty places",
         [](Spelling& s) { return chainIn(s, s.collection(times(1000, s.text("1"))), 975, std::string(100, 'n')); },
         [&](Spelling& s) { return hundredsOfPlaces(s, 200); },
         {"copyLeaves"}},
    };
    for (const Shape& shape : Shapes) {
        // The part that shares nothing is walked first, alone and then before the shared one.
        Spelling alone;
        const Ref<Value> unshared = read(alone.stream(alone.collection({shape.unshared(alone)})));
        Spelling spell;
        const Ref<Value> root = read(spell.stream(spell.collection({shape.unshared(spell), shape.shared(spell)})));
        for (const std::string& walk : shape.walks) {
            if (const auto measured = std::ranges::find(Measured, walk, [](const auto& m) { return m.first; });
                measured != std::end(Measured)) {
                const std::size_t before = measured->second(unshared, false);
                EXPECT_LT(measured->second(root, true), before + Bound) << shape.name << ", " << walk;
            } else if (walk == "wildcards") {
                EXPECT_FAILS(wildcards(root), std::runtime_error, TooManyRepeats) << shape.name;
            } else {
                const auto run = std::ranges::find(Walks, walk, [](const auto& w) { return w.first; })->second;
                EXPECT_FAILS(run(root), std::runtime_error, TooManyRepeats) << shape.name << ", " << walk;
            }
        }
    }
}

TEST(SharedNodes, CombinationsOfWildcardsThatPassASharedNodeAgainCount) {
    // 8,192 places of the source hold one structure, whose collection holds 8,192 empty places: 67 million paths.
    Spelling spell;
    const Ref<Value> shared = read(spell.stream(spell.structure(
        {{"o", spell.collection(times(8192, spell.shared(spell.structure({{"l", spell.empties(8192)}}))))}})));
    for (const std::u16string path : {u"o.[*].l.[*]", u"o.[*].l.[*].{TextValue \"x\"}"})
        EXPECT_FAILS(Transmuter::create({})->transmute(u"t.[*].[*]", path, shared), std::runtime_error,
                     TooManyRepeats)
            << narrowLatin1(path);

    // Each path once, however many there are.
    const Ref<Value> outer = tree("[]");
    for (int i = 0; i < 1100; ++i)
        outer->asCollection()->add(tree("[" + repeated(",1", 999).substr(1) + "]"));
    const Ref<Value> copied = Transmuter::create({})->transmute(u"x.[*].[*]", u"[*].[*]", outer);
    EXPECT_EQ(show(at(copied, u"x.[1099].[998]")), "1");
}

TEST(SharedNodes, ATreeThatSharesNothingIsWalkedAtAnySize) {
    // 1.1 million nodes, held from outside as well, so that every handle of a collection looks shared.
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

// Documents that the last release wrote, each a node shared by a great many others.
TEST(SharedNodes, WhatSharesWithinTheBoundIsWrittenAsBefore) {
    const auto fields = [](Spelling& s, int count) {
        std::vector<std::pair<std::string, Spelling::Node>> attributes;
        for (int i = 0; i < count; ++i)
            attributes.emplace_back("Field" + std::to_string(i), s.text("Value of field " + std::to_string(i)));
        return s.shared(s.structure(attributes));
    };
    const std::pair<const char*, std::function<Spelling::Node(Spelling&)>> Shapes[] = {
        {"4,179 items that each hold one list of 250 two-letter codes",
         [](Spelling& s) {
             std::vector<Spelling::Node> codes;
             for (int i = 0; i < 250; ++i)
                 codes.push_back(s.text({static_cast<char>('A' + i / 26), static_cast<char>('A' + i % 26)}));
             return s.collection(times(4179, s.structure({{"Codes", s.shared(s.collection(codes))}})));
         }},
        {"49,934 items that share one supplier of 20 fields",
         [&](Spelling& s) {
             return s.collection(times(49934, s.structure({{"Supplier", fields(s, 20)}})));
         }},
        {"one empty structure in 1.1 million places",
         [](Spelling& s) {
             const Spelling::Node empty = s.shared(s.structure({}));
             std::vector<std::pair<std::string, Spelling::Node>> collections;
             for (int i = 0; i < 17; ++i)
                 collections.emplace_back("c" + std::to_string(i), s.collection(times(65535, empty)));
             return s.structure(collections);
         }},
        {"100,000 rows that share one structure of 10 fields",
         [&](Spelling& s) {
             const Spelling::Node row = s.structure({{"Fields", fields(s, 10)}});
             return s.structure({{"a", s.collection(times(50000, row))}, {"b", s.collection(times(50000, row))}});
         }},
    };
    for (const auto& [name, shape] : Shapes) {
        Spelling spell;
        const Ref<Value> root = read(spell.stream(shape(spell)));
        for (const auto& [walk, run] : Walks)
            if (walk == "clone"s || walk == "NoRef, binary"s || walk == "dump"s || walk == "transmute"s) {
                EXPECT_NO_THROW(run(root)) << name << ", " << walk;
            }
        // A NoRef stream reads back as a tree that shares nothing, whose document is the one of the shared tree.
        const Ref<Value> copy = read(written(root, u"NoRef"));
        EXPECT_EQ(xml(copy, u"maxi"), xml(root, u"maxi")) << name;
    }
}

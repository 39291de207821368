/*
 * Exercises mapping files from their text to the finished tree. A mapping names a group, a target
 * path and either a source path or a literal such as {TextValue "new"}; a Transmuter loads the
 * file, and transmute then applies a group to a source tree. The first tests do all of this in one
 * call of run. Later ones keep the transmuter, or go through MOHInstantiator and a class path, to
 * show what lasts from one call to the next. Results are compared as the text that show makes of a
 * tree.
 */
#include "metaobjects/Transmuter.h"
#include "metaobjects/MOHInstantiator.h"
#include "metaobjects/MetaObjectNavigator.h"
#include "support/Sandbox.h"
#include "support/Trees.h"

using namespace MetaObjects;

namespace {

class Mappings : public Sandbox {
protected:
    // Rewrites the same file and makes a new transmuter on each call, so no groups or targets
    // carry over from one case to the next. A failure in loading and one in transmuting both
    // surface here, and so callers cannot tell them apart by where they are thrown.
    std::string run(const std::string& lines, const std::string& source = "null", const std::u16string& kind = {}) {
        write("map", lines);
        const Ref<Transmuter> transmuter = Transmuter::create(kind);
        transmuter->load(widePath("map"));
        return show(transmuter->transmute(tree(source)));
    }
};

// The entries differ on purpose: lists of two and three elements, an x in the second entry alone,
// and a third entry with neither. Wildcards thus meet uneven lengths and gaps in one source.
const std::string Orders = "{o:[{l:[1,2]},{l:[3,4,5],x:0},{}]}";

} // namespace

TEST_F(Mappings, CopyPathsAndBuildLiterals) {
    const std::string longText(2000, 'x');
    // A path that finds nothing leaves no trace in the target, not even an empty t. For o.[*].x
    // only entry 1 has an x: entry 0 becomes null to keep the position, and entry 2, after the
    // last hit, adds nothing, which gives [null,'has x']. Counts after a literal size the
    // wildcards from left to right, so *2 * 3 makes two lists of three.
    const std::pair<std::string, std::string> cases[] = {
        {R"(g "t" "o.[1].l" ignored)", "{t:[3,4,5]}"},
        {R"(g "t" "missing")", "null"},
        {R"(g "t.[*].[*]" "o.[*].l.[*]")", "{t:[[1,2],[3,4,5]]}"},
        {R"(g "t.[*]" "missing.[*]")", "null"},
        {R"(g "t.[*].[*]" "*.[*]")", "null"},
        {R"(g "t.[*]" "o.[*].x.{TextValue "has x"}")", "{t:[null,'has x']}"},
        {R"(g "t.[*].[*]" {NumericValue "2.5"} *2 * 3)", "{t:[[2.5,2.5,2.5],[2.5,2.5,2.5]]}"},
        {R"(g "t.[*]" {DateValue } *)", "{t:[@00000000000000-]}"},
        {R"(g "t" {TextValue 'any opening"})", "{t:'any opening'}"},
        {"* comment\r\n\r\n g noise \"s\"\t{Structure }\r\ng \"c\" <Collection", "{c:[],s:{}}"},
        {"g \"t\" {TextValue \"\xE9" + longText + "\"}", "{t:'é" + longText + "'}"},
        {"g \"(x).a\" \"o.[1].x\"\r\ng \"(x).b\" \"o.[0].l.[1]\"", "{(x):{a:0,b:2}}"},
    };
    for (const auto& [lines, expected] : cases)
        EXPECT_EQ(run(lines, Orders), expected) << lines;
    // Here the root itself is a collection on both sides, so the first step of each path is a
    // wildcard and not a name.
    EXPECT_EQ(run(R"(g "[*].v" "[*]")", "[1,2]"), "[{v:1},{v:2}]");
}

TEST_F(Mappings, ThatMakeNoSenseFail) {
    // The target has one wildcard and the source none, so nothing says how many elements t should
    // get.
    EXPECT_FAILS(run(R"(g "t.[*]" "s")"), std::logic_error, "Transmuter: bracket mismatch - t.[*]==s");
    // In turn: a literal without its closing brace, a group with nothing after it, and a quote
    // that is never closed.
    for (const char* line : {R"(g "t" {Structure})", "g", R"(g "open)"})
        EXPECT_FAILS(run(line), std::invalid_argument, "parameter TEST value failed");
    EXPECT_THROW(run(R"(g "t" {NumericValue "x"})"), std::logic_error);

    // One more than the 32 that are allowed. Both paths carry the same 33, so the failure cannot
    // come from a bracket mismatch.
    const std::string wildcards = '"' + repeated("[*].", 33) + '"';
    EXPECT_FAILS(run("g " + wildcards + wildcards), std::runtime_error,
                 "Transmuter: more than 32 wildcards in a template");
}

TEST_F(Mappings, TheLayoutKindOnlySizesCollections) {
    // The source gives only the sizes beyond the first element. The three entries of o make three
    // places and the two elements of the first l make two, but a value is copied to [0][0] alone,
    // which leaves [[1,null],null,null].
    EXPECT_EQ(run(R"(g "t.[*].[*]" "o.[*].l.[*]")", Orders, u"Layout"), "{t:[[1,null],null,null]}");
    // A wildcard without a partner in the source is no mismatch for this kind: it makes one
    // element, which takes the value.
    EXPECT_EQ(run(R"(g "t.[*]" "o.[1].x")", Orders, u"Layout"), "{t:[0]}");
    // Below a name that retrieval would take for a pair member.
    EXPECT_EQ(run(R"(g "(x).[*].[*]" "o.[*].l.[*]")", Orders, u"Layout"), "{(x):[[1,null],null,null]}");
    // The parenthesis may also stand before further text in a name, and the name must still come
    // through whole.
    EXPECT_EQ(run(R"(g "(1)x.[*].[*]" "o.[*].l.[*]")", Orders, u"Layout"), "{(1)x:[[1,null],null,null]}");
    // Fixed indexes count towards this limit as well, and 32 levels already break it, since the
    // level has to stay below 32.
    EXPECT_FAILS(run("g \"" + repeated("[0].", 32) + "\" {Structure", Orders, u"Layout"), std::logic_error,
                 "assertion arrayno<32 failed");
    // The count fits an unsigned 32-bit number but not a signed one. It has to be refused before
    // anything of that size is allocated.
    EXPECT_FAILS(run(R"(g "[*]" {Structure *4000000000)", Orders, u"Layout"), std::runtime_error,
                 TooManyEmptyElements);
}

// Neither is repeated work of the source's sharing, and each would pass the bound on sharing if it were counted.
TEST_F(Mappings, WhatTheSourceHoldsOnceIsNeverCountedAsRepeated) {
    // A body of 44,000 nodes, which 110 mappings of one group copy.
    const Ref<Value> body = tree("[]");
    // A structure and its ten attributes are eleven nodes, so 4,000 of them make 44,000, and 110
    // copies come to 4.84 million.
    for (int i = 0; i < 4000; ++i)
        body->asCollection()->add(tree("{a:1,b:2,c:3,d:4,e:5,f:6,g:7,h:8,i:9,j:'ten'}"));
    const Ref<Value> copied = tree("{}");
    copied->asStructure()->addAttribute(u"Body", body);
    std::string copies;
    for (int i = 0; i < 110; ++i)
        copies += "g \"Copy" + std::to_string(i) + "\" \"Body\"\n";

    // 100,000 literals of 1,000 characters, made and let go one after another, after a handle that owns nothing.
    const Ref<Value> elements = tree("[]");
    // With a literal of 1,000 characters for each element, the texts add up to 100 million
    // characters, though no single one is large.
    for (int i = 0; i < 100000; ++i)
        elements->asCollection()->add(tree("1"));
    const Ref<Value> literals = tree("{h:{},o:[]}");
    // The collection is reached twice, through h.x without ownership and through o as a shared
    // value. The local handle elements keeps it alive for both; it is declared before literals and
    // therefore destroyed after it.
    at(literals, u"h")->asStructure()->addAttribute(u"x", Ref<Value>(elements.data(), false));
    literals->asStructure()->getAttribute(u"o")->setValue(elements);
    const std::string literal =
        "g \"t.h\" \"h\"\ng \"t.l.[*]\" \"o.[*].{TextValue \"" + std::string(1000, 'x') + "\"}\n";

    // The last column is the path to the final node that the mappings build, so finding it shows
    // that the work ran to its end.
    const std::tuple<const char*, Ref<Value>, std::string, std::u16string> cases[] = {
        {"a body that 110 mappings copy", copied, copies, u"Copy109.[3999].j"},
        {"literals after a handle that owns nothing", literals, literal, u"t.l.[99999]"},
    };
    for (const auto& [name, source, lines, last] : cases) {
        write("map", lines);
        const Ref<Transmuter> transmuter = Transmuter::create({});
        transmuter->load(widePath("map"));
        // Declared outside the check so that it stays empty if transmute throws; the test for
        // target then keeps findValue from being called on nothing.
        Ref<Value> target;
        EXPECT_NO_THROW(target = transmuter->transmute(u"g", source)) << name;
        EXPECT_TRUE(target && MetaObjectNavigator::findValue(last, target)) << name;
    }
}

TEST_F(Mappings, GroupsSpanFilesAndFillTheLastTarget) {
    write("one", "b \"x\" \"s\"\n7 \"n\" \"s\"\nB \"upper\" \"s\"\n");
    write("two", "b \"y\" \"s\"");
    const Ref<Transmuter> transmuter = Transmuter::create({});
    EXPECT_EQ(transmuter->load(widePath("missing")), 0U);
    // The result is the number of groups held so far and not of those just read. The file two only
    // adds a mapping to b, so the count stays at 3. Names differ by case, which keeps b and B
    // apart.
    EXPECT_EQ(transmuter->load(widePath("one")), 3U);
    EXPECT_EQ(transmuter->load(widePath("two")), 3U);
    EXPECT_THAT(transmuter->getGroupNames(), ElementsAre(u"7", u"B", u"b"));

    const Ref<Value> source = tree("{s:1}");
    EXPECT_FALSE(transmuter->transmute(u"unknown", source));
    EXPECT_EQ(show(transmuter->transmute(u"b", source)), "{x:1,y:1}");
    // The number selects the group named "7". Without a target argument the tree of the previous
    // call is filled further, so x and y from group b are still there. An empty handle as the
    // target, as in the next check, starts a new tree instead.
    EXPECT_EQ(show(transmuter->transmute(7, source)), "{n:1,x:1,y:1}");
    EXPECT_EQ(show(transmuter->transmute(7, source, Ref<Value>())), "{n:1}");
    // Source and target are one tree here. The attribute s must receive the tree as it was before
    // the change, {s:1}, and not a tree that contains itself. This comes last because it alters
    // source.
    EXPECT_EQ(show(transmuter->transmute(u"s", u"", source, source)), "{s:{s:1}}");
}

TEST_F(Mappings, AClassPathMakesANewTreeFromAFileThatIsReadOnce) {
    write("maps/classes", "Order \"Status\" {TextValue \"new\"}\nCopy \"a\" \"b\"\n");
    const Ref<Value> first = MOHInstantiator::instantiate(widePath("maps\\classes\\Order"));
    // The rewritten file would build Changed, so Status in the second result proves that the
    // groups of the first reading were used again.
    write("maps/classes", "Order \"Changed\" {Structure\n");
    const Ref<Value> second = MOHInstantiator::instantiate(widePath("maps\\classes\\Order"));
    EXPECT_EQ(show(second), "{Status:'new'}");
    EXPECT_NE(first.data(), second.data());
    // Copy has no source to read b from, and the other path has an empty location. Both give an
    // empty handle and do not throw.
    EXPECT_FALSE(MOHInstantiator::instantiate(widePath("maps\\classes\\Copy")) ||
                 MOHInstantiator::instantiate(u"\\Order"));
}

TEST_F(Mappings, AGroupAloneUsesTheConfiguredFile) {
    write("maps/classes", "Order \"Lines\" {Collection }\n");
    set(u"Other", 1, u"Mappings");
    // Only Other is set at this point, so the lookup of the file name fails with an error that
    // names the property.
    EXPECT_FAILS(MOHInstantiator::instantiate(u"Order"), std::runtime_error,
                 "Value for property MetaObjects not found.");
    set(u"MetaObjects", u"classes"s, u"Mappings");
    set(u"Location", widePath("maps"), u"Mappings");
    EXPECT_EQ(show(MOHInstantiator::instantiate(u"Order")), "{Lines:[]}");
}

// The ANSI code page has "€" at 80 and "™" at 99: a name read as narrow text would open their files.
TEST_F(Mappings, AFileIsOpenedByExactlyTheNameGiven) {
    // The escapes are the UTF-8 names of U+20AC, U+0080 and U+2122. No file exists for U+0099,
    // whose case must therefore find nothing.
    write("m/\xE2\x82\xAC.map", "g \"t\" {TextValue \"euro\"}");
    write("m/\xC2\x80.map", "g \"t\" {TextValue \"80\"}");
    write("m/\xE2\x84\xA2.map", "g \"t\" {TextValue \"trade mark\"}");
    const std::pair<std::u16string, std::string> cases[] = {
        {u"\x80", "{t:'80'}"},
        {u"\x99", "null"},
        {u"€", "{t:'euro'}"},
    };
    // Each name is opened twice, by load directly and as the location in a class path, because
    // both routes must treat it alike.
    for (const auto& [name, expected] : cases) {
        const std::u16string file = widePath("m/") + name + u".map";
        const Ref<Transmuter> transmuter = Transmuter::create({});
        transmuter->load(file);
        EXPECT_EQ(show(transmuter->transmute(u"g", Ref<Value>())), expected);
        EXPECT_EQ(show(MOHInstantiator::instantiate(file + u"\\g")), expected);
    }
}

TEST(ClassPath, SplitsAtTheLastBackslash) {
    const struct {
        std::u16string name;
        std::u16string location;
        std::u16string group;
    } cases[] = {
        {u"maps\\classes\\Order", u"maps\\classes", u"Order"},
        {u"maps\\", u"maps", u""},
        {u"\\Order", u"", u"Order"},
    };
    for (const auto& [name, location, group] : cases) {
        std::u16string foundLocation;
        std::u16string foundGroup;
        // Both results come back through the reference arguments. The backslash itself belongs to
        // neither part, and either part may be empty.
        MOHInstantiator::splitClassPath(name, foundLocation, foundGroup);
        EXPECT_EQ(foundLocation, location);
        EXPECT_EQ(foundGroup, group);
    }
}

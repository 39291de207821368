/*
 * Runs a path-driven navigator over value trees: reading, storing, creating, dumping and merging.
 * Trees are written as compact text, turned into nodes by tree and back into text by show, so most
 * expectations compare text with text. Retrieval reads a path leniently where storing is strict,
 * and the case tables pin both. gtest builds a new fixture for each test, so a setting changed on
 * the navigator in one test does not reach another.
 */
#include "metaobjects/MetaObjectNavigator.h"
#include "platform/Encodings.h"
#include "support/Expect.h"
#include "support/Trees.h"

#include <sstream>

using namespace MetaObjects;
using NavigatorException = MetaObjectNavigator::MetaObjectNavigatorException;

namespace {

class Navigator : public testing::Test {
protected:
    std::wstring dumped(const Ref<Value>& value) {
        std::wostringstream out;
        navigator->dump(out, value);
        return out.str();
    }

    const Ref<MetaObjectNavigator> navigator = MetaObjectNavigator::create({});
};

const std::string Sample = "{a:{:7},c:[1,null,3],h:(null,null),n:null,p:(4,5)}";

} // namespace

TEST_F(Navigator, RetrievalReadsComponentsLeniently) {
    const Ref<Value> root = tree(Sample);
    // A trailing dot adds no component, so "a." is a itself, while "a.." is its attribute with the
    // empty name. An index without digits counts as 0, and 4294967298 is 2^32 + 2, which wraps to
    // element 2. On a pair, 3 or no number at all selects the second member.
    const std::pair<const char16_t*, std::string> cases[] = {
        {u"", Sample},   {u"a.", "{:7}"},          {u"a..", "7"},       {u"c.[2]", "3"},
        {u"c.[ 2", "3"}, {u"c.[x]", "1"},          {u"p.(1)x", "4"},    {u"p.(3)", "5"},
        {u"p.(", "5"},   {u"c.[4294967298]", "3"}, {u"a.(2).b", "null"}};
    for (const auto& [path, expected] : cases) {
        EXPECT_EQ(show(navigator->retrieveValue(path, root)), expected) << narrowLatin1(path);
        EXPECT_EQ(MetaObjectNavigator::findValue(path, root), navigator->retrieveValue(path, root).data());
    }
}

TEST_F(Navigator, AFailedRetrievalNamesTheStepAndTheWholePath) {
    const Ref<Value> root = tree(Sample);
    // The first member of a pair gives MOXP1 both when the node is no pair and when that member is
    // null. A null second member has a message of its own.
    const std::pair<std::string, std::string> cases[] = {
        {"a.b.c.d", "MOXS"}, {"n", "MOXS"},      {"c.x", "MOXS"},  {"[0]", "MOXC"},    {"c.[1]", "MOXC"},
        {"c.[3]", "MOXC"},   {"c.[-1]", "MOXC"}, {"(1)", "MOXP1"}, {"h.(1)", "MOXP1"}, {"h.(2)", "MOX2 is null"}};
    for (const auto& test : cases) {
        const std::u16string path = widenLatin1(test.first);
        EXPECT_FAILS(navigator->retrieveValue(path, root), NavigatorException,
                     test.second + "\r\npath: " + test.first);
        EXPECT_EQ(MetaObjectNavigator::findValue(path, root), nullptr);
    }
    EXPECT_FAILS(navigator->retrieveValue(u"", {}), NavigatorException, "\r\npath: ");
}

TEST_F(Navigator, StoringBuildsReplacesAndRemoves) {
    // Each case holds the tree before, the path, the value and the tree after. Missing steps are
    // built in the kind the path asks for: x.[2].(2).y makes three elements, the last a pair with
    // a null first member. Storing null removes an attribute or the last element, and builds
    // nothing on the way.
    const std::tuple<const char*, const char16_t*, const char*, const char*> cases[] = {
        {"{}", u"a.b.", "1", "{a:{b:1}}"},
        {"{}", u"x.[2].(2).y", "1", "{x:[null,null,(null,{y:1})]}"},
        {"{a:null}", u"a.(1)", "1", "{a:(1,null)}"},
        {"{a:{b:2}}", u"a", "[1]", "{a:[1]}"},
        {"{}", u"(1)x", "1", "{(1)x:1}"},
        {"[{a:1}]", u"[0].b", "2", "[{a:1,b:2}]"},
        {"'old'", u"", "?2", "?2"},
        {"{a:1,b:2}", u"a", "null", "{b:2}"},
        {"[1,2]", u"[1]", "null", "[1]"},
        {"[1,2]", u"[20000000]", "null", "[1,2]"},
        {"{}", u"a.b", "null", "{}"},
        // Names that retrieval would read as pair members.
        {"{(x):{a:1}}", u"(x).b", "2", "{(x):{a:1,b:2}}"},
        {"{(3):{a:1}}", u"(3).b", "2", "{(3):{a:1,b:2}}"},
        {"{(1)x:{a:1}}", u"(1)x.b", "2", "{(1)x:{a:1,b:2}}"},
        {"{(x):{a:1,b:2}}", u"(x).a", "null", "{(x):{b:2}}"},
    };
    for (const auto& [before, path, value, after] : cases) {
        const Ref<Value> root = tree(before);
        EXPECT_TRUE(navigator->storeValue(path, root, tree(value)));
        EXPECT_EQ(show(root), after) << narrowLatin1(path);
    }
}

TEST_F(Navigator, AFailedStoreLeavesTheTreeAsItWas) {
    const Ref<Value> root = tree(Sample);
    const std::string mismatch = "path, node mismatch : expected ";
    const std::string badIndex = "bad index for Collection";
    // The index [x] is refused although the root is no collection either, and 4294967296 must not
    // wrap to 0. The two steps of 9000000 are each below the 16777217 refused further down, but
    // come to 18000000 together.
    const std::pair<std::u16string, std::string> cases[] = {
        {u"", mismatch + "Scalar"},           {u"(1)", mismatch + "PAIR(1)"},
        {u"c.(2)", mismatch + "PAIR(2)"},     {u"a.[0]", mismatch + "Collection"},
        {u"p.(1).x", mismatch + "Structure"}, {u"[x]", badIndex},
        {u"new.[2147483647]", badIndex},      {u"c.[-1]", badIndex},
        {u"c.[4294967296]", badIndex},        {u"c.[16777220]", badIndex},
        {u"c.[9000000].[9000000]", badIndex}, {repeated(u"z.", 1001), "path has more than 1000 components"}};
    for (const auto& test : cases)
        EXPECT_FAILS(navigator->storeValue(test.first, root, tree("1")), NavigatorException,
                     "MetaObjectNavigator::storeValue: " + test.second);
    for (const char16_t* path : {u"c.[0]", u"p.(1)", u"p.(2)"})
        EXPECT_FAILS(navigator->storeValue(path, root, {}), std::invalid_argument, "parameter TEST value failed");
    // One check after all the refusals is enough: a store that had left part of its path behind,
    // such as new, would show here.
    EXPECT_EQ(show(root), Sample);

    EXPECT_FAILS(navigator->storeValue(u"", tree("1"), root), NavigatorException,
                 EndsWith("Value to Store is not a Scalar"));
    EXPECT_FAILS(navigator->createValue(u"[16777217]", root), NavigatorException, EndsWith(badIndex));
    EXPECT_THROW(navigator->createValue(repeated(u"a.", 1001), root), NavigatorException);
    EXPECT_EQ(show(navigator->createValue(repeated(u"a.", 1000), tree("1"))), show(chain(1000)));
}

TEST_F(Navigator, StoresClonesUnlessToldNotTo) {
    const Ref<Value> value = tree("1");
    EXPECT_NE(at(navigator->createValue(u"a", value), u"a").data(), value.data());
    EXPECT_TRUE(navigator->setCloneValues(false));
    EXPECT_EQ(at(navigator->createValue(u"a", value), u"a").data(), value.data());
}

TEST_F(Navigator, DumpIndentsEachLevelEvenAfterAFailure) {
    // The looped tree fails far down, at a deep indentation. The next dump uses the same navigator
    // and must still begin at the left margin.
    EXPECT_FAILS(dumped(Loop().root), std::runtime_error, TooDeep);
    EXPECT_EQ(dumped(tree("{a:1.5,b:[null],😀:(?1,''-)}")),
              L"a\n  2\nb\n  [0]\n    <null>\n😀\n  (1)\n    <value unknown>\n  (2)\n    <no value>\n");
}

TEST_F(Navigator, CopyLeavesMergesScalarsIntoTheTarget) {
    const Ref<Value> target = tree("{a:{kept:0,x:0}}");
    // Only scalars travel: the empty structure e leaves no trace, and c ends at its last scalar,
    // so the null after 2 is lost while the one before it stays as filler.
    navigator->copyLeaves(tree("{a:{x:1},c:[null,2,null],e:{},p:(null,3)}"), target);
    navigator->copyLeaves(u".under", tree("[4]"), target);
    navigator->copyLeaves(target, target);
    EXPECT_EQ(show(target), "{a:{kept:0,x:1},c:[null,2],p:(null,3),under:[4]}");
    const Ref<Value> copy = tree("{}");
    navigator->copyLeaves(tree("{(x):{a:1,b:2}}"), copy);
    EXPECT_EQ(show(copy), "{(x):{a:1,b:2}}");
    EXPECT_FAILS(navigator->copyLeaves(Loop().root, target), std::runtime_error, TooDeep);
}

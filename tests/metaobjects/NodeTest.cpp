/*
 * Checks the tree nodes themselves: structures, collections, scalars and pairs, with their
 * ordering, ownership, cloning and release. Structures get the most attention, since they must
 * behave alike in a small and a large form, so several tests repeat the same steps for different
 * attribute counts. Iterators are held across insertions and removals to show that they follow the
 * attributes and not a storage position. The closing tests cover what spans all kinds of node,
 * namely how deep a clone goes and how a very deep tree is freed.
 */
#include "platform/include/STLIterator.h"
#include "support/Expect.h"
#include "support/Trees.h"

using namespace MetaObjects;

namespace {

// Sizes on both sides of the point where a structure gives up its array for a search tree.
constexpr unsigned FewAttributes = 4;
constexpr unsigned ManyAttributes = 40;

// The leading zero makes name order equal number order, as "a07" sorts before "a10". Two digits
// reach up to 99.
std::u16string nameOf(unsigned i) {
    return {u'a', static_cast<char16_t>(u'0' + i / 10), static_cast<char16_t>(u'0' + i % 10)};
}

// A structure whose attributes "a00", "a01", ... hold their own numbers.
Ref<Value> numbered(unsigned count) {
    const Ref<Value> node = Structure::create();
    // Adding from the highest number down means that the ascending order seen later comes from the
    // structure, not from the insertions. The test precedes the decrement, so a count of 0 adds
    // nothing and the unsigned counter cannot run past zero inside the loop.
    for (unsigned i = count; i-- > 0;)
        node->asStructure()->addAttribute(nameOf(i), Scalar::create(i));
    return node;
}

// The names come back in iteration order, unsorted, so that callers can check the order itself.
std::vector<std::u16string> namesIn(const AttributeSet& attributes) {
    std::vector<std::u16string> names;
    for (const Ref<Attribute>& attribute : attributes)
        names.push_back(attribute->name());
    return names;
}

} // namespace

TEST(Structure, KeepsOneAttributePerNameInCodeUnitOrder) {
    const Ref<Value> node = tree("{beta:1,Alpha:2,alpha:3,:4,é:null}");
    Structure& structure = *node->asStructure();
    EXPECT_FAILS(structure.addAttribute(u"beta", tree("9")), std::invalid_argument,
                 "parameter TEST false == getAttribute(attributeName) failed");
    EXPECT_FAILS(structure.addAttribute(u"new", {}), std::invalid_argument, "parameter TEST value failed");
    EXPECT_FAILS(structure.addAttribute(Ref<Attribute>()), std::invalid_argument, "parameter TEST attrib failed");
    structure.removeAttribute(u"alpha");
    structure.removeAttribute(u"missing");
    EXPECT_EQ(show(node), "{:4,Alpha:2,beta:1,é:null}");
    EXPECT_FALSE(structure.getValue(u"é") || structure.getAttribute(u"alpha"));
    // By code unit 'b' (0x62) follows 'C' (0x43); a comparison that ignored case would give the
    // opposite sign.
    EXPECT_EQ(structure.getAttribute(u"beta")->compare(*Attribute::create(u"C")), 1);
}

TEST(Structure, AnIteratorKeepsItsPlaceWhileOtherAttributesComeAndGo) {
    const Ref<Value> node = tree("{m:1,z:2}");
    Structure& structure = *node->asStructure();
    std::set<std::u16string> names{u"m", u"z"};
    Iterator<Ref<Attribute>> iterator = structure.iterator();
    // Enough of them, in a scattered order, to outgrow any small-case storage.
    for (int i = 0; i < 100; ++i) {
        // 37 and 100 share no factor, so i * 37 % 100 takes each value from 0 to 99 once: 0, 37,
        // 74, 11 and so on. The names are therefore distinct and land on both sides of "m".
        const std::u16string name{static_cast<char16_t>(u'A' + i * 37 % 100), u'x'};
        structure.addAttribute(name, tree("0"));
        names.insert(name);
        EXPECT_THROW(structure.addAttribute(name, tree("0")), std::invalid_argument);
        // The step is made on a copy, so the iterator under test stays on "m" through all the
        // insertions. Its next neighbour changes from "z" to "mx" once that name has been added.
        EXPECT_EQ((*++Iterator(iterator))->getName(), *names.upper_bound(u"m"));

        AttributeSet::Position position = structure.attributes().end();
        for (auto expected = names.rbegin(); expected != names.rend(); ++expected)
            EXPECT_EQ((*--position)->name(), *expected);
    }
    for (const std::u16string& name : names)
        if (name != u"m")
            structure.removeAttribute(name);
    EXPECT_EQ((*iterator++)->getName(), u"m");
    EXPECT_FALSE(iterator);
    structure.removeAttribute(u"m");
    EXPECT_EQ(show(node), "{}");
}

TEST(Structure, SteppingBackStopsAtTheFirstAttributeThatIsLeft) {
    const std::string OutOfRange = "precondition m_iter != m_begin not satisfied";
    for (const unsigned count : {FewAttributes, ManyAttributes}) {
        const Ref<Value> node = numbered(count);
        Structure& structure = *node->asStructure();
        Const_STLIterator<Ref<Attribute>, AttributeSet> real(structure.attributes());
        EXPECT_FAILS(--real, std::logic_error, OutOfRange) << count;
        ++real;
        structure.removeAttribute(nameOf(0));
        // With a00 gone, a01 is the first attribute, so the limit must be looked up at the time of
        // the step and not remembered from construction. The refused step also leaves the iterator
        // where it was.
        EXPECT_FAILS(--real, std::logic_error, OutOfRange) << count;
        EXPECT_EQ((*real)->name(), nameOf(1)) << count;

        // An attribute that has gone, while somebody still holds it, is between its old neighbours.
        ++real;
        const Ref<Attribute> held = *real;
        structure.removeAttribute(nameOf(2));
        Const_STLIterator<Ref<Attribute>, AttributeSet> back(real);
        EXPECT_EQ((*--back)->name(), nameOf(1)) << count;
        EXPECT_EQ((*++real)->name(), nameOf(3)) << count;

        for (unsigned i = 0; i < count; ++i)
            structure.removeAttribute(nameOf(i));
        AttributeSet::Position end = structure.attributes().end();
        EXPECT_FAILS(--end, std::logic_error, OutOfRange) << count;
    }
}

TEST(Structure, OrdersNamesByCodeUnitInEitherForm) {
    // Above 0x8000 a signed comparison goes wrong, and surrogates come before U+E000 by code unit, after it by
    // code point.
    const std::vector<std::u16string> high{u"\u7FFF",       u"\u8000", u"\xD800\xDC00",
                                           u"\xDBFF\xDFFF", u"\uE000", u"\uFFFF"};
    for (const unsigned count : {0U, ManyAttributes}) {
        const Ref<Value> node = numbered(count);
        Structure& structure = *node->asStructure();
        for (auto name = high.rbegin(); name != high.rend(); ++name)
            structure.addAttribute(*name, Scalar::create(1));
        std::vector<std::u16string> names = namesIn(structure.attributes());
        // The numbered names start with 'a', which sorts below all the names in high, so they fill
        // exactly the first count places.
        names.erase(names.begin(), names.begin() + count);
        EXPECT_EQ(names, high) << count;
        // Lookup has to use the same order as insertion, or it would miss names that iteration
        // still lists.
        for (const std::u16string& name : high)
            EXPECT_TRUE(structure.getValue(name)) << count;
    }
}

TEST(Structure, ALargeStructureIsCopiedAndEmptiedLikeASmallOne) {
    const Ref<Value> node = numbered(ManyAttributes);
    Structure& structure = *node->asStructure();
    const Ref<Value> copy = node->clone();
    for (unsigned i = 0; i < ManyAttributes; ++i)
        structure.removeAttribute(nameOf(i));
    EXPECT_EQ(show(node), "{}");
    // An emptied structure must still accept attributes and sort them.
    structure.addAttribute(u"b", tree("1"));
    structure.addAttribute(u"a", tree("2"));
    EXPECT_EQ(show(node), "{a:2,b:1}");

    std::vector<std::u16string> expected;
    for (unsigned i = 0; i < ManyAttributes; ++i)
        expected.push_back(nameOf(i));
    EXPECT_EQ(namesIn(copy->asStructure()->attributes()), expected);
    for (unsigned i = 0; i < ManyAttributes; ++i)
        EXPECT_EQ(copy->asStructure()->getValue(nameOf(i))->asScalar()->getValue()->asInt64(), i);
    EXPECT_THROW(copy->asStructure()->addAttribute(nameOf(7), tree("0")), std::invalid_argument);
    // "a" is a prefix of "a00" and so sorts before it, which makes it the new first attribute of
    // the copy.
    copy->asStructure()->addAttribute(u"a", tree("0"));
    EXPECT_EQ((*copy->asStructure()->attributes().begin())->name(), u"a");
}

TEST(Structure, StoresAnAttributeOfItsOwn) {
    const Ref<Value> node = Structure::create();
    const Ref<Attribute> given = Attribute::create(u"a", tree("1"));
    const Ref<Attribute> stored = node->asStructure()->addAttribute(given);
    // The structure makes its own attribute but shares the value. Setting another value on the
    // given attribute therefore leaves the structure alone, while the returned attribute is the
    // one to change it through.
    EXPECT_EQ(stored->getValue().data(), given->getValue().data());
    given->setValue(tree("2"));
    EXPECT_EQ(show(node), "{a:1}");
    stored->setValue(tree("3"));
    EXPECT_EQ(show(node), "{a:3}");
}

TEST(Collection, GrowsWithEmptyElements) {
    EXPECT_FALSE(Collection::create("Vector"));
    const Ref<Value> node = tree("[1]");
    Collection& collection = *node->asCollection();
    // Setting index 2 of a one-element collection extends it to three, with a null at index 1.
    // Nulls arise only from such growth here, as add refuses an empty handle.
    collection.set(2, tree("3"));
    collection.resize(4);
    EXPECT_FAILS(collection.add({}), std::invalid_argument, "parameter TEST value failed");
    EXPECT_FAILS(collection.get(4), std::invalid_argument, "parameter TEST n < size() failed");
    // This index would need 4294967296 elements, one more than 32 bits can count, and the refusal
    // must leave the existing elements as they are.
    EXPECT_THROW(collection.set(4294967295, tree("1")), std::length_error);
    EXPECT_EQ(show(node), "[1,null,3,null]");
    collection.resize(1);
    EXPECT_EQ(show(node), "[1]");
}

TEST(Scalar, NeverSharesItsDataValue) {
    EXPECT_THAT(FAILURE_OF(std::invalid_argument, Scalar::create(Ref<DataValues::DataValue>())),
                AllOf(HasSubstr(" of Scalar.cpp."), EndsWith("parameter TEST value failed")));
    for (const Ref<DataValues::DataValue>& data : {tree("'x'")->asScalar()->getValue(), Money().clone()}) {
        const Ref<Value> node = Scalar::create(data);
        // The scalar copies its data on the way in and again on the way out, so neither setState
        // reaches it and its state stays 1. The final comparison gives -1 because data itself is
        // now in state 2.
        data->setState(2);
        node->asScalar()->getValue()->setState(0);
        EXPECT_FAILS(node->asScalar()->setValue({}), std::logic_error, EmptyHandle);
        EXPECT_EQ(node->clone()->asScalar()->getValue()->state(), 1U);
        EXPECT_EQ(node->asScalar()->getValue()->typeName(), data->typeName());
        EXPECT_EQ(node->asScalar()->compare(*Scalar::create(data)->asScalar()), -1);
    }
}

TEST(Nodes, ACloneIsDeepExceptBelowAPair) {
    const Ref<Value> original = tree("{c:[1,null],n:null,p:({},null),s:{}}");
    const Ref<Value> copy = original->clone();
    // Elements and attributes are cloned all the way down, so these changes stay in the copy. A
    // pair is cloned but its members are shared: adding to p.(1) shows in both trees, while
    // setSecond replaces a member of the copied pair alone.
    at(copy, u"c.[0]")->asScalar()->setValue(tree("2")->asScalar()->getValue());
    at(copy, u"s")->asStructure()->addAttribute(u"own", tree("3"));
    at(copy, u"p.(1)")->asStructure()->addAttribute(u"shared", tree("4"));
    at(copy, u"p")->asPair()->setSecond(tree("5"));
    EXPECT_EQ(show(copy), "{c:[2,null],n:null,p:({shared:4},5),s:{own:3}}");
    EXPECT_EQ(show(original), "{c:[1,null],n:null,p:({shared:4},null),s:{}}");
}

TEST(Nodes, CloningStopsAtTheNestingLimit) {
    EXPECT_FAILS(chain(1001)->clone(), std::runtime_error, TooDeep);
    EXPECT_FAILS(Loop().root->clone(), std::runtime_error, TooDeep);
    EXPECT_EQ(show(at(chain(1000)->clone(), repeated(u"a.", 1000))), "1");
}

TEST(Nodes, ATreeOfAnyDepthIsReleased) {
    const Ref<Value> leaf = tree("1");
    for (const char* kind : {"{}", "[]", "(null,null)"}) {
        const Ref<Value> blank = tree(kind);
        Ref<Value> node = leaf;
        // Releasing this many levels with one nested call per level could exhaust the stack, so
        // the nodes must be freed without such recursion. Each level gets a fresh clone of the
        // blank node, which takes the previous level as its child.
        for (int level = 0; level < 200000; ++level) {
            const Ref<Value> parent = blank->clone();
            if (parent->asStructure())
                parent->asStructure()->addAttribute(u"a", node);
            else if (parent->asCollection())
                parent->asCollection()->add(node);
            else
                parent->asPair()->setSecond(node);
            node = parent;
        }
        node = nullptr;
        // A count of 1 means that only leaf itself still holds the value, so the innermost parent
        // was released too.
        EXPECT_EQ(leaf.count(), 1U) << kind;
    }
}

/*
 * Tests the writer and the reader of a stream that holds a tree of values, in a text and a binary
 * form and in three modes that differ in how a node met twice is recorded. The helpers write a
 * tree to a string, read a string back, and put a header before bodies made by hand, so that the
 * reader can be tried without the writer. Trees are compared through show() and, where sharing
 * matters, by the addresses of their nodes. Other tests cover malformed input and the limits on
 * depth, sizes and copied names.
 */
#include "platform/Encodings.h"
#include "platform/Numbers.h"
#include "streams/fast/FastMetaStreamReader.h"
#include "streams/fast/FastMetaStreamWriter.h"
#include "streams/fast/FastStreamReadBuffer.h"
#include "support/Expect.h"
#include "support/Trees.h"

using namespace MetaObjects;
using namespace MetaStream;

namespace {

constexpr const char16_t* Modes[] = {u"WithRef", u"NoRef", u"RefAsNeed"};
constexpr const char16_t* Forms[] = {u"Text", u"Binary"};

std::string written(const Ref<Value>& root, const std::u16string& mode, const std::u16string& form = u"Text") {
    const Ref<FastStreamOutput> output = FastStreamOutput::create(form, 64, 4096);
    FastMetaStreamWriter::create(mode, output)->write(root);
    return {output->data(), output->size()};
}

Ref<FastMetaStreamReader> readerOf(const std::string& bytes) {
    return FastMetaStreamReader::create(
        FastStreamInput::create(bytes.data(), static_cast<int>(bytes.size()), true));
}

Ref<Value> read(const std::string& bytes) {
    return readerOf(bytes)->read();
}

// The length field is not used when the length is given.
std::string noRef(const std::string& body) {
    // The header is 2001 for text or 2000 for binary, eight hex digits of length, and the mode:
    // 0000 for WithRef, 0001 for NoRef, 0002 for RefAsNeed. It is made of hex digits in the binary
    // form too.
    return "2001000000000001" + body;
}
std::string withRef(const std::string& body) {
    return "2001000000000000" + body;
}

// Which handle of a pair of one node owns nothing, if either does.
enum class Borrowed { Neither, First, Second };

// A pair whose two members are one node. Where a handle owns nothing, the other is the only one of its family.
Ref<Value> pairOfOne(Borrowed borrowed) {
    // The owner is moved into the pair, so that no local handle raises its count and the node
    // lives on with the pair alone. The plain pointer has to be taken before that move.
    Ref<Value> node = tree("''");
    const Ref<Value> other = borrowed == Borrowed::Neither ? node : Ref<Value>(node.data(), false);
    return borrowed == Borrowed::First ? Pair::create(other, std::move(node))
                                       : Pair::create(std::move(node), other);
}

// A structure of structures, each of which after the first refers to the one attribute of the first, whose name is
// 65,535 characters long. Each reference takes a few bytes, and copies the name.
std::string referringToOneLongName(std::size_t references, bool binary, bool asNeeded) {
    // Binary numbers have their low byte first, so 0x0102 becomes the bytes 02 01, while text has
    // the digits 0102. The value must fit in 16 bits; 65535, the length of the long name, is the
    // largest that does.
    const auto u16 = [&](std::uint32_t value) {
        return binary ? std::string{char(value & 0xFF), char(value >> 8)} : toHex(value, 4);
    };
    const auto u32 = [&](std::uint32_t value) {
        return binary ? u16(value & 0xFFFF) + u16(value >> 16) : toHex(value, 8);
    };
    const auto id = [&](std::uint32_t value) { return asNeeded ? '#' + u32(value) : u32(value); };
    const auto name = [&](const std::string& ascii) {
        std::string units;
        for (const char character : ascii)
            units += binary ? std::string{character, '\0'} : std::string{character};
        return u16(static_cast<std::uint32_t>(ascii.size())) + units;
    };
    const std::string shared = "(A" + id(2) + name(std::string(65535, 'n')) + "00)";
    // Every object but the attribute has an id only in WithRef.
    const auto own = [&](std::uint32_t value) { return asNeeded ? std::string() : u32(value); };
    // The root has id 1 and the shared attribute id 2. Round i takes 3 + 2i for its attribute and
    // 4 + 2i for the structure in it: 3 and 4, then 5 and 6. Round 0 defines the shared attribute,
    // so the loop runs once more than there are references.
    std::string body =
        std::string(binary ? "2000" : "2001") + "00000000" + (asNeeded ? "0002" : "0000") + "(S" + own(1);
    for (std::uint32_t i = 0; i <= references; ++i)
        body += "(A" + own(3 + 2 * i) + name(toHex(i, 4)) + "(S" + own(4 + 2 * i) +
                (i == 0 ? shared : "(A" + id(2) + ')') + "))";
    return body + ')';
}

} // namespace

TEST(FastMetaStream, WritesTheKnownBytes) {
    // The length counts the header as well: 34 is 52, made of 16 for the header and 36 for the
    // body. As a double, 1 is 3ff0000000000000, written as four 16-bit words with the lowest
    // first.
    EXPECT_EQ(written(tree("{Id:1}"), u"NoRef"), "2001000000340001(S(A0002Id(s(VN=0000000000003ff0))))");
    // An empty mode means WithRef. Three ids of eight digits make the stream 24 longer: 4c is 76.
    EXPECT_EQ(written(tree("{Id:1}"), u""),
              "20010000004c0000(S00000001(A000000020002Id(s00000003(VN=0000000000003ff0))))");
    EXPECT_EQ(written(tree("null"), u"RefAsNeed"), "200100000012000200");
    // A null element is left out. The count of 3 and the indexes 0 and 2 of the others tell where
    // it was.
    EXPECT_EQ(written(tree("[?'é',null,@00000000000000-]"), u"NoRef").substr(16),
              "(C0003(0000(s(VT?0002é)))(0002(s(VD 000e00000000000000))))");
    EXPECT_EQ(written(tree("{a:[null,'b']}"), u"NoRef", u"Binary"),
              "20000000002f0001(S(A\1\0a\0(C\2\0(\1\0(s(VT=\1\0b\0))))))"s);
}

TEST(FastMetaStream, EveryFormAndModeReadsBack) {
    const std::string sample =
        "{:'',c:[null,[],{},null],d:?@20050304050607,e:@123451231235959,n:null,p:(-0.25,null),t:'é😀)'-}";
    for (const char16_t* form : Forms) {
        for (const char16_t* mode : Modes) {
            const std::string bytes = written(tree(sample), mode, form);
            const Ref<FastMetaStreamReader> reader = readerOf(bytes);
            const Ref<Value> first = reader->read();
            EXPECT_EQ(show(first), sample);
            EXPECT_TRUE(reader->atEnd());
            // Past the end, read() returns an empty handle instead of throwing. After rewind() it
            // builds a new tree, and the count of 1 shows that the reader keeps no handle to it.
            EXPECT_FALSE(reader->read());
            reader->rewind();
            EXPECT_EQ(reader->read().count(), 1U);

            for (std::size_t length = 0; length < bytes.size(); ++length)
                EXPECT_ANY_THROW(read(bytes.substr(0, length))) << length;
        }
    }
}

TEST(FastMetaStream, ASharedNodeStaysSharedWhereTheModeRecordsIt) {
    const std::tuple<const char16_t*, const char*, bool> cases[] = {
        {u"WithRef", "(P00000001(s00000002(VT=0000))(s00000002))", true},
        {u"RefAsNeed", "(P(s#00000001(VT=0000))(s#00000001))", true},
        {u"NoRef", "(P(s(VT=0000))(s(VT=0000)))", false}};
    // The count of handles cannot tell the writer what is shared: with a borrowed handle it stays
    // at one though the node is reached twice, and the output must be the same.
    for (const Borrowed borrowed : {Borrowed::Neither, Borrowed::First, Borrowed::Second}) {
        const Ref<Value> pair = pairOfOne(borrowed);
        for (const auto& [mode, body, staysShared] : cases) {
            EXPECT_EQ(written(pair, mode).substr(16), body) << static_cast<int>(borrowed);
            const Ref<Value> copy = read(written(pair, mode));
            EXPECT_EQ(at(copy, u"(1)").data() == at(copy, u"(2)").data(), staysShared)
                << static_cast<int>(borrowed);
        }
    }
}

TEST(FastMetaStream, ACountThatBeginsLikeAMarkGetsAMark) {
    // 35 is "#" in its low byte, which a reader takes for a mark when it follows a tag.
    const std::u16string name(35, u'x');
    const Ref<Value> root = Structure::create();
    root->asStructure()->addAttribute(name, Collection::create("vector"));
    at(root, name)->asCollection()->resize(35);

    std::string nameBytes;
    for (const char16_t unit : name)
        nameBytes += {static_cast<char>(unit), '\0'};
    // Nothing is shared here, yet both counts of 35 get a mark and an id, 1 and 2, so that the
    // first # is read as the mark and the second as the count. In text, 35 is 0023 and begins with
    // 0, so no mark is needed.
    EXPECT_EQ(written(root, u"RefAsNeed", u"Binary").substr(16),
              "(S(A#\1\0\0\0#\0"s + nameBytes + "(C#\2\0\0\0#\0)))"s);
    EXPECT_EQ(written(root, u"RefAsNeed").substr(16), "(S(A0023" + std::string(35, 'x') + "(C0023)))");
    for (const char16_t* form : Forms)
        EXPECT_EQ(show(read(written(root, u"RefAsNeed", form))), show(root));
}

TEST(FastMetaStream, ATreeThatHoldsItselfNeedsReferences) {
    const Loop loop;
    // And one below the root that holds itself through a handle that owns nothing, so that the handle that owns it
    // is the only one of its family.
    const Ref<Value> outer = tree("{in:{}}");
    Value* inner = at(outer, u"in").data();
    inner->asStructure()->addAttribute(u"self", Ref<Value>(inner, false));

    for (const auto& [root, path] : {std::pair{loop.root, u""}, {outer, u"in"}}) {
        // Without references the writer would go round without end, so it is the depth limit that
        // stops it.
        EXPECT_FAILS(written(root, u"NoRef"), std::runtime_error, TooDeep);
        for (const char16_t* mode : {u"WithRef", u"RefAsNeed"}) {
            const std::string bytes = written(root, mode);
            const Ref<Value> copy = read(bytes);
            const Ref<Value> looped = at(copy, path);
            EXPECT_EQ(at(looped, u"self").data(), looped.data());
            looped->asStructure()->clear();
            // The sanitizers watch that this leaves nothing behind.
            EXPECT_THROW(read(bytes.substr(0, bytes.size() - 1)), FastStreamReadBuffer::ReadPassedEnd);
        }
    }
}

TEST(FastMetaStream, ReadsWhatOtherWritersMayProduce) {
    // Accepted here are an x after the 0 of a null, an unknown type read as text, an unknown state
    // read as ?, an index beyond the count, which lengthens the collection from 2 to 4, and names
    // out of order. In the last case a structure and an attribute both have the id ffffffff, so
    // ids are kept apart by kind.
    const std::pair<std::string, const char*> cases[] = {
        {noRef("0x"), "null"},
        {noRef("(s(VX!0001a))"), "?'a'"},
        {noRef("(C0002(0003(S)!)"), "[null,null,null,{}]"},
        {noRef("(S(A0001b00)(A0001a00))"), "{a:null,b:null}"},
        {withRef("(P00a4f310(Sffffffff(Affffffff0001a(s0badf00d(VT=0001x))))(S00000001(Affffffff)))"),
         "({a:'x'},{a:'x'})"},
    };
    for (const auto& [bytes, expected] : cases)
        EXPECT_EQ(show(read(bytes)), expected) << bytes;
}

TEST(FastMetaStream, RefusesWhatIsMalformed) {
    EXPECT_FAILS(read("200100000000000300"), std::runtime_error, "Unknown FastStreamReader");
    EXPECT_FAILS(read(noRef("(X)")), std::runtime_error, "Unknown type in the FastMetaStream");
    EXPECT_FAILS(read(noRef("xx")), std::runtime_error, "Error reading in the FastMetaStream");
    EXPECT_FAILS(read(noRef("")), std::logic_error, "assertion (position>=0) && (position<size()) failed");
    EXPECT_FAILS(read(noRef("(S(s")), std::logic_error, "assertion buff[0]=='(' && buff[1]=='A' failed");
    EXPECT_FAILS(read(noRef("(s))")), std::logic_error, "assertion buff[0]=='(' && buff[1]=='V' failed");
    EXPECT_FAILS(read(noRef("(Sx")), std::logic_error, "assertion *buff==')' failed");
    EXPECT_THROW(read(noRef("(S(A0001a00)(A0001a00))")), std::invalid_argument);
}

TEST(FastMetaStream, RefusesToWriteWhatTheFormatCannotHold) {
    const Ref<Value> collection = tree("[]");
    // Index 65534 makes 65535 elements, the most that a count of four hex digits or two bytes can
    // hold. One more would need 10000.
    collection->asCollection()->set(65534, tree("1"));
    EXPECT_EQ(show(at(read(written(collection, u"NoRef")), u"[65534]")), "1");
    collection->asCollection()->add(tree("2"));
    EXPECT_FAILS(written(collection, u"NoRef"), std::runtime_error, HasSubstr("more than 65535 elements"));

    EXPECT_FAILS(written(Scalar::create(Money().clone()), u"NoRef"), std::runtime_error,
                 "Unknown type for DataValue");
    const Ref<DataValues::DataValue> odd = tree("1")->asScalar()->getValue();
    odd->setState(3);
    EXPECT_FAILS(written(Scalar::create(odd), u"NoRef"), std::runtime_error, "Unknown state for DataValue");

    // Every reader ends a name at a NUL.
    const auto named = [](const std::vector<std::u16string>& names) {
        const Ref<Value> root = Structure::create();
        for (const std::u16string& name : names)
            root->asStructure()->addAttribute(name, tree("1"));
        return root;
    };
    // And among more names than a structure keeps side by side.
    std::vector<std::u16string> many = {u"b\0x"s, u"b\0y"s};
    for (int i = 0; i < 40; ++i)
        many.push_back(widenLatin1(std::to_string(i)));
    // Cut at the NUL, the rows give a twice, a twice, two empty names, and b twice among 42 names.
    // Read back, they would be duplicates, which the reader refuses.
    const std::vector<std::u16string> clashes[] = {
        {u"a", u"a\0b"s}, {u"a\0b"s, u"a\0c"s}, {u"\0a"s, u"\0b"s}, many};
    for (const char16_t* form : Forms) {
        for (const char16_t* mode : Modes) {
            for (std::size_t row = 0; row < std::size(clashes); ++row)
                EXPECT_FAILS(written(named(clashes[row]), mode, form), std::runtime_error,
                             HasSubstr("same up to a NUL"))
                    << row;
            EXPECT_EQ(show(read(written(named({u"a\0b"s, u"ab", u"b"}), mode, form))), "{a:1,ab:1,b:1}");
        }
    }
}

TEST(FastMetaStream, KeepsToTheLimits) {
    for (const char16_t* mode : Modes) {
        EXPECT_EQ(show(read(written(chain(1000), mode))), show(chain(1000)));
        EXPECT_FAILS(written(chain(1001), mode), std::runtime_error, TooDeep);
    }
    for (const char* opening : {"(P", "(S(A0000", "(C0001(0000"})
        EXPECT_FAILS(read(noRef(repeated(opening, 1001))), std::runtime_error, TooDeep);

    // Thirteen bytes describe 65535 empty elements, so 257 such collections ask for 16842495 from
    // little more than three kilobytes. For the writer, one node stands in all 257 places and
    // takes little memory, but NoRef would write it out each time.
    std::string hollow = "(C0101";
    const Ref<Value> wide = tree("[]");
    const Ref<Value> holes = tree("[]");
    holes->asCollection()->resize(65535);
    for (unsigned i = 0; i < 257; ++i) {
        hollow += '(' + toHex(i, 4) + "(Cffff))";
        wide->asCollection()->add(holes);
    }
    EXPECT_FAILS(read(noRef(hollow + ')')), std::runtime_error, TooManyEmptyElements);
    EXPECT_FAILS(written(wide, u"NoRef"), std::runtime_error, TooManyEmptyElements);
}

// 256 copies of the name are within the limit, 257 are not.
TEST(FastMetaStream, CopiesOfTheNameOfAnAttributeReferredToAgainAreLimited) {
    const std::string TooManyCopies = "More than 16777216 characters of names copied for references to attributes";
    for (const auto& [binary, asNeeded] : {std::pair{false, false}, {true, false}, {false, true}, {true, true}}) {
        // In characters, 256 times 65535 is 16776960, within 16777216, while 257 times is
        // 16842495. The structures are named in hex, so the last one, number 256, is 0100.
        const Ref<Value> root = read(referringToOneLongName(256, binary, asNeeded));
        const Ref<Value> last = root->asStructure()->getValue(u"0100");
        ASSERT_TRUE(last) << binary << asNeeded;
        EXPECT_TRUE(last->asStructure()->getAttribute(std::u16string(65535, u'n'))) << binary << asNeeded;
        for (const std::size_t count : {257, 8000})
            EXPECT_FAILS(read(referringToOneLongName(count, binary, asNeeded)), std::runtime_error, TooManyCopies)
                << binary << asNeeded << count;
    }
}

TEST(FastMetaStream, AStreamThatIsFlatOnTheWireMayDescribeAVeryDeepChain) {
    std::string body = "(S00000001";
    // Link n gives both its attribute and its pair the id n + 1, and refers to the pair of link n
    // - 1 by id n. Link 1 is pair 2 around null, and link 2 is pair 3 around a reference to pair
    // 2.
    for (std::uint32_t link = 1; link <= 100000; ++link) {
        // Each pair holds the one before it. The names fall, so that a writer meets the deepest first.
        const std::string id = toHex(link + 1, 8);
        const std::string previous = link > 1 ? "(P" + toHex(link, 8) + ')' : "00";
        body += "(A" + id + "0008" + toHex(~link, 8) + "(P" + id + previous + "00))";
    }
    const Ref<Value> root = read(withRef(body + ')'));
    EXPECT_EQ(root->asStructure()->size(), 100000U);
    // Met from the shallow end, each pair would refer to one already written and the depth would
    // stay small. Deepest first, the writer has to follow the chain down and runs into the limit.
    EXPECT_FAILS(written(root, u"WithRef"), std::runtime_error, TooDeep);
}

/*
 * Checks the object streams in their two kinds: a text stream that writes objects record by
 * record, and a meta stream that turns an object into a tree of values and writes the tree. Small
 * test classes and lambdas drive a writer, and the result is compared with known bytes, read back
 * by a reader of the same kind, or both. The helpers put the version header in front or take it
 * off, so that the tests deal with records alone. Many tests then make a write or a read fail and
 * check that the stream, the numbering of objects and the memory held are as if it had not been
 * tried.
 */
#include "datavalues/TextValue.h"
#include "platform/Encodings.h"
#include "streams/object/InputMetaStreamImpl.h"
#include "streams/object/OutputMetaStreamImpl.h"
#include "support/Expect.h"
#include "support/Memory.h"
#include "support/Objects.h"
#include "support/Trees.h"

#include <cmath>
#include <set>
#include <sstream>

using DataValues::DataValue;
using Writing = std::function<void(OutputStream&)>;

namespace ns {

// Writes whatever a test tells it to.
struct Script : Serializable {
    // The fixture does not register this class and its read takes nothing, so tests look at the
    // records or the value tree it produces and do not read it back as an object.
    explicit Script(Writing writing) : writing(std::move(writing)) {}
    void write(OutputStream& os) const override { writing(os); }
    void read(InputStream&) override {}

    Writing writing;
};

// Makes chains of a chosen depth, and loops when next is set to the object itself. A loop of
// counted handles does not come apart by itself, so a test that builds one has to reset next at
// the end.
struct Link : Serializable {
    void write(OutputStream& os) const override { os.writeObject(u"next", next); }
    void read(InputStream& is) override { is.readObject(u"next", next); }

    Ref<Serializable> next;
};

// Holds one object under two fields.
struct Twice : Serializable {
    void write(OutputStream& os) const override {
        os.writeObject(u"a", inner);
        os.writeObject(u"b", inner);
    }
    // The second field is read into a handle of its own, so that a test can tell whether both
    // places gave back one object or two.
    void read(InputStream& is) override {
        is.readObject(u"a", inner);
        is.readObject(u"b", again);
    }

    Ref<Serializable> inner;
    Ref<Serializable> again;
};

struct Everything : Serializable {
    using Fields = std::tuple<bool, char, std::int16_t, std::int32_t, std::int64_t, std::uint16_t, std::uint32_t,
                              std::uint64_t, float, double, long double, std::string, std::u16string>;

    void write(OutputStream& os) const override {
        // Fields are named by counting up from à, so the 13 of them run from U+00E0 to U+00EC and
        // also try names outside ASCII. The fold over the comma goes from left to right, and the
        // reader has to count in the same order to ask for the same names.
        char16_t name = u'à';
        std::apply([&](const auto&... field) { (os.write({name++}, field), ...); }, fields);
        // The data is dereferenced, so it must be set before the object is written. The people may
        // be null or occur twice.
        os.write(u"data", *data);
        os.arrayBegin(u"people", static_cast<std::uint32_t>(people.size()));
        for (std::size_t i = 0; i < people.size(); ++i)
            os.writeObject(widenLatin1(std::to_string(i)), people[i]);
        os.arrayEnd();
        os.writeObject(u"nobody", {});
    }

    void read(InputStream& is) override {
        char16_t name = u'à';
        std::apply([&](auto&... field) { (is.read({name++}, field), ...); }, fields);
        Ref<Serializable> value;
        // The stream hands out a handle to the general type, which the assignment below narrows to
        // the type of the field.
        is.readData(u"data", value);
        data = value;
        std::uint32_t count = 0;
        is.arrayBegin(u"people", count);
        for (std::uint32_t i = 0; i < count; ++i)
            people.push_back(is.read(widenLatin1(std::to_string(i))));
        is.arrayEnd();
        // A null object still has a record or an attribute of its own, which has to be there and
        // give an empty handle.
        EXPECT_FALSE(is.read(u"nobody"));
    }

    Fields fields;
    Ref<DataValue> data;
    std::vector<Ref<Serializable>> people;
};

// Can be created by its registered name but is no Serializable, which lets a test reach the point
// where a reader has an object that it cannot fill.
struct NotSerializable : Dynamic {};

} // namespace ns

namespace {

// The kinds are the numbers that the stream factories take, and they also index the headers below.
// Text streams have versions below 1000, meta streams versions from 1000 on.
constexpr int Text = 0;
constexpr int Meta = 1;
const std::string Headers[] = {"(u16\tStreamVersion\t1)\n", "(u16\tStreamVersion\t1001)\n"};
const std::string Mismatch = "Error reading field from the stream, field name and/or type was not as expected";
const std::string ReadFailure = "Failed to read from stream";

// Readers create objects by class name, so the names have to be registered while a test runs. The
// members do nothing else; each test gets a fresh set that ends with it.
class ObjectStream : public testing::Test {
    Registration<Person> m_person{"Person"};
    Registration<ns::Link> m_link{"ns::Link"};
    Registration<ns::Twice> m_twice{"ns::Twice"};
    Registration<ns::Everything> m_everything{"ns::Everything"};
    Registration<ns::NotSerializable> m_notSerializable{"ns::NotSerializable"};
};

// What follows the header.
std::string written(int kind, const Writing& writing) {
    const Ref<std::ostringstream> stream = makeRef<std::ostringstream>();
    // The writer is a temporary that is gone at the end of this statement, so the content is
    // looked at when nothing more can come from it.
    writing(*OutputStream::create(stream, kind));
    EXPECT_THAT(stream->str(), StartsWith(Headers[kind]));
    return stream->str().substr(Headers[kind].size());
}

std::string written(int kind, const Ref<Serializable>& object) {
    return written(kind, [&](OutputStream& os) { os.write(object); });
}

// The meta stream takes fields only inside an object, so writings that are to work for both kinds
// are wrapped in a Script. The fields are captured by value because the result is often run after
// the argument is gone.
Writing inObject(const Writing& fields) {
    return [fields](OutputStream& os) { os.write(makeRef<ns::Script>(fields)); };
}

std::string writtenInObject(int kind, const Writing& writing) {
    return written(kind, inObject(writing));
}

// Takes the whole content with its header, for tests that need a wrong header, a cut-off one or
// none; reader supplies the right one for the kind.
Ref<InputStream> open(const std::string& content, int kind) {
    return InputStream::create(makeRef<std::istringstream>(content), kind);
}

Ref<InputStream> reader(int kind, const std::string& records) {
    return open(Headers[kind] + records, kind);
}

// Reads a single field from a text stream. The name has to match the one in the record unless it
// is empty, in which case the reader takes whatever name is there.
template <class T>
T field(const std::string& record, const std::u16string& name = u"n") {
    T value{};
    reader(Text, record)->read(name, value);
    return value;
}

// Reads a tree of values without making objects of it, which shows what the records say even where
// the class is not registered. The version can be chosen, since it decides which records are
// allowed.
std::string metaValue(const std::string& records, const std::string& version = "1001") {
    return show(dynamic_cast<InputMetaStreamImpl&>(*open("(u16\tStreamVersion\t" + version + ")\n" + records, Meta))
                    .readMetaValue());
}

std::string metaRecords(const Ref<Value>& value) {
    return written(Meta, [&](OutputStream& os) { dynamic_cast<OutputMetaStreamImpl&>(os).writeValue(value); });
}

Ref<DataValue> data(const std::string& notation) {
    return tree(notation)->asScalar()->getValue();
}

Ref<ns::Everything> everything() {
    Ref<ns::Everything> object = makeRef<ns::Everything>();
    // The values sit at the edges of their types: -4294967301 is -(2^32 + 5) and needs more than
    // 32 bits, and the emoji takes two UTF-16 units. The string holds a tab, a bracket and a line
    // end, the stream's own punctuation, so it survives only if the reader goes by the length. The
    // finite floating-point numbers need few digits and so lose nothing at the default precision.
    object->fields = {true, '\n',      -32768, -7,       -4294967301, 65535, 4294967295, 18446744073709551615U,
                      0.5F, -HUGE_VAL, 1e100,  "a\t)\n", u"é😀"};
    object->data = data("?2.75");
    const Ref<Serializable> twice = makeRef<Person>();
    // One person stands in places 0 and 2, with a Link between them whose next is null.
    object->people = {twice, makeRef<ns::Link>(), twice};
    return object;
}

// Builds the chain from its end, so the handle returned is the outermost of count objects, each
// holding the one made before it. For a count of 0 it is null.
Ref<Serializable> links(int count) {
    Ref<ns::Link> head;
    while (count-- > 0) {
        const Ref<ns::Link> link = makeRef<ns::Link>();
        link->next = Ref<Serializable>(head);
        head = link;
    }
    return head;
}

} // namespace

TEST_F(ObjectStream, TheTextStreamHasItsKnownBytes) {
    const Ref<DataValue> hello = data("'hello'");
    // Objects are numbered from 1 as they are first written; a later mention becomes an objref
    // with the same number, and a null one an objref of class unknown. A value's record gives its
    // type letter, state, length and text. Lengths are in bytes, so é counts as 2, and
    // 3.14159265358979 is cut to the six digits of a default stream.
    const std::pair<Writing, std::string> streams[] = {
        {[&](OutputStream& os) {
             os.writeObject(u"v", hello);
             os.writeObject(u"w", hello);
             os.writeObject(u"w", hello);
             os.write(data("'world'"));
             os.writeObject(u"x", {});
         },
         "(object\tDataValues::TextValue\tv\t1\nT\t1\t5\thello)\n"
         "(objref\tDataValues::TextValue\tw\t1)\n"
         "(objref\tDataValues::TextValue\tw\t1)\n"
         "(object\tDataValues::TextValue\t\t2\nT\t1\t5\tworld)\n"
         "(objref\tunknown\tx\tnull)\n"},
        {[](OutputStream& os) { os.writeClass("C", 3); }, "(class\tC\t3)\n"},
        {[](OutputStream& os) { os.writeClass("caf\xE9", 1); }, "(class\tcaf\xE9\t1)\n"},
        {[](OutputStream& os) { os.writeClass("\xF0\x9F\x98\x80", 1); }, "(class\t\xF0\x9F\x98\x80\t1)\n"},
        {[](OutputStream& os) { os.write(u"n", true); }, "(bool\tn\t1)\n"},
        {[](OutputStream& os) { os.write(u"c", 'x'); }, "(char\tc\tx)\n"},
        {[](OutputStream& os) { os.write(u"big", std::int64_t{0x100000005}); }, "(i64\tbig\t4294967301)\n"},
        {[](OutputStream& os) { os.write(u"neg", std::int64_t{-1}); }, "(i64\tneg\t-1)\n"},
        {[](OutputStream& os) { os.write(u"u", std::uint64_t{0x200000001}); }, "(u64\tu\t8589934593)\n"},
        {[](OutputStream& os) { os.write(u"pi", 3.14159265358979); }, "(f64\tpi\t3.14159)\n"},
        {[](OutputStream& os) { os.write(u"s", "abc"s); }, "(str\ts\t3\tabc)\n"},
        {[](OutputStream& os) { os.write(u"s", ""s); }, "(str\ts\t0\t)\n"},
        {[](OutputStream& os) { os.write(u"é", u"é"s); }, "(wstr\té\t2\té)\n"},
        {[&](OutputStream& os) { os.write(u"v", *hello); }, "(data\tv\tT\t1\t5\thello)\n"},
        {[](OutputStream& os) {
             os.arrayBegin(u"list", 3);
             os.write(u"n", *data("2.75"));
             os.write(u"n", *data("100000000000000000000"));
             os.write(u"d", *data("?@20040301123000"));
             os.arrayEnd();
         },
         "(array\tlist\t3\n"
         "(data\tn\tN\t1\t4\t2.75)\n"
         "(data\tn\tN\t1\t21\t100000000000000000000)\n"
         "(data\td\tD\t2\t14\t20040301123000)\n"
         ")\n"}};
    for (const auto& [writing, bytes] : streams)
        EXPECT_EQ(written(Text, writing), bytes);
}

TEST_F(ObjectStream, TheMetaStreamHasItsKnownBytes) {
    // Nodes are numbered in hexadecimal, attributes included, in the order in which they are met.
    // Besides its fields a person has an attribute for its version, ###Person, and one for its
    // class name.
    const std::string person = "(st\t1\n"
                               "(at\t###Person\t2\n(sc\t3\nN\t1\t1\t1\n)\n)\n"
                               "(at\t###classname\t4\n(sc\t5\nT\t1\t6\tPerson\n)\n)\n"
                               "(at\tage\t6\n(sc\t7\nN\t1\t2\t42\n)\n)\n"
                               "(at\tname\t8\n(sc\t9\nT\t1\t3\tAnn\n)\n)\n"
                               ")\n";
    const std::string script = "(st\t1\n(at\t###classname\t2\n(sc\t3\nT\t1\t10\tns::Script\n)\n)\n";
    const Ref<Person> ann = makeRef<Person>();
    const std::pair<Writing, std::string> streams[] = {
        {[&](OutputStream& os) {
             // Numbering starts again with each object written at the top, so ann comes out whole
             // both times, from id 1. The null handle between them leaves no trace.
             os.write(ann);
             os.write(Ref<const Serializable>());
             os.write(ann);
         },
         person + person},
        {inObject([](OutputStream&) {}), script + ")\n"},
        {inObject([](OutputStream& os) {
             // Elements of a meta array go by position, so the empty name does no harm here,
             // whereas a field of an object must have a name.
             os.arrayBegin(u"a", 3);
             for (const std::int32_t number : {1, 2, 3})
                 os.write(u"", number);
             os.arrayEnd();
             os.arrayBegin(u"e", 0);
             os.arrayEnd();
         }),
         script +
             "(at\ta\t4\n(co\t3\t5\n(sc\t6\nN\t1\t1\t1\n)\n(sc\t7\nN\t1\t1\t2\n)\n(sc\t8\nN\t1\t1\t3\n)\n)\n)\n"
             "(at\te\t9\n(co\t0\ta\n)\n)\n)\n"},
        {inObject([&](OutputStream& os) {
             // Inside one tree the second mention is a reference: y gets an attribute of its own,
             // e, whose value is 5#r, the structure first written under x.
             os.writeObject(u"x", ann);
             os.writeObject(u"y", ann);
         }),
         script + "(at\tx\t4\n(st\t5\n"
                  "(at\t###Person\t6\n(sc\t7\nN\t1\t1\t1\n)\n)\n"
                  "(at\t###classname\t8\n(sc\t9\nT\t1\t6\tPerson\n)\n)\n"
                  "(at\tage\ta\n(sc\tb\nN\t1\t2\t42\n)\n)\n"
                  "(at\tname\tc\n(sc\td\nT\t1\t3\tAnn\n)\n)\n"
                  ")\n)\n"
                  "(at\ty\te\n(st\t5#r)\n)\n)\n"},
        {inObject([](OutputStream& os) { os.write(u"u", std::uint64_t{1} << 63); }),
         script + "(at\tu\t4\n(sc\t5\nN\t1\t20\t-9223372036854775808\n)\n)\n)\n"},
        {[](OutputStream& os) { dynamic_cast<OutputMetaStreamImpl&>(os).writeValue({}); }, "(sc\t0#r)\n"}};
    for (const auto& [writing, bytes] : streams)
        EXPECT_EQ(written(Meta, writing), bytes);

    // A null is the reference 0#r and uses up no id. So the pair is 1, the collection 2 and its
    // eight empty structures 3 to a, and the second half of the pair needs only 2#r.
    const Ref<Value> shared = tree("[null,{},{},{},{},{},{},{},{}]");
    const std::string records = metaRecords(MetaObjects::Pair::create(shared, shared));
    EXPECT_THAT(records, AllOf(StartsWith("(pa\t1\n(co\t9\t2\n(sc\t0#r)\n(st\t3\n)\n"),
                               EndsWith("(st\ta\n)\n)\n(co\t9\t2#r)\n)\n")));
    EXPECT_EQ(metaValue(records), '(' + show(shared) + ',' + show(shared) + ')');
}

TEST_F(ObjectStream, ObjectsComeBackUnchangedThroughBothKindsAtOnce) {
    const Ref<ns::Everything> original = everything();
    // Makes the string longer than a 16-bit length could express.
    std::get<std::string>(original->fields).append(70000, 'x');
    const Ref<InputStream> readers[] = {reader(Text, written(Text, original)),
                                        reader(Meta, written(Meta, original))};
    for (const Ref<InputStream>& is : readers) {
        Ref<ns::Everything> copy;
        copy = is->read(u"");
        ASSERT_TRUE(copy);
        EXPECT_TRUE(is->eof());
        EXPECT_TRUE(copy->fields == original->fields);
        EXPECT_EQ(show(MetaObjects::Scalar::create(copy->data)), "?2.75");
        ASSERT_EQ(copy->people.size(), 3U);
        // Both kinds have to keep the elements 0 and 2 of the array one object. Two fields that
        // share an object differ in this: the meta reader makes one object for each of them.
        EXPECT_EQ(copy->people[0].data(), copy->people[2].data());
        EXPECT_EQ(dynamic_cast<Person&>(*copy->people[0]).version, 1);
        EXPECT_EQ(copy->people[1]->className(), "ns::Link");
    }
    // An unknown kind gives an empty handle and no exception, from both factories.
    EXPECT_FALSE(OutputStream::create({}, 2) || InputStream::create({}, 2));
}

TEST_F(ObjectStream, ADateOfAFiveDigitYearComesBackThroughBothKinds) {
    const Ref<ns::Everything> original = everything();
    // The year 12345 makes the date 15 digits long instead of the usual 14, so neither kind may
    // count on a fixed width.
    original->data = data("@123451231235959");
    for (const int kind : {Text, Meta}) {
        Ref<ns::Everything> copy;
        copy = reader(kind, written(kind, original))->read(u"");
        ASSERT_TRUE(copy) << kind;
        EXPECT_EQ(show(MetaObjects::Scalar::create(copy->data)), "@123451231235959") << kind;
    }
}

TEST_F(ObjectStream, AStreamThatEndsInsideARecordIsAnError) {
    for (const int kind : {Text, Meta}) {
        const std::string whole = Headers[kind] + written(kind, everything());
        // Tries each proper beginning of the stream, from nothing at all, through a cut in the
        // header, to the whole without its last byte. The object has fields of many types, so the
        // cut falls inside each sort of record in turn.
        for (std::size_t length = 0; length < whole.size(); ++length)
            EXPECT_ANY_THROW(open(whole.substr(0, length), kind)->read(u"")) << kind << ' ' << length;
    }
    Ref<Serializable> value;
    EXPECT_FAILS(reader(Text, "(data\tv")->readData(u"v", value), std::runtime_error, ReadFailure);
    // The record promises 4000000000000 bytes and has a handful. The failure has to be the
    // ordinary read error, not one from trying to set aside that much memory first.
    EXPECT_FAILS(field<std::string>("(str\tn\t4000000000000\tabc)\n"), std::runtime_error, ReadFailure);
}

TEST_F(ObjectStream, NumbersFollowTheStreamsPrecisionButNotItsLocale) {
    struct Continental : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\3"; }
    };
    const Ref<std::stringstream> stream = makeRef<std::stringstream>();
    // The locale takes ownership of the facet and deletes it, so the plain new needs no
    // counterpart.
    stream->imbue(std::locale(std::locale::classic(), new Continental));
    stream->precision(10);
    const Ref<OutputStream> os = OutputStream::create(stream, Text);
    os->write(u"n", 1234.56789);
    // The number is written once more inside an object, since the precision chosen by the caller
    // has to reach nested fields too.
    os->write(makeRef<ns::Script>([](OutputStream& os) { os.write(u"n", 1234.56789); }));
    *stream << 1000;
    // The fields have a point and no grouping despite the locale, while the 1000 that the test
    // itself writes afterwards comes out as 1.000: the caller's locale must still be in place.
    EXPECT_EQ(stream->str(),
              Headers[Text] + "(f64\tn\t1234.56789)\n(object\tns::Script\t\t1\n(f64\tn\t1234.56789)\n)\n1.000");
}

TEST_F(ObjectStream, TheTextReaderChecksEveryField) {
    // With an empty name the check of the name is left out, so the record called other is
    // accepted.
    EXPECT_EQ(field<std::uint64_t>("(u64\tother\t8589934593)\n", u""), 8589934593U);
    // Although the length is 3, the value ends at the zero byte. The writer refuses such strings
    // for this reason.
    EXPECT_EQ(field<std::string>("(str\tn\t3\ta\0b)\n"s), "a");
    bool flag = false;
    // In turn: a wrong name, a wrong type, a closing bracket in place of a field, a name of 512
    // bytes, which is one more than fits, and a stream without a header.
    for (const std::string& stream :
         {Headers[Text] + "(bool\tm\t1)\n", Headers[Text] + "(i32\tn\t1)\n", Headers[Text] + ")\n",
          Headers[Text] + "(bool\t" + std::string(512, 'n') + "\t1)\n", "(i32\tx\t1)\n"s})
        EXPECT_FAILS(open(stream, Text)->read(u"n", flag), std::runtime_error, Mismatch);
    // 32768 is one above the largest 16-bit signed number, and 1e39 lies above the largest float,
    // about 3.4e38. Both are refused and not clipped.
    EXPECT_FAILS(field<std::int16_t>("(i16\tn\t32768)\n"), std::runtime_error, ReadFailure);
    EXPECT_FAILS(field<float>("(f32\tn\t1e39)\n"), std::runtime_error, ReadFailure);

    Ref<Serializable> value;
    const std::tuple<std::string, int, std::string> versions[] = {
        {Headers[Meta], Text, "assertion m_version<1000 failed"},
        {Headers[Text], Meta, "assertion m_version>=1000 failed"},
        {"(u16\tStreamVersion\t0)\n(data\tv\tT\t1\t5\thello)\n", Text, "precondition m_version > 0 not satisfied"}};
    for (const auto& [stream, kind, failure] : versions)
        EXPECT_FAILS(open(stream, kind)->readData(u"v", value), std::logic_error, failure);
    // The state is a signed 32-bit number.
    EXPECT_FAILS(reader(Text, "(data\tv\tT\t4294967296\t1\tx)\n")->readData(u"v", value), std::runtime_error,
                 ReadFailure);

    // Asked for data where another type of field stands, the reader answers false and leaves the
    // record alone, so the number can still be read. A data record with an unknown type letter is
    // an error instead.
    const Ref<InputStream> is = reader(Text, "(i32\tv\t5)\n(data\tv\tX\t1\t0\t)\n");
    EXPECT_FALSE(is->readData(u"v", value));
    std::int32_t number = 0;
    is->read(u"v", number);
    EXPECT_EQ(number, 5);
    EXPECT_FAILS(is->readData(u"v", value), std::runtime_error, "Unknown type for DataValue");

    // A class name comes back as it was written, whatever its bytes.
    for (const std::string& name : {"ns::C"s, "caf\xE9"s, "\xF0\x9F\x98\x80"s}) {
        std::string className;
        std::uint16_t version = 0;
        reader(Text, "(class\t" + name + "\t7)\n")->readClass(className, version);
        EXPECT_EQ(className, name);
        EXPECT_EQ(version, 7);
    }
}

TEST_F(ObjectStream, TheTextReaderResolvesOnlyCompleteObjects) {
    const Ref<InputStream> is = reader(
        Text,
        "(object\tAnything\ta\t7\n(objref\tunknown\tnext\tnull)\n)\n(objref\tX\tb\t7)\n(objref\tunknown\tc\tnull)\n");
    Ref<Serializable> given = makeRef<ns::Link>();
    // The failed read uses nothing up: the object called a is still there for the next call.
    EXPECT_FAILS(is->read(u"wrong"), std::runtime_error, Mismatch);
    // The record is read into an object that exists already, so its class name, Anything, need not
    // be registered. The object is then known under number 7, which the reference in b finds.
    is->readObject(u"a", given);
    EXPECT_EQ(is->read(u"b").data(), given.data());
    // A null reference cannot be read into an object that was handed in, since there is nothing to
    // fill it from.
    EXPECT_FAILS(is->readObject(u"c", given), std::logic_error, "assertion v==NULL failed");
    EXPECT_FAILS(reader(Text, "(object\tns::NotSerializable\t\t1\n)\n")->read(u""), std::runtime_error,
                 "Failed to instantiate dynamic object from the stream");
}

TEST_F(ObjectStream, AnObjectThatReachesItselfNeverReadsBackAsAnother) {
    const Ref<Person> first = makeRef<Person>();
    const Ref<ns::Link> loop = makeRef<ns::Link>();
    loop->next = loop;

    // The text stream numbers objects through the whole stream, so the reference finds nothing.
    const Ref<InputStream> is = reader(Text, written(Text, [&](OutputStream& os) {
                                           os.write(first);
                                           os.write(loop);
                                       }));
    EXPECT_TRUE(is->read(u""));
    EXPECT_FAILS(is->read(u""), std::runtime_error, "Read a reference to an udefined object in the stream");

    // The meta stream numbers each tree afresh, where the reference would find a node of the tree before.
    const Loop structure;
    // Three sorts of loop besides the one made of objects: a structure, a pair whose second half
    // is the pair itself, and a collection that is reached again through a collection inside it.
    const Ref<Value> pair = tree("(1,2)");
    pair->asPair()->setSecond(pair);
    const Ref<Value> collection = tree("[1]");
    collection->asCollection()->add(tree("[]"));
    at(collection, u"[1]")->asCollection()->add(collection);
    const auto value = [](const Ref<Value>& root) {
        return Writing([=](OutputStream& os) { dynamic_cast<OutputMetaStreamImpl&>(os).writeValue(root); });
    };
    const Writing loops[] = {[&](OutputStream& os) { os.write(loop); }, value(structure.root), value(pair),
                             value(collection)};
    for (std::size_t row = 0; row < std::size(loops); ++row) {
        const Ref<std::ostringstream> stream = makeRef<std::ostringstream>();
        const Ref<OutputStream> os = OutputStream::create(stream, Meta);
        // The good object comes first so that there is something to spoil. Afterwards the stream
        // must read back as this one object and then end, with nothing of the refused tree behind
        // it.
        os->write(first);
        EXPECT_FAILS(loops[row](*os), std::runtime_error,
                     "A tree that holds itself does not fit a meta object stream")
            << row;
        const Ref<InputStream> meta = open(stream->str(), Meta);
        EXPECT_TRUE(dynamic_cast<Person*>(meta->read(u"").data())) << row;
        EXPECT_TRUE(meta->eof()) << row;
    }
    // Counted handles in a circle would keep one another alive, so each loop is opened by hand.
    loop->next = nullptr;
    pair->asPair()->setSecond({});
    collection->asCollection()->resize(0);
}

TEST_F(ObjectStream, AnObjectHeldTwiceAtEveryLevelCostsNoMoreThanItsPlaces) {
    Ref<Serializable> object;
    // Written out place by place, 40 levels with two fields each would come to about 2^40 objects,
    // so both kinds have to use references to stay small.
    for (int level = 0; level < 40; ++level) {
        const Ref<ns::Twice> outer = makeRef<ns::Twice>();
        outer->inner = object;
        object = outer;
    }
    // The text stream keeps one object for each written; the meta stream makes one for each field that holds it.
    for (const auto& [kind, objects] : {std::pair{Text, 40U}, {Meta, 79U}}) {
        const std::string records = written(kind, object);
        EXPECT_LT(records.size(), 10000U) << kind;
        std::set<const Serializable*> read;
        const std::function<void(const Ref<Serializable>&)> meet = [&](const Ref<Serializable>& next) {
            // The set also ends the walk at objects met before; without it the test itself would
            // follow every path.
            if (next && read.insert(next.data()).second) {
                meet(dynamic_cast<const ns::Twice&>(*next).inner);
                meet(dynamic_cast<const ns::Twice&>(*next).again);
            }
        };
        meet(reader(kind, records)->read(u""));
        EXPECT_EQ(read.size(), objects) << kind;
    }
}

TEST_F(ObjectStream, ANewObjectIsNeverTakenForOneThatWasFreed) {
    const auto writeTemporaries = [](OutputStream& os) {
        os.arrayBegin(u"list", 20);
        // Nothing but the stream could keep these objects, so a new one may well be given the
        // address of the last. A writer that recognizes objects by address must not mistake it for
        // the old one and write a reference.
        for (int i = 0; i < 20; ++i)
            os.write(makeRef<Person>());
        os.arrayEnd();
    };
    EXPECT_THAT(writtenInObject(Text, writeTemporaries), Not(HasSubstr("objref")));
    EXPECT_THAT(writtenInObject(Meta, writeTemporaries), Not(HasSubstr("#r")));

    // Each tree takes over the ids of the one before, which frees that one's nodes.
    const Ref<InputStream> is = reader(Meta, repeated(written(Meta, links(2)).c_str(), 20));
    // The map holds handles and not just addresses. If the objects were let go, a later one could
    // get the same address, and fewer than 20 keys would be left even with a correct reader.
    std::map<Serializable*, Ref<Serializable>> inner;
    while (!is->eof()) {
        const Ref<Serializable> next = dynamic_cast<ns::Link&>(*is->read(u"")).next;
        inner[next.data()] = next;
    }
    EXPECT_EQ(inner.size(), 20U);
}

TEST_F(ObjectStream, AFailedStreamIsReported) {
    const Writing writings[] = {[](OutputStream& os) { os.write(makeRef<Person>()); },
                                [](OutputStream& os) { os.write(u"n", *data("1")); },
                                [](OutputStream& os) { os.arrayBegin(u"n", 0); }};
    // Each pair is a kind and the writing to try. The field and the array are tried on the text
    // stream alone, since the meta stream accepts neither outside an object.
    for (const auto& test : {std::pair{Meta, 0}, {Text, 0}, {Text, 1}, {Text, 2}}) {
        const Ref<std::ostringstream> stream = makeRef<std::ostringstream>();
        const Ref<OutputStream> os = OutputStream::create(stream, test.first);
        // The stream goes bad only after the header is out, so it is the write that has to notice.
        stream->setstate(std::ios::badbit);
        EXPECT_FAILS(writings[test.second](*os), std::runtime_error, "Failed to write to stream");
    }
}

TEST_F(ObjectStream, AWriterRefusesWhatItsReaderCouldNotTakeApart) {
    const auto named = [](const std::u16string& name) {
        return Writing([=](OutputStream& os) { os.write(name, true); });
    };
    const Writing nuls[] = {[](OutputStream& os) { os.write(u"n", "a\0b"s); },
                            [](OutputStream& os) { os.write(u"n", u"a\0b"s); },
                            [](OutputStream& os) { os.write(u"n", DataValues::TextValue(u"a\0b"s)); }};
    const Ref<Value> collection = tree("[]");
    // One more than the 65355 elements that the reader accepts.
    collection->asCollection()->resize(65356);
    const Ref<DataValue> odd = data("1");
    // One above 2147483647. The readers take the state as a signed 32-bit number and could not
    // read this one.
    odd->setState(0x80000000);
    const Writing oddField = [&](OutputStream& os) { os.write(u"n", *odd); };
    struct Refusal {
        int kind;
        Writing writing;
        const std::type_info& type;
        testing::Matcher<std::string> text;
    };
    const auto tab = HasSubstr("cannot hold a tab");
    const auto nul = HasSubstr("cannot hold a NUL");
    const auto unnamed = HasSubstr("must have a name");
    const auto state = HasSubstr("state is above 2147483647");
    // The limits differ by kind. A text name may have 511 bytes, so 256 times é, two bytes each,
    // is one too many; a meta name may have 230 characters, and 231 are tried. An empty name is
    // fine in text but not in a meta structure, where fields are found by name. A nameless value
    // at the top of a meta stream is refused for the same reason.
    const Refusal refusals[] = {
        {Text, named(u"a\tb"), typeid(std::runtime_error), tab},
        {Text, named(u"a\nb"), typeid(std::runtime_error), tab},
        {Text, named(u"a\0b"s), typeid(std::runtime_error), tab},
        {Text, [](OutputStream& os) { os.writeClass("a\tb", 1); }, typeid(std::runtime_error), tab},
        {Text, named(std::u16string(256, u'é')), typeid(std::runtime_error), HasSubstr("longer than 511 bytes")},
        {Text, nuls[0], typeid(std::runtime_error), nul},
        {Text, nuls[1], typeid(std::runtime_error), nul},
        {Text, nuls[2], typeid(std::runtime_error), nul},
        {Text, oddField, typeid(std::runtime_error), state},
        {Text, [&](OutputStream& os) { os.write(odd); }, typeid(std::runtime_error), state},
        // A tree is refused whole, however much of it would be fine.
        {Meta, inObject(named(u"zz\tb")), typeid(std::runtime_error), tab},
        {Meta, inObject(named(u"a\nb")), typeid(std::runtime_error), tab},
        {Meta, inObject(named(u"a\0b"s)), typeid(std::runtime_error), tab},
        {Meta, inObject(named(std::u16string(231, u'n'))), typeid(std::logic_error),
         testing::Eq("assertion str.size()<=230 failed")},
        {Meta, inObject(named(u"")), typeid(std::runtime_error), unnamed},
        {Meta, inObject(nuls[0]), typeid(std::runtime_error), nul},
        {Meta, inObject(nuls[1]), typeid(std::runtime_error), nul},
        {Meta, inObject(nuls[2]), typeid(std::runtime_error), nul},
        {Meta, inObject(oddField), typeid(std::runtime_error), state},
        {Meta, [](OutputStream& os) { os.write(data("1")); }, typeid(std::runtime_error), unnamed},
        {Meta, [&](OutputStream& os) { dynamic_cast<OutputMetaStreamImpl&>(os).writeValue(collection); },
         typeid(std::runtime_error), HasSubstr("more than 65355 elements")}};
    for (std::size_t row = 0; row < std::size(refusals); ++row) {
        const Refusal& refusal = refusals[row];
        const Ref<std::ostringstream> stream = makeRef<std::ostringstream>();
        const Ref<OutputStream> os = OutputStream::create(stream, refusal.kind);
        EXPECT_THAT(textOf(failureOf(refusal.type, [&] { refusal.writing(*os); })), refusal.text) << row;
        // Just the header is on the stream, so nothing of a refused field or object went out
        // before the refusal.
        EXPECT_EQ(stream->str(), Headers[refusal.kind]) << row;
    }

    // The longest names allowed pass, which puts the limits exactly between 511 and 512 and
    // between 230 and 231.
    EXPECT_TRUE(field<bool>(written(Text, named(std::u16string(511, u'n'))), u""));
    EXPECT_NO_THROW(writtenInObject(Meta, named(std::u16string(230, u'n'))));

    // The largest state that is allowed has to come back unchanged through both kinds.
    odd->setState(0x7FFFFFFF);
    Ref<Serializable> value;
    ASSERT_TRUE(reader(Text, written(Text, oddField))->readData(u"n", value));
    EXPECT_EQ(dynamic_cast<DataValue&>(*value).state(), 0x7FFFFFFFU);
    const Ref<InputStream> meta = reader(Meta, writtenInObject(Meta, oddField));
    EXPECT_EQ(at(dynamic_cast<InputMetaStreamImpl&>(*meta).readMetaValue(), u"n")->asScalar()->value().state(),
              0x7FFFFFFFU);
}

TEST_F(ObjectStream, ARefusedObjectLeavesNothingOnTheStream) {
    for (const int kind : {Text, Meta}) {
        const Ref<ns::Everything> object = everything();
        // A reference into the object, so that setting the text later changes the object that is
        // written.
        std::u16string& text = std::get<std::u16string>(object->fields);
        text = u"a\0b"s;
        const Ref<std::stringstream> stream = makeRef<std::stringstream>();
        const Ref<OutputStream> os = OutputStream::create(stream, kind);
        const Ref<Person> person = makeRef<Person>();
        os->write(person);
        EXPECT_FAILS(os->write(object), std::runtime_error, HasSubstr("cannot hold a NUL")) << kind;
        // Once mended, the same object is written whole, not as a reference to the one that was refused.
        text = u"é";
        os->write(object);
        // In text this is a reference to the person written first, in meta a tree of its own. Both
        // have to work after a refusal in between.
        os->write(person);

        const Ref<InputStream> is = open(stream->str(), kind);
        EXPECT_TRUE(dynamic_cast<Person*>(is->read(u"").data())) << kind;
        Ref<ns::Everything> copy;
        copy = is->read(u"");
        ASSERT_TRUE(copy) << kind;
        EXPECT_TRUE(copy->fields == object->fields) << kind;
        EXPECT_TRUE(dynamic_cast<Person*>(is->read(u"").data())) << kind;
        EXPECT_TRUE(is->eof()) << kind;
    }

    // An object refused inside another, where that one goes on, is taken back with the ids it took.
    const Ref<ns::Script> refused = makeRef<ns::Script>([](OutputStream& os) {
        os.write(u"a", true);
        os.write(u"t", "a\0b"s);
    });
    EXPECT_EQ(writtenInObject(Text,
                              [&](OutputStream& os) {
                                  os.write(u"a", true);
                                  EXPECT_ANY_THROW(os.writeObject(u"b", refused));
                                  // The outer object is 1 and the refused one had taken 2, so this
                                  // value gets 2 again.
                                  os.writeObject(u"c", data("'hello'"));
                              }),
              "(object\tns::Script\t\t1\n(bool\ta\t1)\n(object\tDataValues::TextValue\tc\t2\nT\t1\t5\thello)\n)\n");

    // Nor is it taken for written, in a field or in an array: once mended, it is written whole.
    std::string text;
    // Made empty first, since its writing refers to the object itself. The lambda captures the
    // handle by reference; a copy inside the object would keep the object alive for good.
    const Ref<ns::Script> mended = makeRef<ns::Script>(Writing());
    mended->writing = [&](OutputStream& os) {
        os.write(u"a", true);
        // While refused it holds itself, so that the half taken back must also be taken apart.
        if (text.find('\0') != text.npos)
            os.writeObject(u"self", mended);
        os.write(u"t", text);
    };
    const Writing goingOn = [&](OutputStream& os) {
        os.write(u"a", true);
        text = "a\0b"s;
        EXPECT_ANY_THROW(os.writeObject(u"b", mended));
        // The array announces one element. The first try at it is refused and must not count, so
        // that the second can take its place.
        os.arrayBegin(u"l", 1);
        EXPECT_ANY_THROW(os.writeObject(u"0", mended));
        text = "ok";
        os.writeObject(u"0", mended);
        os.arrayEnd();
        os.writeObject(u"c", mended);
    };
    EXPECT_EQ(writtenInObject(Text, goingOn), "(object\tns::Script\t\t1\n(bool\ta\t1)\n(array\tl\t1\n"
                                              "(object\tns::Script\t0\t2\n(bool\ta\t1)\n(str\tt\t2\tok)\n)\n)\n"
                                              "(objref\tns::Script\tc\t2)\n)\n");
    const std::string child = "{###classname:'ns::Script',a:1,t:'ok'}";
    // The expected value has c before l, though l was written first: this notation lists the
    // attributes by name.
    EXPECT_EQ(metaValue(writtenInObject(Meta, goingOn)),
              "{###classname:'ns::Script',a:1,c:" + child + ",l:[" + child + "]}");
}

TEST_F(ObjectStream, AnObjectThatRunsOutOfMemoryLeavesNothingOnTheStream) {
    const std::string big(1 << 20, 'x');
    // The string alone has 1048576 bytes, the same number that is given as the limit below, so the
    // writer's copy of it cannot fit.
    const Writing outgrowing = [&](OutputStream& os) { os.write(u"s", big); };
    struct Shortage {
        int kind;
        Writing writing;
        const std::type_info& type;
    };
    const Shortage shortages[] = {
        {Text, outgrowing, typeid(std::bad_alloc)},
        {Meta, outgrowing, typeid(std::bad_alloc)},
        // Nor does the shortage stay for the next object when something else is refused first.
        {Text,
         [&](OutputStream& os) {
             // In this row the write of the long string returns even though memory ran short, so
             // it is the NUL that ends the object, and the error is the one for the NUL.
             outgrowing(os);
             os.write(u"t", "a\0b"s);
         },
         typeid(std::runtime_error)}};
    for (std::size_t row = 0; row < std::size(shortages); ++row) {
        const Shortage& shortage = shortages[row];
        // The caller's stream has room of its own, so that only the writer's memory runs short.
        std::string room;
        room.reserve(4 << 20);
        const Ref<std::stringstream> stream = makeRef<std::stringstream>(std::move(room));
        const Ref<OutputStream> os = OutputStream::create(stream, shortage.kind);
        {
            // Applies to this block alone; the write that follows has memory again and must
            // succeed.
            const ShortOfMemory shortOfMemory(1 << 20);
            failureOf(shortage.type, [&] { os->write(makeRef<ns::Script>(shortage.writing)); });
        }
        os->write(makeRef<Person>());

        const Ref<InputStream> is = open(stream->str(), shortage.kind);
        EXPECT_TRUE(dynamic_cast<Person*>(is->read(u"").data())) << row;
        EXPECT_TRUE(is->eof()) << row;
    }

    // Nor does a child for which the meta stream's own lists of objects run short, while its parent goes on: once
    // there is memory, it is written whole. Whatever their policy, the lists grow past 4 KB before 512 objects.
    const Ref<ns::Script> child = makeRef<ns::Script>([](OutputStream& os) { os.write(u"t", true); });
    int refusals = 0;
    // The number of siblings decides how full the writer's lists are when the child arrives. Going
    // through 0 to 511 catches the moments when a list has to grow, without knowing by how much it
    // grows.
    for (int count = 0; count < 512; ++count) {
        // A writer without a stream keeps its tree, which getRoot then gives out for inspection.
        OutputMetaStreamImpl detached;
        detached.write(makeRef<ns::Script>([&](OutputStream& os) {
            for (int sibling = 0; sibling < count; ++sibling)
                os.writeObject(widenLatin1(std::to_string(sibling)), makeRef<Person>());
            try {
                const ShortOfMemory shortOfMemory(4096);
                os.writeObject(u"first", child);
            } catch (const std::bad_alloc&) {
                ++refusals;
                os.writeObject(u"again", child);
            }
        }));
        const MetaObjects::Structure& root = *detached.getRoot()->asStructure();
        // The child is under first where the memory sufficed and under again where it did not. In
        // both cases it has to be complete.
        const Ref<Value> first = root.getValue(u"first");
        EXPECT_EQ(show(first ? first : root.getValue(u"again")), "{###classname:'ns::Script',t:1}") << count;
    }
    // If memory had not run short for any count, the checks above would have shown nothing.
    EXPECT_GT(refusals, 0);
}

TEST_F(ObjectStream, TheMetaWriterChecksTheOrderOfCalls) {
    // An array needs a structure as its current object: outside an object there is none, and
    // inside an open array the current one is a collection. That is why the same call fails with
    // two different messages.
    const auto openArray = [](OutputStream& os) { os.arrayBegin(u"a", 0); };
    EXPECT_FAILS(written(Meta, openArray), std::logic_error, "assertion m_currentMetaObject failed");
    EXPECT_FAILS(written(Meta, [](OutputStream& os) { os.write(u"n", 1); }), std::logic_error, EmptyHandle);
    EXPECT_FAILS(writtenInObject(Meta, [&](OutputStream& os) { openArray(os), openArray(os); }), std::logic_error,
                 "assertion m_currentMetaObject->asStructure() failed");
    EXPECT_FAILS(writtenInObject(Meta, [](OutputStream& os) { os.arrayEnd(); }), std::logic_error,
                 "assertion m_stack.size()>0 failed");

    OutputMetaStreamImpl detached;
    detached.write(makeRef<Person>());
    EXPECT_EQ(show(detached.getRoot()), "{###Person:1,###classname:'Person',age:42,name:'Ann'}");
}

TEST_F(ObjectStream, AMetaWriterLetsGoOfATreeThatHoldsItself) {
    const Ref<ns::Link> loop = makeRef<ns::Link>();
    loop->next = loop;

    // A node held from outside that reaches nothing: the tree around it must not keep it.
    Ref<Value> className;
    {
        OutputMetaStreamImpl detached;
        detached.write(loop);
        // This leaf refers to nothing, so holding it does not hold the tree. Once the structure
        // around it is freed, the test's handle is the last one and the count is 1; if the loop
        // leaked, it would stay at 2.
        className = at(detached.getRoot(), u"###classname");
        // The same object again is a tree of its own, which takes the place of the first.
        detached.write(loop);
        EXPECT_EQ(className.count(), 1U);
        const Ref<Value> root = detached.getRoot();
        EXPECT_EQ(at(root, u"next").data(), root.data());
        // Takes the leaf of the second tree, to see it freed when the writer goes at the end of
        // the block.
        className = at(root, u"###classname");
    }
    EXPECT_EQ(className.count(), 1U);

    // Nor does a tree left half-made by a write that failed, nor the objects that it had registered.
    {
        const Ref<ns::Everything> refused = everything();
        // The write fails late on purpose: the object holds itself, which closes a loop in the
        // half-made tree, and the chain after it, of 1001 links, goes too deep.
        refused->people = {refused, links(Limits::MaxNesting + 1)};
        OutputMetaStreamImpl detached;
        EXPECT_FAILS(detached.write(refused), std::runtime_error, EndsWith("Nested deeper than 1000 levels"));
        className = at(detached.getRoot(), u"###classname");
        // The next write is what lets go of the half-made tree, so the count is looked at after
        // it.
        detached.write(loop);
        EXPECT_EQ(className.count(), 1U);
        EXPECT_EQ(show(at(detached.getRoot(), u"###classname")), "'ns::Link'");
        // The object is in its own list of people and would not be freed without this.
        refused->people.clear();
    }

    // A tree still held from outside stays whole.
    Ref<Value> kept;
    {
        OutputMetaStreamImpl detached;
        detached.write(loop);
        // With a handle to the root outside, the writer must not take the tree apart when it goes,
        // although it holds itself. From here on the loop is the holder's to open, which the clear
        // below does.
        kept = detached.getRoot();
    }
    EXPECT_EQ(at(kept, u"next").data(), kept.data());
    EXPECT_EQ(show(at(kept, u"###classname")), "'ns::Link'");
    kept->asStructure()->clear();

    // Nor one that a writer with a stream refuses, which it lets go of with the next object.
    const Ref<std::ostringstream> stream = makeRef<std::ostringstream>();
    OutputMetaStreamImpl attached(stream);
    EXPECT_FAILS(attached.write(loop), std::runtime_error, HasSubstr("holds itself"));
    // After a refusal the tree can still be reached through getRoot. After a write that succeeds
    // on a stream there is no root left.
    className = at(attached.getRoot(), u"###classname");
    attached.write(makeRef<Person>());
    EXPECT_FALSE(attached.getRoot());
    EXPECT_EQ(className.count(), 1U);
    // Made directly and not by the factory, the writer puts no version header in front of the
    // records.
    EXPECT_THAT(stream->str(), StartsWith("(st\t1\n(at\t###Person\t2\n"));
    loop->next = nullptr;
}

TEST_F(ObjectStream, TheMetaReaderTakesVersion1000AndLooseRecords) {
    // Version 1000 has data records in which the type can be a full name or a letter and the
    // length stands before the text. For the first it is 4: a, the line end and two bytes for é.
    // States 1, 3 and 0 show as a bare value, a leading question mark and a trailing dash.
    EXPECT_EQ(
        metaValue(
            "(st\t1\n(at\tt\t2\n(data\tTextValue\t1\t3\n4\ta\né\n)\n)\n(at\tn\t4\n(data\tNumericValue\t3\t5\n-2.5\n)\n)\n"
            "(at\td\t6\n(data\tD\t0\t7\n20040301123000\n)\n)\n)\n",
            "1000"),
        "{d:20040301123000-,n:?-2.5,t:'a\né'}");
    // A state outside the three known ones, below them too, is unknown; a count below zero gives no elements.
    EXPECT_EQ(metaValue("(pa\t1\n(data\tN\t-1\t2\n7\n)\n(co\t-1\t3\n)\n)\n", "1000"), "(?7,[])");
    EXPECT_EQ(metaValue(""), "null");

    Ref<Person> bob;
    bob = open("(u16\tStreamVersion\t1000)\n(st\t1\n"
               "(at\t###Person\t2\n(data\tNumericValue\t1\t3\n3\n)\n)\n"
               "(at\t###classname\t4\n(data\tTextValue\t1\t5\n6\tPerson\n)\n)\n"
               "(at\tage\t6\n(data\tNumericValue\t1\t7\n7\n)\n)\n"
               "(at\tname\t8\n(data\tTextValue\t1\t9\n3\tBob\n)\n)\n)\n",
               Meta)
              ->read(u"");
    ASSERT_TRUE(bob);
    EXPECT_EQ(std::tuple(bob->version, bob->name, bob->age), std::tuple(3, u"Bob"s, 7));
    // Two tabs separate the name x as one would. The second structure refers to attribute 3 and
    // gets it whole, name included, so its value is under x and not y. The attribute has no value
    // and reads as null, as does the third element, which was announced but does not follow.
    EXPECT_EQ(metaValue("(co\t3\t1\n(st\t2\n(at\t\tx\t3\n)\n)\n(st\t4\n(at\ty\t3#r)\n)\n)\n", "1002"),
              "[{x:null},{x:null},null]");
}

TEST_F(ObjectStream, TheMetaReaderRefusesWhatIsMalformed) {
    for (const char* records : {"x", "(sx\t1\n", "(at\tn\t1\n"})
        EXPECT_FAILS(metaValue(records), std::runtime_error,
                     "Error reading field from the meta stream, field name and/or type was not as expected");
    // In turn: an attribute without a name, one element too many, a pair where an attribute
    // belongs, a record newer than version 1000, one that belongs to version 1000 alone, and a
    // state above 3.
    const std::tuple<const char*, const char*, std::string> cases[] = {
        {"(st\t1\n(at\t\t2\n", "1001", "assertion pToken failed"},
        {"(co\t65356\t1\n", "1001", "assertion size<=65355 failed"},
        {"(st\t1\n(pa\t2\n", "1001", "assertion eAttribute==type failed"},
        {"(sc\t1\n", "1000", "precondition m_version > 1000 not satisfied"},
        {"(data\tT\t1\t1\n", "1001", "precondition m_version==1000 not satisfied"},
        {"(data\tT\t4\t1\n", "1000", "assertion state<=3 failed"}};
    for (const auto& test : cases)
        EXPECT_FAILS(metaValue(std::get<0>(test), std::get<1>(test)), std::logic_error, std::get<2>(test));
    // Ids are compared as they are written: 0a is not found, though as a hexadecimal number it
    // equals a.
    EXPECT_FAILS(metaValue("(pa\t1\n(st\ta\n)\n(st\t0a#r)\n)\n"), std::runtime_error,
                 "failed to resolve reference");
}

TEST_F(ObjectStream, TheMetaReaderServesFieldsByName) {
    const Ref<Value> root = tree(
        "{big:9223372036854775807,c:300,half:0.5,list:[1,null,3],none:{###classname:''},x:{###classname:'ns::Link'}}");
    // Puts one and the same structure under two names.
    root->asStructure()->addAttribute(u"y", at(root, u"x"));
    InputMetaStreamImpl is;
    is.setRoot(root);

    std::int64_t big = 0;
    char low = 0;
    bool flag = false;
    is.read(u"big", big);
    is.read(u"c", low);
    is.read(u"half", flag);
    // The large number arrives exactly. 300 does not fit a char and keeps its low byte, 300 - 256
    // = 44. A half counts as true and is not first cut to 0.
    EXPECT_EQ(std::tuple(big, low, flag), std::tuple(INT64_MAX, 44, true));
    // Asking twice for one field gives one object, while y gives another, even though both fields
    // hold the same structure.
    EXPECT_EQ(is.read(u"x").data(), is.read(u"x").data());
    EXPECT_NE(is.read(u"x").data(), is.read(u"y").data());

    Ref<Serializable> value;
    // A structure is no data, which is answered with false; a field that is missing is an error.
    EXPECT_FALSE(is.readData(u"x", value));
    EXPECT_FAILS(is.readData(u"gone", value), std::runtime_error, "Couldn't find attribute value for gone");
    EXPECT_FAILS(is.read(u"gone", big), std::logic_error, "assertion value failed");
    EXPECT_FAILS(is.read(u"x", big), std::logic_error, "assertion value->asScalar() failed");

    std::uint32_t count = 0;
    is.arrayBegin(u"list", count);
    // Inside an array the name is turned into an index: 02 with a space before it means element 2,
    // which is 3, and a name without digits means element 0, which is 1. Element 1 is null and
    // cannot be read as a number.
    is.read(u" 02", big);
    is.read(u"no digits", low);
    EXPECT_EQ(std::tuple(count, big, low), std::tuple(3U, 3, 1));
    EXPECT_FAILS(is.read(u"1", big), std::logic_error, "assertion value failed");
    is.arrayEnd();
    EXPECT_FAILS(is.read(u"none"), std::runtime_error, StartsWith("Can't create business object"));
    // An object that fails leaves the reader in the structure around it.
    std::int32_t after = 0;
    is.read(u"c", after);
    EXPECT_EQ(after, 300);
}

TEST_F(ObjectStream, BothKindsKeepToTheLimits) {
    for (const int kind : {Text, Meta}) {
        // Both kinds accept 1000 levels and refuse 1001. The readers are then given input that is
        // too deep directly, since the writers would not produce it.
        EXPECT_TRUE(reader(kind, written(kind, links(1000)))->read(u""));
        EXPECT_FAILS(written(kind, links(1001)), std::runtime_error, TooDeep);
    }
    EXPECT_FAILS(reader(Text, repeated("(object\tns::Link\tnext\t1\n", 1001))->read(u""), std::runtime_error,
                 TooDeep);
    EXPECT_FAILS(metaValue(repeated("(pa\t1\n", 1001)), std::runtime_error, TooDeep);
    EXPECT_FAILS(metaRecords(chain(1001)), std::runtime_error, TooDeep);
    // A few kilobytes of records announce 300 * 65355 = 19606500 elements, none of which is there.
    // The limit has to act on what is announced.
    EXPECT_FAILS(metaValue("(co\t300\t1\n" + repeated("(co\t65355\t2\n)\n", 300) + ")\n"), std::runtime_error,
                 TooManyEmptyElements);

    // Every node read stays registered while the reader lives, so objects that each stay within the limit must not
    // add up to more than it.
    const auto object = [](const std::string& id) {
        return "(st\t" + id + "\n(at\t###classname\t2\n(sc\t3\nT\t1\t8\tns::Link\n)\n)\n(at\tpad\t4\n(co\t64\t5\n" +
               repeated("(co\t65355\t6\n)\n", 64) + ")\n)\n)\n";
    };
    // The roots have ids of their own because a tree that took over the id of an earlier one would
    // free it, and the sum would not build up.
    const Ref<InputStream> many = reader(Meta, object("a") + object("b") + object("c") + object("d") + object("e"));
    for (int quarter = 0; quarter < 4; ++quarter)
        EXPECT_TRUE(many->read(u"")) << quarter;
    EXPECT_FAILS(many->read(u""), std::runtime_error, TooManyEmptyElements);

    const Loop loop;
    // The structure becomes its own next with a class that can be created, so the reader would go
    // on making a Link inside a Link if the nesting were not limited.
    loop.root->asStructure()->addAttribute(u"next", loop.root);
    loop.root->asStructure()->addAttribute(u"###classname", tree("'ns::Link'"));
    InputMetaStreamImpl is;
    is.setRoot(loop.root);
    EXPECT_FAILS(is.read(u"next"), std::runtime_error, TooDeep);
}

/*
 * Tests the envelope around a zlib stream: the eight characters ZipAug00, eight hex digits of
 * length, then the stream. The strategies are checked against each other and against zlib
 * directly, so that a mistake made alike in both directions still shows. They are driven whole,
 * and in pieces, where a strategy keeps its state between calls. The later tests feed cut, damaged
 * and oversized input and compare the errors.
 */
#include "platform/Numbers.h"
#include "streams/compression/CompressionStrategy.h"
#include "streams/compression/ExpansionStrategy.h"
#include "support/Expect.h"
#include "support/Memory.h"

#include <iomanip>
#include <random>
#include <set>
#include <sstream>

#include <zlib.h>

using ExpansionError = ExpansionStrategy::ExpansionError;
using Bytes = std::vector<char>;

namespace {

// "hello" as zlib's own tools compress it.
const std::string Hello = "ZipAug000000001d" + bytesFromHex("789ccb48cdc9c90700062c0215");
const std::string NoMagic = "expand() failed to find magic number - data was not compressed?";

// The output starts out with old bytes to show whether compress() on a fresh strategy replaces
// them: an envelope that kept them would not begin with ZipAug00.
std::string compressed(const std::string& data) {
    Bytes out{'o', 'l', 'd'};
    CompressionStrategy::create(u"Zip")->compress(data.data(), data.size(), out);
    return {out.begin(), out.end()};
}

std::string expanded(const std::string& envelope) {
    Bytes out{'o', 'l', 'd'};
    ExpansionStrategy::create(u"Zip")->expand(envelope.data(), envelope.size(), out);
    return {out.begin(), out.end()};
}

// The content of a zlib stream, by zlib alone.
std::string inflated(const std::string& stream, std::size_t size) {
    // One byte of room beyond the expected size lets a stream that holds a byte too many come back
    // longer and fail the comparison. Still more makes uncompress() report an error.
    std::string plain(size + 1, '\0');
    uLongf length = plain.size();
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(plain.data()), &length,
                         reinterpret_cast<const Bytef*>(stream.data()), stream.size()),
              Z_OK);
    return plain.substr(0, length);
}

std::string noise(std::size_t size) {
    std::string bytes(size, '\0');
    std::generate(bytes.begin(), bytes.end(),
                  [random = std::minstd_rand()]() mutable { return static_cast<char>(random() >> 8); });
    return bytes;
}

} // namespace

TEST(Envelope, IsAHeaderAndAStandardZlibStream) {
    EXPECT_EQ(expanded(Hello), "hello");
    // Empty, repetitive and incompressible data. The length in the header counts the header too,
    // as in Hello, where 1d is 29: 16 of header and 13 of stream.
    for (const std::string& data : {""s, std::string(65536, 'x'), std::string(131072, 'x'), noise(200000)}) {
        const std::string envelope = compressed(data);
        EXPECT_THAT(envelope, StartsWith("ZipAug00" + toHex(static_cast<std::uint32_t>(envelope.size()), 8)));
        EXPECT_EQ(ExpansionStrategy::create(u"Zip")->length(envelope), envelope.size());
        EXPECT_TRUE(expanded(envelope) == data);
        EXPECT_TRUE(inflated(envelope.substr(16), data.size()) == data);
    }
}

TEST(Envelope, CanBeMadeAndOpenedPieceByPiece) {
    const Ref<CompressionStrategy> compressor = CompressionStrategy::create(u"Zip");
    Bytes envelope;
    // compressPart() adds to the envelope, and an empty piece must not end the stream. The final
    // length is unknown when the header goes out, so its eight characters stay NUL.
    for (const Bytes& piece : {Bytes{'a', 'b'}, Bytes{}, Bytes{}, Bytes{'c'}})
        compressor->compressPart(piece, envelope);
    compressor->finish(envelope);
    const std::string whole(envelope.begin(), envelope.end());
    EXPECT_THAT(whole, StartsWith("ZipAug00" + std::string(8, '\0')));
    EXPECT_EQ(ExpansionStrategy::expandIfCompressed(whole), "abc");
    EXPECT_FAILS(compressor->compressPart({'d'}, envelope), CompressionStrategy::CompressionError,
                 "deflate() failed with error code -2");

    const Ref<ExpansionStrategy> expander = ExpansionStrategy::create(u"Zip");
    std::string text;
    Bytes out;
    for (const char byte : whole) {
        // Single bytes split the header over sixteen calls, and the empty piece after each must
        // not repeat any output. expandPart() replaces the content of out, unlike compressPart(),
        // so appending it each time gives abc once.
        for (const Bytes& piece : {Bytes{byte}, Bytes{}}) {
            expander->expandPart(piece, out);
            text.append(out.begin(), out.end());
        }
    }
    EXPECT_EQ(text, "abc");
    expander->reset(out);
    EXPECT_FAILS(expander->expandPart({'x'}, out), ExpansionError, NoMagic);
}

TEST(Envelope, MadeWholeAfterItsFirstPiecesHasItsLength) {
    const std::string first = noise(70000);
    const std::string rest = noise(100000);
    const Ref<CompressionStrategy> compressor = CompressionStrategy::create(u"Zip");
    Bytes envelope;
    compressor->compressPart(Bytes(first.begin(), first.end()), envelope);
    // On a strategy that has begun, compress() continues the stream and keeps what the envelope
    // holds. The header is still at its front, so the length can be filled in for both parts
    // together.
    compressor->compress(rest.data(), rest.size(), envelope);
    const std::string whole(envelope.begin(), envelope.end());
    std::ostringstream length;
    length << std::hex << std::setw(8) << std::setfill('0') << whole.size();
    EXPECT_EQ(whole.substr(0, 16), "ZipAug00" + length.str());
    EXPECT_TRUE(inflated(whole.substr(16), first.size() + rest.size()) == first + rest);

    // When the first pieces have gone on, what remains carries no header to write the length in.
    const Ref<CompressionStrategy> streaming = CompressionStrategy::create(u"Zip");
    Bytes head;
    Bytes tail;
    streaming->compressPart(Bytes(first.begin(), first.end()), head);
    streaming->compress(rest.data(), rest.size(), tail);
    EXPECT_THAT(std::string(head.begin(), head.end()), StartsWith("ZipAug00" + std::string(8, '\0')));
    EXPECT_TRUE(inflated(std::string(head.begin() + 16, head.end()) + std::string(tail.begin(), tail.end()),
                         first.size() + rest.size()) == first + rest);
}

TEST(Envelope, ThatRunsOutOfMemoryInAPassIsAnErrorOfTheEnvelope) {
    // Both grow well past the megabyte: noise does not compress, and zeros expand a thousandfold.
    const std::string data = noise(4 << 20);
    const std::string envelope = compressed(std::string(4 << 20, '\0'));
    const ShortOfMemory shortOfMemory(1 << 20);
    Bytes out;
    EXPECT_FAILS(CompressionStrategy::create(u"Zip")->compress(data.data(), data.size(), out),
                 CompressionStrategy::CompressionError, "an unidentified error occurred during compression");
    EXPECT_FAILS(expanded(envelope), ExpansionError, "an unidentified error occurred during expansion");
}

TEST(Envelope, ThatIsCutOrDamagedIsAnError) {
    // Fewer than 16 bytes leave the header incomplete. From 16 to 28 the header is whole but the
    // stream stops early, which zlib reports as Z_BUF_ERROR, -5.
    for (std::size_t length = 0; length < Hello.size(); ++length)
        EXPECT_FAILS(expanded(Hello.substr(0, length)), ExpansionError,
                     length < 16 ? NoMagic : "inflate() failed with error code -5");
    // The last byte belongs to the Adler-32 checksum that ends a zlib stream, so changing it gives
    // Z_DATA_ERROR, -3.
    EXPECT_FAILS(expanded(Hello.substr(0, Hello.size() - 1) + '!'), ExpansionError,
                 "inflate() failed with error code -3");
    EXPECT_FAILS(expanded("ZipAug01" + Hello.substr(8)), ExpansionError, NoMagic);
    EXPECT_FALSE(ExpansionStrategy::create(u"Zip")->isCompressed(std::string_view("ZipAug0")));
    // The length field is not held against the real length: ffffffff expands as well as 1d does.
    EXPECT_EQ(ExpansionStrategy::expandIfCompressed("ZipAug00ffffffff" + Hello.substr(16)), "hello");
}

TEST(Envelope, AFailureNamesTheCheckThatFoundIt) {
    const std::string failures[] = {
        FAILURE_OF(ExpansionError, expanded(Hello.substr(0, 10))),
        FAILURE_OF(ExpansionError, expanded("ZipAug01" + Hello.substr(8))),
        FAILURE_OF(ExpansionError, expanded(Hello.substr(0, Hello.size() - 1))),
        FAILURE_OF(ExpansionError, expanded(Hello.substr(0, Hello.size() - 1) + '!')),
    };
    // The first two failures carry the same message, so the line number has to tell them apart.
    // Two failures from one check would leave three entries in the set instead of four.
    std::set<std::string> lines;
    for (const std::string& failure : failures) {
        EXPECT_THAT(failure, HasSubstr("File:\tZipExpansionStrategy.cpp\r\nLine:\t"));
        lines.insert(failure.substr(failure.find("Line:"), failure.find("\r\n\r\n") - failure.find("Line:")));
    }
    EXPECT_EQ(lines.size(), std::size(failures));
}

TEST(Envelope, ExpandsToNoMoreThanTheLimit) {
    // After a full flush, a block of deflate data stands on its own and can be repeated.
    const Bytes megabyte(1 << 20);
    Bytes block(4096);
    z_stream stream{};
    // Negative window bits give raw deflate data, without a zlib header that would be out of place
    // in the middle of a stream.
    ASSERT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(megabyte.data()));
    stream.avail_in = static_cast<uInt>(megabyte.size());
    stream.next_out = reinterpret_cast<Bytef*>(block.data());
    stream.avail_out = static_cast<uInt>(block.size());
    ASSERT_EQ(deflate(&stream, Z_FULL_FLUSH), Z_OK);
    block.resize(stream.total_out);
    deflateEnd(&stream);

    const Ref<ExpansionStrategy> expander = ExpansionStrategy::create(u"Zip");
    Bytes out;
    expander->expandPart(Bytes(Hello.begin(), Hello.begin() + 18), out);
    // 1024 blocks of a megabyte make 1073741824 bytes, exactly the limit, and must pass. The next
    // block is the first to exceed it.
    for (int i = 0; i < 1024; ++i)
        expander->expandPart(block, out);
    EXPECT_FAILS(expander->expandPart(block, out), ExpansionError,
                 "The envelope expands to more than 1073741824 bytes");
}

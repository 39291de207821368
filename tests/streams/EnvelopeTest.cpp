#include "platform/Numbers.h"
#include "streams/compression/CompressionStrategy.h"
#include "streams/compression/ExpansionStrategy.h"
#include "support/Expect.h"

#include <random>
#include <set>

#include <zlib.h>

using ExpansionError = ExpansionStrategy::ExpansionError;
using Bytes = std::vector<char>;

namespace {

// "hello" as zlib's own tools compress it.
const std::string Hello = "ZipAug000000001d" + bytesFromHex("789ccb48cdc9c90700062c0215");
const std::string NoMagic = "expand() failed to find magic number - data was not compressed?";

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

std::string noise(std::size_t size) {
    std::string bytes(size, '\0');
    std::generate(bytes.begin(), bytes.end(),
                  [random = std::minstd_rand()]() mutable { return static_cast<char>(random() >> 8); });
    return bytes;
}

} // namespace

TEST(Envelope, IsAHeaderAndAStandardZlibStream) {
    EXPECT_EQ(expanded(Hello), "hello");
    for (const std::string& data : {""s, std::string(65536, 'x'), std::string(131072, 'x'), noise(200000)}) {
        const std::string envelope = compressed(data);
        EXPECT_THAT(envelope, StartsWith("ZipAug00" + toHex(static_cast<std::uint32_t>(envelope.size()), 8)));
        EXPECT_EQ(ExpansionStrategy::create(u"Zip")->length(envelope), envelope.size());
        EXPECT_TRUE(expanded(envelope) == data);

        std::string plain(data.size() + 1, '\0');
        uLongf size = plain.size();
        ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(plain.data()), &size,
                             reinterpret_cast<const Bytef*>(&envelope[16]), envelope.size() - 16),
                  Z_OK);
        EXPECT_TRUE(plain.substr(0, size) == data);
    }
}

TEST(Envelope, CanBeMadeAndOpenedPieceByPiece) {
    const Ref<CompressionStrategy> compressor = CompressionStrategy::create(u"Zip");
    Bytes envelope;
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
        for (const Bytes& piece : {Bytes{byte}, Bytes{}}) {
            expander->expandPart(piece, out);
            text.append(out.begin(), out.end());
        }
    }
    EXPECT_EQ(text, "abc");
    expander->reset(out);
    EXPECT_FAILS(expander->expandPart({'x'}, out), ExpansionError, NoMagic);
}

TEST(Envelope, ThatIsCutOrDamagedIsAnError) {
    for (std::size_t length = 0; length < Hello.size(); ++length)
        EXPECT_FAILS(expanded(Hello.substr(0, length)), ExpansionError,
                     length < 16 ? NoMagic : "inflate() failed with error code -5");
    EXPECT_FAILS(expanded(Hello.substr(0, Hello.size() - 1) + '!'), ExpansionError,
                 "inflate() failed with error code -3");
    EXPECT_FAILS(expanded("ZipAug01" + Hello.substr(8)), ExpansionError, NoMagic);
    EXPECT_FALSE(ExpansionStrategy::create(u"Zip")->isCompressed(std::string_view("ZipAug0")));
    EXPECT_EQ(ExpansionStrategy::expandIfCompressed("ZipAug00ffffffff" + Hello.substr(16)), "hello");
}

TEST(Envelope, AFailureNamesTheCheckThatFoundIt) {
    const std::string failures[] = {
        FAILURE_OF(ExpansionError, expanded(Hello.substr(0, 10))),
        FAILURE_OF(ExpansionError, expanded("ZipAug01" + Hello.substr(8))),
        FAILURE_OF(ExpansionError, expanded(Hello.substr(0, Hello.size() - 1))),
        FAILURE_OF(ExpansionError, expanded(Hello.substr(0, Hello.size() - 1) + '!')),
    };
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
    for (int i = 0; i < 1024; ++i)
        expander->expandPart(block, out);
    EXPECT_FAILS(expander->expandPart(block, out), ExpansionError,
                 "The envelope expands to more than 1073741824 bytes");
}

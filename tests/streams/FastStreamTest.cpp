/*
 * Checks the fast streams, from the raw read and write buffers up to whole messages in a text and
 * a binary form. A message starts with twelve characters: four for the form, then the total size
 * in eight hexadecimal digits, those twelve included. The expected bytes are spelled out and then
 * read back, which holds writer and reader to one fixed format and not merely to each other.
 */
#include "streams/fast/FastStreamInput.h"
#include "streams/fast/FastStreamOutput.h"
#include "streams/fast/FastStreamReadBuffer.h"
#include "streams/fast/FastStreamWriteBuffer.h"
#include "support/Expect.h"

using namespace MetaStream;

namespace {

std::string finished(FastStreamOutput& output) {
    return {output.data(), output.size()};
}

// The length goes along because the binary form contains zero bytes, at which a terminated string
// would end.
Ref<FastStreamInput> inputOf(const std::string& bytes) {
    return FastStreamInput::create(bytes.data(), static_cast<int>(bytes.size()), true);
}

template <class T>
T next(const Ref<FastStreamInput>& input) {
    T value{};
    input->read(value);
    return value;
}

} // namespace

TEST(FastStreamBuffers, TheReadBufferNeverLeavesItsBytes) {
    std::string bytes = "0123456789ab";
    FastStreamReadBuffer buffer(bytes.data(), 12, false);
    EXPECT_FALSE(buffer.seek(12));
    EXPECT_TRUE(buffer.seek(11));
    // In 32 bits 11 + 4294967295 wraps round to 10, which would seem to lie within the 12 bytes.
    EXPECT_FAILS(
        buffer.getPointer(4294967295), FastStreamReadBuffer::ReadPassedEnd,
        "Attempted to read 4294967295 bytes from position 11 where the FastStreamReadBuffer is only 12 bytes big");

    const FastStreamReadBuffer copy = buffer;
    // The buffer made with false works on the caller's bytes and sees this change; its copy has
    // bytes of its own.
    bytes[11] = 'X';
    EXPECT_EQ(copy.peek(), 'b');
    EXPECT_EQ(*buffer.getPointer(1), 'X');
    buffer.read(nullptr, 5);
    EXPECT_EQ(buffer.peek(), '\0');
}

TEST(FastStreamBuffers, TheWriteBufferGrowsInSteps) {
    FastStreamWriteBuffer buffer(10, 4);
    // The capacity goes up in steps of four until 15 bytes fit: 10, 14, 18.
    buffer.write("0123456789abcde", 15);
    EXPECT_EQ(buffer.capacity(), 18U);
    EXPECT_FAILS(buffer.seek(19), std::logic_error, "precondition pos<=m_size not satisfied");
    EXPECT_FAILS(buffer.advance(4294967295), FastStreamWriteBuffer::MemoryFailure,
                 "Failed to increase stream buffer size from 18 to 4294967310 bytes");
    // Taking back 16 of the 15 bytes written does nothing, so taking back 5 afterwards leaves 10.
    buffer.unwrite(16);
    buffer.unwrite(5);

    FastStreamWriteBuffer copy(0, 0);
    copy.write("x", 1);
    copy = buffer;
    EXPECT_EQ(std::string(copy.data(), copy.position()), "0123456789");
}

TEST(FastStreams, BothFormsEncodeEveryPrimitive) {
    // The sizes count everything: 0x36 is 54 characters, 0x23 is 35. The text form gives the
    // length of € as 3 UTF-8 bytes, the binary form as 1 UTF-16 unit. In text, the double
    // 3fb999999999999a is written as four 16-bit groups with the lowest first, unlike the 32-bit
    // number, which starts with its highest digit.
    const std::pair<std::u16string, std::string> forms[] = {{u"Text", "200100000036x"
                                                                      "001f"
                                                                      "1234abcd"
                                                                      "999a999999993fb9"
                                                                      "0003€"
                                                                      "0002ab"},
                                                            {u"text", "200000000023x" +
                                                                          bytesFromHex("1f00"
                                                                                       "cdab3412"
                                                                                       "9a9999999999b93f"
                                                                                       "0100ac20"
                                                                                       "0200") +
                                                                          "ab"}};
    for (const auto& [kind, bytes] : forms) {
        const Ref<FastStreamOutput> output = FastStreamOutput::create(kind, 1, 3);
        output->write('x');
        // Asking for the data halfway must neither disturb the later writes nor settle the size in
        // the header.
        output->data();
        output->write(std::uint16_t{0x1F});
        output->write(std::uint32_t{0x1234ABCD});
        output->write(0.1);
        output->write(u"€");
        output->write("ab");
        EXPECT_EQ(finished(*output), bytes);

        const Ref<FastStreamInput> input = inputOf(bytes);
        EXPECT_EQ(next<char>(input), 'x');
        EXPECT_EQ(next<std::uint16_t>(input), 0x1F);
        EXPECT_EQ(next<std::uint32_t>(input), 0x1234ABCDU);
        EXPECT_EQ(next<double>(input), 0.1);
        EXPECT_EQ(next<std::u16string>(input), u"€");
        EXPECT_EQ(next<std::string>(input), "ab");
        EXPECT_TRUE(input->atEnd());
    }
}

TEST(FastStreams, AStringIsLimitedInTheUnitsThatItIsStoredIn) {
    const Ref<FastStreamOutput> binary = FastStreamOutput::create({}, 16, 65535);
    const Ref<FastStreamOutput> text = FastStreamOutput::create(u"Text", 16, 65535);
    binary->write(std::u16string(65535, u'é'));
    EXPECT_FAILS(binary->write(std::u16string(65536, u'x')), std::logic_error,
                 "precondition size<=0xffff not satisfied");
    // In UTF-8 this is 32768 * 2 = 65536 bytes, one too many, though the binary form takes 65535
    // of the same letter. Nothing of the refused string stays: the size is still 0x0c, the bare
    // header.
    EXPECT_FAILS(text->write(std::u16string(32768, u'é')), std::logic_error,
                 "precondition size<=0xffff not satisfied");
    EXPECT_STREQ(text->data(), "20010000000c");
}

TEST(FastStreams, TheTextFormTakesOnlyHexadecimalDigits) {
    EXPECT_EQ(next<std::uint16_t>(inputOf("200100000010FfFF")), 0xFFFF);
    // A space, 0x and a sign are accepted by the usual C conversions, so those alone would not do
    // here.
    for (const char* digits : {"00zz", " 001", "0x01", "-001"})
        EXPECT_FAILS(next<std::uint16_t>(inputOf("200100000010"s + digits)), std::runtime_error,
                     "Invalid hexadecimal digit in the FastMetaStream");
}

TEST(FastStreams, TheHeaderIsBelievedOnlyAsFarAsThereAreBytes) {
    // The size is the smaller of what the header claims and what is there: 16 for a claim of
    // 0xffffffff, 13 for a claim of 0x0d.
    EXPECT_EQ(FastStreamInput::create("2001ffffffff0001", false)->size(), 16U);
    EXPECT_EQ(FastStreamInput::create("20010000000d0001", false)->size(), 13U);

    const std::string badSize = "Unable to obtain a valid stream size from the buffer for FastStreamInput";
    const std::string badType = "Attempted to create a FastStreamInput from an unknown buffer type";
    // A length too short to hold the magic is too short, as long as what there is begins like one.
    const std::tuple<const char*, int, std::string> withLengths[] = {
        {"2001000000100001", -1, badSize}, {"2001000000100001", 0, badSize}, {"2001000000100001", 3, badSize},
        {"2001000000100001", 11, badSize}, {"2X01000000100001", 3, badType}, {"200X000000100001", 16, badType}};
    for (const auto& [buffer, length, text] : withLengths)
        EXPECT_FAILS(FastStreamInput::create(buffer, length, false), std::runtime_error, text) << length;
    for (const char* buffer : {"20010", "2001000000zz0001", "2001000100zz0001", "2001 00000100001"})
        EXPECT_FAILS(FastStreamInput::create(buffer, false), std::runtime_error, badSize) << buffer;
    EXPECT_FAILS(FastStreamInput::create("200X", false), std::runtime_error, badType);
    EXPECT_FAILS(FastStreamInput::create(nullptr, false), std::logic_error, "precondition buffer not satisfied");
}

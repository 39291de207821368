/*
 * Does the work of the output that needs the header or the text form. The constructor writes the
 * magic and leaves room for the length, which data() fills in once the size is known.
 */
#include "streams/fast/FastStreamOutput.h"

#include "platform/Encodings.h"
#include "platform/Numbers.h"
#include "streams/fast/FastStreamFormat.h"

#include <bit>

namespace MetaStream {
namespace {

void formatHex(char* out, std::uint32_t value, std::uint32_t digits) {
    // Fills from the last digit back, so 0x12 in four digits gives "0012".
    for (; digits-- > 0; value >>= 4)
        out[digits] = hexDigit(value);
}

} // namespace

FastStreamOutput::FastStreamOutput(bool isText, unsigned initialSize, unsigned increment)
    : m_buffer(initialSize, increment), m_isText(isText) {
    m_buffer.write((isText ? TextMagic : BinaryMagic).data(), LengthOffset);
    m_buffer.advance(LengthDigits);
}

Ref<FastStreamOutput> FastStreamOutput::create(const std::u16string& kind, unsigned initialSize,
                                               unsigned increment) {
    return makeRef<FastStreamOutput>(kind == u"Text", initialSize, increment);
}

// Four 16-bit words, the least significant first.
void FastStreamOutput::writeHexWords(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    for (int word = 0; word < 4; ++word)
        writeHex(static_cast<std::uint16_t>(bits >> (16 * word)), 4);
}

void FastStreamOutput::writeHex(std::uint32_t value, std::uint32_t digits) {
    formatHex(m_buffer.advance(digits), value, digits);
}

void FastStreamOutput::writeUtf8(std::u16string_view text) {
    // The limit of 65535 applies to the encoded bytes: 30000 characters of three bytes each make
    // 90000 and throw.
    writeString(std::string_view(encodeUtf8(text)));
}

const char* FastStreamOutput::data() {
    formatHex(m_buffer.data() + LengthOffset, size(), LengthDigits);
    if (m_isText) {
        // The text form travels as a C string, but the NUL is no part of the stream.
        write('\0');
        // Keeps the NUL out of size(), and lets the next write go over it.
        m_buffer.unwrite(1);
    }
    // Fetched last, because writing the NUL may move the bytes.
    return m_buffer.data();
}

} // namespace MetaStream

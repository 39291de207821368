#include "streams/fast/FastStreamOutput.h"

#include "platform/Encodings.h"
#include "platform/Numbers.h"
#include "streams/fast/FastStreamFormat.h"

#include <bit>

namespace MetaStream {
namespace {

void formatHex(char* out, std::uint32_t value, std::uint32_t digits) {
    for (; digits-- > 0; value >>= 4)
        out[digits] = hexDigit(value);
}

} // namespace

class FastStreamOutputBinary : public FastStreamOutput {
public:
    FastStreamOutputBinary(unsigned initialSize, unsigned increment, std::string_view magic = BinaryMagic)
        : FastStreamOutput(initialSize, increment) {
        m_buffer.write(magic.data(), LengthOffset);
        m_buffer.advance(LengthDigits);
    }

    using FastStreamOutput::write;

    void write(std::uint16_t value) override { m_buffer.write(&value, sizeof value); }
    void write(std::uint32_t value) override { m_buffer.write(&value, sizeof value); }
    void write(double value) override { m_buffer.write(&value, sizeof value); }
    void write(std::u16string_view value) override { writeString(value); }
    void write(std::string_view value) final { writeString(value); }

    const char* data() override {
        formatHex(m_buffer.data() + LengthOffset, size(), LengthDigits);
        return m_buffer.data();
    }

private:
    template <class Char>
    void writeString(std::basic_string_view<Char> text) {
        const std::size_t size = text.size();
        PRECONDITION(size<=0xffff);
        write(static_cast<std::uint16_t>(size));
        m_buffer.write(text.data(), static_cast<std::uint32_t>(size * sizeof(Char)));
    }
};

class FastStreamOutputText final : public FastStreamOutputBinary {
public:
    FastStreamOutputText(unsigned initialSize, unsigned increment)
        : FastStreamOutputBinary(initialSize, increment, TextMagic) {}

    using FastStreamOutputBinary::write;

    void write(std::uint16_t value) override { formatHex(m_buffer.advance(4), value, 4); }
    void write(std::uint32_t value) override { formatHex(m_buffer.advance(8), value, 8); }
    void write(std::u16string_view value) override { write(encodeUtf8(value)); }

    // Four 16-bit words, the least significant first.
    void write(double value) override {
        const auto bits = std::bit_cast<std::uint64_t>(value);
        for (int word = 0; word < 4; ++word)
            write(static_cast<std::uint16_t>(bits >> (16 * word)));
    }

    const char* data() override {
        write('\0');
        m_buffer.unwrite(1);
        return FastStreamOutputBinary::data();
    }
};

Ref<FastStreamOutput> FastStreamOutput::create(const std::u16string& kind, unsigned initialSize,
                                               unsigned increment) {
    if (kind == u"Text")
        return makeRef<FastStreamOutputText>(initialSize, increment);
    return makeRef<FastStreamOutputBinary>(initialSize, increment);
}

} // namespace MetaStream

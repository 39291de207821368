/*
 * Turns the bytes of a stream into numbers and strings, for the binary and the text form. The
 * create() functions check the magic and the size, and the magic picks the class. The text class
 * builds on the binary one and replaces the reading of numbers and UTF-16 strings, while both take
 * counted strings through takeString(). Bad digits, an unknown magic and a wrong size throw.
 */
#include "streams/fast/FastStreamInput.h"

#include "platform/Encodings.h"
#include "platform/Numbers.h"
#include "streams/fast/FastStreamFormat.h"

#include <bit>
#include <optional>

namespace MetaStream {

class FastStreamInputBinary : public FastStreamInput {
public:
    FastStreamInputBinary(const char* data, std::uint32_t size, bool copy) : FastStreamInput(data, size, copy) {}

    using FastStreamInput::read;

    // The bytes are copied as they lie, so numbers are in the byte order of the machine.
    void read(std::uint16_t& value) override { m_buffer.read(&value, sizeof value); }
    void read(std::uint32_t& value) override { m_buffer.read(&value, sizeof value); }
    void read(double& value) override { m_buffer.read(&value, sizeof value); }
    void read(std::string& value) final { value = takeString(1); }

    void read(std::u16string& value) override {
        const std::string_view bytes = takeString(sizeof(char16_t));
        value.resize(bytes.size() / sizeof(char16_t));
        // Copied bytewise because the string may start at an odd address, where char16_t must not
        // be read directly.
        std::memcpy(value.data(), bytes.data(), bytes.size());
    }

protected:
    // The bytes of a counted string, where they lie.
    std::string_view takeString(std::uint32_t unitSize) {
        std::uint16_t count = 0;
        // This call is virtual: the count takes two bytes in the binary form and four digits in
        // the text form.
        read(count);
        return take(count * unitSize);
    }

    // The view points into the buffer, so it must be used or copied while the input lives.
    std::string_view take(std::uint32_t n) { return {m_buffer.getPointer(n), n}; }
};

namespace {

// Nothing when a character is no hexadecimal digit.
std::optional<std::uint32_t> hexNumber(std::string_view digits) {
    std::uint32_t value = 0;
    for (const char digit : digits) {
        if (hexDigitValue(digit) > 0xF)
            return std::nullopt;
        // "12" gives 1, then 1 << 4 | 2 = 18. More than eight digits would push the first ones
        // out; the callers pass four or eight.
        value = value << 4 | hexDigitValue(digit);
    }
    return value;
}

std::uint32_t parseHex(std::string_view digits) {
    const std::optional<std::uint32_t> value = hexNumber(digits);
    if (!value)
        throwStdRuntimeError("Invalid hexadecimal digit in the FastMetaStream");
    return *value;
}

// The magic comes first, but no byte beyond the caller's is read for it: a shorter buffer that begins as a magic
// does is too short rather than of an unknown type.
void checkMagic(std::string_view bytes) {
    // An empty buffer passes here, as nothing is a prefix of everything, and is refused by the
    // size check that follows.
    const std::string_view start = bytes.substr(0, TextMagic.size());
    if (!TextMagic.starts_with(start) && !BinaryMagic.starts_with(start))
        throwStdRuntimeError("Attempted to create a FastStreamInput from an unknown buffer type");
}

void checkSize(bool isValid) {
    if (!isValid)
        throwStdRuntimeError("Unable to obtain a valid stream size from the buffer for FastStreamInput");
}

} // namespace

class FastStreamInputText final : public FastStreamInputBinary {
public:
    using FastStreamInputBinary::FastStreamInputBinary;
    using FastStreamInputBinary::read;

    void read(std::uint16_t& value) override { value = static_cast<std::uint16_t>(parseHex(take(4))); }
    void read(std::uint32_t& value) override { value = parseHex(take(8)); }
    // The count is in UTF-8 bytes here, not in UTF-16 units, hence the unit size of 1.
    void read(std::u16string& value) override { value = decodeUtf8(takeString(1)); }

    // Four 16-bit words, the least significant first.
    void read(double& value) override {
        // 1.0 has the bits 0x3FF0000000000000 and so stands as "0000000000003FF0".
        const std::string_view digits = take(16);
        std::uint64_t bits = 0;
        for (std::size_t word = 0; word < 4; ++word)
            bits |= std::uint64_t{parseHex(digits.substr(4 * word, 4))} << (16 * word);
        value = std::bit_cast<double>(bits);
    }
};

Ref<FastStreamInput> FastStreamInput::create(const char* buffer, int length, bool copy) {
    PRECONDITION(buffer);
    // Must come before the cast, which would turn -1 into 4294967295.
    checkSize(length >= 0);
    const auto size = static_cast<std::uint32_t>(length);
    const std::string_view bytes(buffer, size);
    checkMagic(bytes);
    checkSize(size >= TagOffset);

    Ref<FastStreamInput> stream;
    if (bytes.starts_with(TextMagic))
        stream = makeRef<FastStreamInputText>(buffer, size, copy);
    else
        stream = makeRef<FastStreamInputBinary>(buffer, size, copy);
    stream->skip(LengthOffset);
    stream->skip(LengthDigits);
    return stream;
}

Ref<FastStreamInput> FastStreamInput::create(const char* buffer, bool copy) {
    PRECONDITION(buffer);
    // Measures up to the first NUL, so the buffer must have one.
    const std::string_view text = buffer;
    checkMagic(text);
    checkSize(text.size() >= TagOffset);
    const std::optional<std::uint32_t> claimed = hexNumber(text.substr(LengthOffset, LengthDigits));
    checkSize(claimed.has_value());
    // The smaller size wins: a header that claims 100 over 40 characters gives 40. A claim below
    // TagOffset is refused by the other create().
    return create(buffer, static_cast<int>(std::min<std::size_t>(*claimed, text.size())), copy);
}

} // namespace MetaStream

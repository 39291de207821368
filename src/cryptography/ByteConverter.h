#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Cryptography {

// Turns bytes into printable text and back. Decoding malformed text throws std::invalid_argument.
class ByteConverter {
public:
    using Bytes = std::vector<unsigned char>;

    virtual ~ByteConverter() = default;

    // Kind 1 is Base64, any other is hexadecimal.
    static ByteConverter& getConverter(int kind);

    virtual std::string encode(const unsigned char* data, std::size_t count) const = 0;
    virtual Bytes decode(const char* text, std::size_t count) const = 0;

    std::string encode(const Bytes& data) const { return encode(data.data(), data.size()); }
    Bytes decode(std::string_view text) const { return decode(text.data(), text.size()); }

    // The same characters, one to a code unit.
    std::u16string encodeW(const unsigned char* data, std::size_t count) const;
    std::u16string encodeW(const Bytes& data) const { return encodeW(data.data(), data.size()); }
    Bytes decodeW(const char16_t* text, std::size_t count) const;
    Bytes decodeW(std::u16string_view text) const { return decodeW(text.data(), text.size()); }
};

} // namespace Cryptography

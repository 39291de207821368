#pragma once

#include "cryptography/Secret.h"

#include <array>
#include <cstdint>

namespace Cryptography {

// Blowfish in electronic-codebook mode, with big-endian halves.
class Blowfish final : public Secret {
public:
    static constexpr std::size_t BlockSize = 8;
    static constexpr std::size_t MaxPadding = BlockSize - 1;

    void initialise(const void* key, std::size_t length) override;
    std::size_t paddedSize(std::size_t n) const override { return (n + MaxPadding) / BlockSize * BlockSize; }
    void encrypt(void* buffer, std::size_t length) const override;
    std::size_t decrypt(void* buffer, std::size_t length) const override;

private:
    static constexpr std::size_t Subkeys = 18;
    static constexpr std::size_t BoxSize = 256;

    enum class Direction { Encipher, Decipher };

    std::uint32_t scramble(std::uint32_t half) const;
    std::uint64_t transform(std::uint64_t block, Direction direction) const;
    void transform(unsigned char* bytes, std::size_t length, Direction direction) const;

    // The subkeys, then the four substitution boxes: the key schedule runs through them as one array.
    std::array<std::uint32_t, Subkeys + 4 * BoxSize> m_words{};
};

} // namespace Cryptography

#include "cryptography/Blowfish.h"

#include "cryptography/BlowfishTables.h"
#include "platform/include/ProcessWide.h"

namespace Cryptography {

Ref<Secret> Secret::getSecret(int) {
    return sharedInstance<Blowfish>();
}

void Blowfish::initialise(const void* key, std::size_t length) {
    if (length == 0)
        throwRuntimeError("Blowfish::initialise: invalid key size");

    m_words = BlowfishInitialWords;
    for (std::size_t i = 0; i < 4 * Subkeys; ++i)
        m_words[i / 4] ^= std::uint32_t{static_cast<const unsigned char*>(key)[i % length]} << (24 - 8 * (i % 4));

    std::uint64_t block = 0;
    for (std::size_t i = 0; i < m_words.size(); i += 2) {
        block = transform(block, Direction::Encipher);
        m_words[i] = static_cast<std::uint32_t>(block >> 32);
        m_words[i + 1] = static_cast<std::uint32_t>(block);
    }
}

void Blowfish::encrypt(void* buffer, std::size_t length) const {
    if (length % BlockSize != 0)
        throwRuntimeError("Blowfish::encrypt: invalid buffer size");
    transform(static_cast<unsigned char*>(buffer), length, Direction::Encipher);
}

std::size_t Blowfish::decrypt(void* buffer, std::size_t length) const {
    if (length % BlockSize != 0)
        throwRuntimeError("Blowfish::decrypt: invalid buffer size");
    auto* bytes = static_cast<unsigned char*>(buffer);
    transform(bytes, length, Direction::Decipher);

    std::size_t kept = length;
    while (kept > 0 && length - kept < MaxPadding && bytes[kept - 1] == 0)
        --kept;
    return kept;
}

std::uint32_t Blowfish::scramble(std::uint32_t half) const {
    const auto box = [&](unsigned n) { return m_words[Subkeys + n * BoxSize + ((half >> (24 - 8 * n)) & 0xFF)]; };
    return ((box(0) + box(1)) ^ box(2)) + box(3);
}

std::uint64_t Blowfish::transform(std::uint64_t block, Direction direction) const {
    const auto subkey = [&](std::size_t n) {
        return m_words[direction == Direction::Encipher ? n : Subkeys - 1 - n];
    };
    auto left = static_cast<std::uint32_t>(block >> 32);
    auto right = static_cast<std::uint32_t>(block);
    for (std::size_t round = 0; round < Subkeys - 2; ++round) {
        left ^= subkey(round);
        right ^= scramble(left);
        std::swap(left, right);
    }
    return std::uint64_t{right ^ subkey(Subkeys - 1)} << 32 | (left ^ subkey(Subkeys - 2));
}

void Blowfish::transform(unsigned char* bytes, std::size_t length, Direction direction) const {
    for (std::size_t start = 0; start < length; start += BlockSize) {
        std::uint64_t block = 0;
        for (std::size_t i = 0; i < BlockSize; ++i)
            block = block << 8 | bytes[start + i];
        block = transform(block, direction);
        for (std::size_t i = BlockSize; i-- > 0; block >>= 8)
            bytes[start + i] = static_cast<unsigned char>(block);
    }
}

} // namespace Cryptography

#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace Host {

// Digests and ciphers that give the bytes of the Windows providers. A failure is the code that Windows has for it,
// and success is 0.
class CryptoProvider {
public:
    using Bytes = std::vector<unsigned char>;
    using Code = std::uint32_t;

    // The numbers are those in the header of a cipher text.
    enum class Hash { Sha1, Md5 };
    enum class Cipher { Rc4With40Bits, Des, Rc4With128Bits, TripleDes };

    // The base provider refuses the two stronger ciphers.
    enum class Strength { Base, Enhanced };

    class Key {
    public:
        // The block ciphers run in CBC mode from a zero vector, with PKCS#5 padding.
        void encrypt(Bytes& data) const;
        [[nodiscard]] Code decrypt(Bytes& data) const;

    private:
        friend class CryptoProvider;

        bool isStreamCipher() const {
            return m_cipher == Cipher::Rc4With40Bits || m_cipher == Cipher::Rc4With128Bits;
        }

        Cipher m_cipher{};
        Bytes m_bytes;
    };

    explicit CryptoProvider(Strength strength) : m_strength(strength) {}

    [[nodiscard]] Code deriveKey(Hash hash, Cipher cipher, std::string_view keyInput, Key& key) const;

    static Bytes digest(Hash hash, std::initializer_list<std::string_view> parts);

    // Fills all of `bytes`. Fails with the value of errno.
    [[nodiscard]] static Code random(Bytes& bytes);

    // Takes the same time wherever two texts of one length differ.
    static bool equalInConstantTime(std::string_view a, std::string_view b);

private:
    Strength m_strength;
};

inline std::string_view bytesOf(const CryptoProvider::Bytes& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

} // namespace Host

#include "host/CryptoProvider.h"

#include <algorithm>
#include <cerrno>

#include <nettle/arcfour.h>
#include <nettle/cbc.h>
#include <nettle/des.h>
#include <nettle/md5.h>
#include <nettle/memops.h>
#include <nettle/nettle-meta.h>
#include <nettle/sha1.h>
#include <sys/random.h>
#include <unistd.h>

namespace Host {
namespace {

using Bytes = CryptoProvider::Bytes;

constexpr CryptoProvider::Code BadData = 0x80090005;
constexpr CryptoProvider::Code BadAlgorithm = 0x80090008;

constexpr std::size_t KeySizes[] = {5, DES_KEY_SIZE, 16, DES3_KEY_SIZE};

// How Windows makes a key that is longer than the digest.
Bytes stretch(CryptoProvider::Hash hash, const Bytes& digest) {
    Bytes stretched;
    for (const unsigned char pad : Bytes{0x36, 0x5C}) {
        Bytes block(64, pad);
        for (std::size_t i = 0; i < digest.size(); ++i)
            block[i] ^= digest[i];
        const Bytes half = CryptoProvider::digest(hash, {bytesOf(block)});
        stretched.insert(stretched.end(), half.begin(), half.end());
    }
    return stretched;
}

void applyRc4(const Bytes& key, Bytes& data) {
    arcfour_ctx context;
    arcfour_set_key(&context, key.size(), key.data());
    arcfour_crypt(&context, data.size(), data.data(), data.data());
}

// Nettle tells of weak keys; Windows uses them like any other.
template <class Context, auto SetKey, auto Chain, auto Block>
void applyCbc(const Bytes& key, Bytes& data) {
    Context context;
    SetKey(&context, key.data());
    std::uint8_t vector[DES_BLOCK_SIZE]{};
    const auto block = [](const void* state, std::size_t length, std::uint8_t* to, const std::uint8_t* from) {
        Block(static_cast<const Context*>(state), length, to, from);
    };
    Chain(&context, block, DES_BLOCK_SIZE, vector, data.size(), data.data(), data.data());
}

} // namespace

void CryptoProvider::Key::encrypt(Bytes& data) const {
    if (isStreamCipher()) {
        applyRc4(m_bytes, data);
        return;
    }
    const std::size_t padding = DES_BLOCK_SIZE - data.size() % DES_BLOCK_SIZE;
    data.insert(data.end(), padding, static_cast<unsigned char>(padding));
    if (m_cipher == Cipher::Des)
        applyCbc<des_ctx, des_set_key, cbc_encrypt, des_encrypt>(m_bytes, data);
    else
        applyCbc<des3_ctx, des3_set_key, cbc_encrypt, des3_encrypt>(m_bytes, data);
}

CryptoProvider::Code CryptoProvider::Key::decrypt(Bytes& data) const {
    if (isStreamCipher()) {
        applyRc4(m_bytes, data);
        return 0;
    }
    if (data.empty() || data.size() % DES_BLOCK_SIZE != 0)
        return BadData;
    if (m_cipher == Cipher::Des)
        applyCbc<des_ctx, des_set_key, cbc_decrypt, des_decrypt>(m_bytes, data);
    else
        applyCbc<des3_ctx, des3_set_key, cbc_decrypt, des3_decrypt>(m_bytes, data);

    const unsigned char padding = data.back();
    if (padding == 0 || padding > DES_BLOCK_SIZE ||
        std::count(data.end() - padding, data.end(), padding) != padding)
        return BadData;
    data.resize(data.size() - padding);
    return 0;
}

CryptoProvider::Code CryptoProvider::deriveKey(Hash hash, Cipher cipher, std::string_view keyInput,
                                               Key& key) const {
    if (m_strength == Strength::Base && (cipher == Cipher::Rc4With128Bits || cipher == Cipher::TripleDes))
        return BadAlgorithm;
    key.m_cipher = cipher;
    key.m_bytes = digest(hash, {keyInput});
    if (cipher == Cipher::TripleDes)
        key.m_bytes = stretch(hash, key.m_bytes);
    key.m_bytes.resize(KeySizes[static_cast<int>(cipher)]);
    return 0;
}

Bytes CryptoProvider::digest(Hash hash, std::initializer_list<std::string_view> parts) {
    const nettle_hash& algorithm = hash == Hash::Sha1 ? nettle_sha1 : nettle_md5;
    union {
        sha1_ctx sha1;
        md5_ctx md5;
    } context;
    algorithm.init(&context);
    for (const std::string_view part : parts)
        if (!part.empty())
            algorithm.update(&context, part.size(), reinterpret_cast<const std::uint8_t*>(part.data()));
    Bytes result(algorithm.digest_size);
    algorithm.digest(&context, result.size(), result.data());
    return result;
}

CryptoProvider::Code CryptoProvider::random(Bytes& bytes) {
    for (std::size_t filled = 0; filled < bytes.size();) {
        const ssize_t count = TEMP_FAILURE_RETRY(::getrandom(&bytes[filled], bytes.size() - filled, 0));
        if (count < 0)
            return static_cast<Code>(errno);
        filled += static_cast<std::size_t>(count);
    }
    return 0;
}

bool CryptoProvider::equalInConstantTime(std::string_view a, std::string_view b) {
    return a.size() == b.size() && memeql_sec(a.data(), b.data(), a.size()) != 0;
}

} // namespace Host

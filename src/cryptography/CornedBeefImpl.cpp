#include "cryptography/CornedBeefImpl.h"

#include "configuration/Configuration.h"
#include "cryptography/Secret.h"
#include "host/Unicode.h"
#include "platform/Encodings.h"
#include "platform/include/ProcessWide.h"

using Host::CryptoProvider;

namespace Cryptography {
namespace {

using Host::bytesOf;

// A narrow text is its own bytes; a wide one is UTF-16LE.
std::string_view bytesOf(std::string_view text) {
    return text;
}

struct Salt {
    std::string text;
    std::string material; // What goes into digests, keys and plaintexts.
};

Salt saltOf(const CryptoOptions& options, const ByteConverter::Bytes& bytes) {
    const std::string text = options.converter().encode(bytes);
    return {text, options.rawSalt ? std::string(bytesOf(bytes)) : text};
}

Salt makeSalt(const CryptoOptions& options) {
    ByteConverter::Bytes bytes(options.saltSize());
    if (const CryptoProvider::Code code = CryptoProvider::random(bytes))
        throwError("Failed creating cryptographic salt", code);
    return saltOf(options, bytes);
}

ByteConverter::Bytes decode(const CryptoOptions& options, std::string_view text) {
    return options.converter().decode(text);
}

ByteConverter::Bytes decode(const CryptoOptions& options, std::u16string_view text) {
    return options.converter().decodeW(text);
}

// A narrow salt text is used as it stands; a wide one is decoded and written anew.
template <class Char>
std::string saltMaterialIn(const CryptoOptions& options, const std::basic_string<Char>& text) {
    const std::basic_string<Char> saltText =
        text.substr(CryptoOptions::HeaderLength, CryptoOptions::SaltTextLength);
    if constexpr (std::is_same_v<Char, char>)
        if (!options.rawSalt)
            return saltText;
    return saltOf(options, decode(options, saltText)).material;
}

std::string digestText(const CryptoOptions& options, std::string_view salt, std::string_view data) {
    return options.converter().encode(CryptoProvider::digest(options.hash, {salt, data}));
}

template <class Char>
bool matches(const std::basic_string<Char>& hashText, const std::basic_string<Char>& text) {
    const std::optional<CryptoOptions> options = CryptoOptions::parseHashHeader(hashText);
    try {
        if (!options)
            return false;
        const std::string expected = digestText(*options, saltMaterialIn(*options, hashText), bytesOf(text));
        return CryptoProvider::equalInConstantTime(
            bytesOf(std::basic_string<Char>(expected.begin(), expected.end())),
            bytesOf(hashText.substr(CryptoOptions::HeaderLength + CryptoOptions::SaltTextLength)));
    } catch (const std::exception&) {
        return false;
    }
}

Ref<Secret> keyedBlowfish(std::string_view keyInput) {
    Ref<Secret> secret = Secret::getSecret(0);
    secret->initialise(keyInput.data(), keyInput.size());
    return secret;
}

} // namespace

CornedBeef& CornedBeef::theInstance() {
    static constinit ProcessWide<CornedBeefImpl> instance;
    return instance.get([] {
        int mode = 0;
        Configuration::instance()->findValue(u"CryptoMode", mode, 0);
        return CornedBeefImpl(mode);
    });
}

CornedBeefImpl::CornedBeefImpl(int mode)
    : m_provider((mode & 1) != 0 ? CryptoProvider::Strength::Enhanced : CryptoProvider::Strength::Base),
      m_options(CryptoOptions::fromMode(mode)) {}

std::u16string CornedBeefImpl::hash(const std::u16string& text) {
    return widenLatin1(hash(std::string(bytesOf(text))));
}

std::string CornedBeefImpl::hash(const std::string& text) {
    const Salt salt = makeSalt(m_options);
    return m_options.hashHeader() + salt.text + digestText(m_options, salt.material, text);
}

bool CornedBeefImpl::verify(const std::u16string& hashText, const std::u16string& text) {
    return matches(hashText, text);
}

bool CornedBeefImpl::verify(const std::string& hashText, const std::string& text) {
    return matches(hashText, text);
}

std::u16string CornedBeefImpl::encrypt(const std::u16string& text) {
    return widenLatin1(encrypt(std::string(bytesOf(text))));
}

std::string CornedBeefImpl::encrypt(const std::string& text) {
    const Salt salt = m_options.programKey && m_options.noPrefix ? Salt() : makeSalt(m_options);
    Bytes bytes(salt.material.begin(), m_options.noPrefix ? salt.material.begin() : salt.material.end());
    bytes.insert(bytes.end(), text.begin(), text.end());
    encryptBytes(m_options.programKey ? m_programKey.bytes() : salt.material, bytes);
    return m_options.cipherHeader() + (m_options.programKey ? "" : salt.text) + m_options.converter().encode(bytes);
}

template <class Char>
std::optional<std::string> CornedBeefImpl::plaintextOf(const std::basic_string<Char>& text) const {
    const std::optional<CryptoOptions> options = CryptoOptions::parseCipherHeader(text);
    try {
        if (!options)
            return std::nullopt;
        const std::string keyInput = options->programKey ? m_programKey.bytes() : saltMaterialIn(*options, text);
        Bytes bytes = decode(*options, std::basic_string_view<Char>(text).substr(options->cipherTextOffset()));
        if (!decryptBytes(*options, keyInput, bytes) || bytes.size() < options->prefixLength())
            return std::nullopt;
        return std::string(bytesOf(bytes).substr(options->prefixLength()));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::u16string CornedBeefImpl::decrypt(const std::u16string& text) {
    // Blowfish takes the zero half of a last unit for padding.
    const std::optional<std::string> plaintext = plaintextOf(text);
    return plaintext ? Host::unitsCompletingLast(*plaintext) : text;
}

std::string CornedBeefImpl::decrypt(const std::string& text) {
    return plaintextOf(text).value_or(text);
}

void CornedBeefImpl::encryptBytes(std::string_view keyInput, Bytes& bytes) const {
    if (m_options.cipher != CryptoOptions::BlowfishCipher) {
        deriveKey(m_options, keyInput).encrypt(bytes);
        return;
    }
    const Ref<Secret> secret = keyedBlowfish(keyInput);
    bytes.resize(secret->paddedSize(bytes.size()));
    secret->encrypt(bytes.data(), bytes.size());
}

bool CornedBeefImpl::decryptBytes(const CryptoOptions& options, std::string_view keyInput, Bytes& bytes) const {
    if (options.cipher != CryptoOptions::BlowfishCipher)
        return deriveKey(options, keyInput).decrypt(bytes) == 0;
    bytes.resize(keyedBlowfish(keyInput)->decrypt(bytes.data(), bytes.size()));
    return true;
}

CryptoProvider::Key CornedBeefImpl::deriveKey(const CryptoOptions& options, std::string_view keyInput) const {
    CryptoProvider::Key key;
    if (const CryptoProvider::Code code =
            m_provider.deriveKey(options.hash, static_cast<CryptoProvider::Cipher>(options.cipher), keyInput, key))
        throwError("Failed creating cryptographic key", code);
    return key;
}

} // namespace Cryptography

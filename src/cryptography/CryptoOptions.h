#pragma once

#include "cryptography/ByteConverter.h"
#include "host/CryptoProvider.h"
#include "platform/include/ErrorMsg.h"

#include <optional>

namespace Cryptography {

// How a hash text or a cipher text is made: as "CryptoMode" says, and as the text's four-digit header records.
struct CryptoOptions {
    static constexpr std::size_t HeaderLength = 4;
    static constexpr std::size_t SaltTextLength = 16;

    // The ciphers below this number are the provider's.
    static constexpr unsigned BlowfishCipher = 4;

    Host::CryptoProvider::Hash hash{};
    unsigned cipher = 0;
    bool base64 = false;
    bool rawSalt = false;    // The salt is used as its bytes, not as its text.
    bool noPrefix = false;   // The plaintext does not begin with the salt.
    bool programKey = false; // The key does not come from the salt, and the text carries none.

    // Throws std::runtime_error for an unknown algorithm.
    static CryptoOptions fromMode(int mode);

    // Nothing unless the text has a valid header and something after it and the salt that it carries. A text
    // under the program key carries no salt.
    template <class Char>
    static std::optional<CryptoOptions> parseHashHeader(const std::basic_string<Char>& text);
    template <class Char>
    static std::optional<CryptoOptions> parseCipherHeader(const std::basic_string<Char>& text);

    std::string hashHeader() const;
    std::string cipherHeader() const;

    const ByteConverter& converter() const { return ByteConverter::getConverter(base64 ? 1 : 0); }
    std::size_t saltSize() const { return base64 ? 12 : 8; }
    std::size_t prefixLength() const { return noPrefix ? 0 : rawSalt ? saltSize() : SaltTextLength; }
    std::size_t cipherTextOffset() const { return HeaderLength + (programKey ? 0 : SaltTextLength); }
};

// The service's messages end with the platform's code for the failure.
[[noreturn]] void throwError(const std::string& message, Host::CryptoProvider::Code code = 0,
                             SourceLine where = SourceLine());

} // namespace Cryptography

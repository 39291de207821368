#pragma once

#include "cryptography/CornedBeef.h"
#include "cryptography/CryptoOptions.h"
#include "cryptography/ProgramKey.h"

namespace Cryptography {

class CornedBeefImpl final : public CornedBeef {
public:
    explicit CornedBeefImpl(int mode);

    std::u16string hash(const std::u16string& text) override;
    std::string hash(const std::string& text) override;
    bool verify(const std::u16string& hashText, const std::u16string& text) override;
    bool verify(const std::string& hashText, const std::string& text) override;
    bool isHash(const std::u16string& text) override { return CryptoOptions::parseHashHeader(text).has_value(); }
    bool isHash(const std::string& text) override { return CryptoOptions::parseHashHeader(text).has_value(); }
    std::u16string encrypt(const std::u16string& text) override;
    std::string encrypt(const std::string& text) override;
    std::u16string decrypt(const std::u16string& text) override;
    std::string decrypt(const std::string& text) override;

private:
    using Bytes = ByteConverter::Bytes;

    template <class Char>
    std::optional<std::string> plaintextOf(const std::basic_string<Char>& text) const;

    void encryptBytes(std::string_view keyInput, Bytes& bytes) const;
    bool decryptBytes(const CryptoOptions& options, std::string_view keyInput, Bytes& bytes) const;
    Host::CryptoProvider::Key deriveKey(const CryptoOptions& options, std::string_view keyInput) const;

    Host::CryptoProvider m_provider;
    CryptoOptions m_options;
    ProgramKey m_programKey;
};

} // namespace Cryptography

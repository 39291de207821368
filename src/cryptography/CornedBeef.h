#pragma once

#include <string>

namespace Cryptography {

// Salted digests and cipher texts in the legacy formats of docs/formats/cipher-texts.md. What it writes follows the
// setting "CryptoMode"; what it reads says itself how it was made.
//
// A wide text enters as UTF-16LE, so a text must be decrypted or verified in the width in which it was given.
class CornedBeef {
public:
    virtual ~CornedBeef() = default;

    // Reads the settings and the key file once. When they are invalid it throws std::runtime_error, and the next
    // call reads them again.
    static CornedBeef& theInstance();

    virtual std::u16string hash(const std::u16string& text) = 0;
    virtual std::string hash(const std::string& text) = 0;

    virtual bool verify(const std::u16string& hashText, const std::u16string& text) = 0;
    virtual bool verify(const std::string& hashText, const std::string& text) = 0;

    virtual bool isHash(const std::u16string& text) = 0;
    virtual bool isHash(const std::string& text) = 0;

    // Throws std::runtime_error when the mode needs a key or a provider that it has not got.
    virtual std::u16string encrypt(const std::u16string& text) = 0;
    virtual std::string encrypt(const std::string& text) = 0;

    // What cannot be decrypted comes back unchanged, so a setting or a file may be either plain or encrypted.
    virtual std::u16string decrypt(const std::u16string& text) = 0;
    virtual std::string decrypt(const std::string& text) = 0;
};

} // namespace Cryptography

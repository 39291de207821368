#include "cryptography/CryptoOptions.h"

#include "platform/Numbers.h"

namespace Cryptography {
namespace {

using Hash = Host::CryptoProvider::Hash;

constexpr auto LastHash = static_cast<unsigned>(Hash::Md5);

// The last digit of a header. "CryptoMode" has the same flags in other bits.
enum HeaderFlag : unsigned { Base64 = 1, RawSalt = 2, NoPrefix = 4, ProgramKey = 8 };

// Upper-case letters are no digits here.
unsigned digitValue(int character) {
    return character >= 'A' && character <= 'F' ? 16 : hexDigitValue(character);
}

std::optional<CryptoOptions> fromDigits(unsigned hash, unsigned cipher, unsigned flags) {
    if (hash > LastHash || cipher > CryptoOptions::BlowfishCipher || flags > 0xF)
        return std::nullopt;
    return CryptoOptions{static_cast<Hash>(hash), cipher,
                         (flags & Base64) != 0,   (flags & RawSalt) != 0,
                         (flags & NoPrefix) != 0, (flags & ProgramKey) != 0};
}

unsigned flagsOf(const CryptoOptions& options) {
    return options.base64 * Base64 + options.rawSalt * RawSalt + options.noPrefix * NoPrefix +
           options.programKey * ProgramKey;
}

} // namespace

void throwError(const std::string& message, Host::CryptoProvider::Code code, SourceLine where) {
    throwRuntimeError(message + ' ' + toHex(code), where);
}

CryptoOptions CryptoOptions::fromMode(int mode) {
    const unsigned hash = (mode >> 8) & 0xF;
    const unsigned cipher = (mode >> 12) & 0xF;
    if (hash > LastHash)
        throwError("Invalid hash algorithm specified in CryptoMode");
    if (cipher > BlowfishCipher)
        throwError("Invalid encrypt algorithm specified in CryptoMode");
    const auto bit = [mode](int n) { return ((mode >> n) & 1) != 0; };
    return {.hash = static_cast<Hash>(hash),
            .cipher = cipher,
            .base64 = bit(1),
            .rawSalt = bit(2),
            .noPrefix = bit(4),
            .programKey = bit(3)};
}

template <class Char>
std::optional<CryptoOptions> CryptoOptions::parseHashHeader(const std::basic_string<Char>& text) {
    if (text.size() <= HeaderLength + SaltTextLength || text[0] != '1' || text[1] != '0')
        return std::nullopt;
    return fromDigits(digitValue(text[2]), 0, digitValue(text[3]));
}

template <class Char>
std::optional<CryptoOptions> CryptoOptions::parseCipherHeader(const std::basic_string<Char>& text) {
    if (text.size() <= HeaderLength || text[0] != '3')
        return std::nullopt;
    const std::optional<CryptoOptions> options =
        fromDigits(digitValue(text[1]), digitValue(text[2]), digitValue(text[3]));
    return options && text.size() > options->cipherTextOffset() ? options : std::nullopt;
}

template std::optional<CryptoOptions> CryptoOptions::parseHashHeader(const std::string&);
template std::optional<CryptoOptions> CryptoOptions::parseHashHeader(const std::u16string&);
template std::optional<CryptoOptions> CryptoOptions::parseCipherHeader(const std::string&);
template std::optional<CryptoOptions> CryptoOptions::parseCipherHeader(const std::u16string&);

std::string CryptoOptions::hashHeader() const {
    return {'1', '0', hexDigit(static_cast<unsigned>(hash)), hexDigit(flagsOf(*this) & (Base64 | RawSalt))};
}

std::string CryptoOptions::cipherHeader() const {
    return {'3', hexDigit(static_cast<unsigned>(hash)), hexDigit(cipher), hexDigit(flagsOf(*this))};
}

} // namespace Cryptography

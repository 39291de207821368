/*
 * Checks the byte converters, the Blowfish cipher and the service that encrypts, decrypts and
 * hashes texts. The first two are tested alone with known vectors. The service is tested through
 * settings: a test writes CryptoMode and CryptoFix, restarts, and takes the service made from
 * them. Its results begin with a header of four characters that records the algorithms and flags,
 * so a text can be read under a mode other than the one that wrote it. Two tables of fixtures hold
 * results from Windows that must still be understood.
 */
#include "cryptography/ByteConverter.h"
#include "cryptography/CornedBeef.h"
#include "cryptography/Secret.h"
#include "host/FileSystem.h"
#include "host/Unicode.h"
#include "platform/Encodings.h"
#include "platform/Numbers.h"
#include "platform/StringUtilities.h"
#include "support/Sandbox.h"

#include <numeric>

using namespace Cryptography;
using Bytes = ByteConverter::Bytes;

namespace {

// These are bits of CryptoMode. The hash algorithm stands in the digit at 0x100 and the cipher in
// the digit at 0x1000.
constexpr int Enhanced = 1;
constexpr int UsesProgramKey = 8;

class Crypto : public Sandbox {
protected:
    // Only the first line is the key, 14 characters long. The line end of Windows and the further
    // text show that both are ignored.
    Crypto() { write("key", "RavelinTestKey\r\nanything else\n"); }

    // The settings must be written before the restart, since the service takes them when it is
    // made.
    static CornedBeef& service(int mode, const std::u16string& fix = {}) {
        set(u"CryptoMode", mode);
        set(u"CryptoFix", fix);
        restart();
        return CornedBeef::theInstance();
    }

    // Gives one row for each line that is not a comment, split at tabs: a line of a, tab, b
    // becomes {a, b}. An empty field at the end of a line is lost, because the loop stops once the
    // line is used up.
    static std::vector<std::vector<std::string>> rowsOf(const std::string& name) {
        std::vector<std::vector<std::string>> rows;
        // The lines are views into this text, so it needs a name that keeps it alive through the
        // loop.
        const std::string content = fixture(name);
        for (std::string_view line : Host::textLines(content))
            if (!line.starts_with('#'))
                for (rows.emplace_back(); !line.empty();)
                    rows.back().emplace_back(takeUntil(line, '\t'));
        return rows;
    }
};

Bytes bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

} // namespace

TEST(ByteConverters, EncodeAsTheStandardsSay) {
    // Kind 1 is Base64, and 0, 2 and -1 all give hexadecimal in lower case. The suffix s keeps the
    // leading zero byte, which would otherwise end the text. FB FF splits into the six-bit values
    // 62, 63 and 60, hence +/8 and one = as padding.
    const std::tuple<int, std::string, std::string> cases[] = {{0, "\0\xAB\xFF"s, "00abff"},
                                                               {2, "\0\xAB\xFF"s, "00abff"},
                                                               {-1, "\xFB\xFF", "fbff"},
                                                               {1, "", ""},
                                                               {1, "f", "Zg=="},
                                                               {1, "fo", "Zm8="},
                                                               {1, "foobar", "Zm9vYmFy"},
                                                               {1, "\xFB\xFF", "+/8="}};
    for (const auto& [kind, data, text] : cases) {
        const ByteConverter& converter = ByteConverter::getConverter(kind);
        // A converter is shared: asking again gives the same object.
        EXPECT_EQ(&converter, &ByteConverter::getConverter(kind));
        EXPECT_EQ(converter.encodeW(bytesOf(data)), widenLatin1(text));
        EXPECT_EQ(converter.decodeW(widenLatin1(text)), bytesOf(data));
    }
}

TEST(ByteConverters, DecodeLenientlyButRefuseForeignCharacters) {
    const ByteConverter& hex = ByteConverter::getConverter(0);
    const ByteConverter& base64 = ByteConverter::getConverter(1);
    EXPECT_EQ(hex.decode("4A4b"), bytesOf("JK"));
    // Each of these still means f: padding may be missing, white space is skipped, and whatever
    // follows the first = is ignored. In the last one DA and BD are Z and = with the top bit set,
    // which narrow text may carry.
    for (const char* text : {"Zg", " Z\r\ng", "Zg=-!", "\xDAg\xBD"})
        EXPECT_EQ(base64.decode(text), bytesOf("f")) << text;

    EXPECT_FAILS(hex.decode("abc"), std::invalid_argument, "Invalid hex string length");
    // The low byte of 0x130 is the digit 0, so a decoder that cut wide characters down to bytes
    // would accept it. 0x141, whose low byte is A, tests the same for Base64.
    EXPECT_FAILS(hex.decodeW(u"0\x130"), std::invalid_argument, "Invalid hex string digit");
    // Five characters leave one over after a full group of four, and its six bits cannot make a
    // byte.
    EXPECT_FAILS(base64.decode("Zm9vY"), std::invalid_argument, "Invalid Base64 termination");
    for (const char16_t* text : {u"Z-", u"Z\x80", u"Z\x141"})
        EXPECT_FAILS(base64.decodeW(text), std::invalid_argument, "Invalid Base64 character");
}

TEST(Blowfish, GivesThePublishedTestVectors) {
    // Each row is key, plain text and cipher text. The last two rows use keys of 1 and 24 bytes.
    const std::tuple<const char*, const char*, const char*> vectors[] = {
        {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
        {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
        {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
        {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
        {"F0", "FEDCBA9876543210", "F9AD597C49DB005E"},
        {"F0E1D2C3B4A5968778695A4B3C2D1E0F0011223344556677", "FEDCBA9876543210", "05044B62FA52D080"}};
    const Ref<Secret> secret = Secret::getSecret(0);
    for (const auto& [key, plain, cipher] : vectors) {
        // The same object takes a new key each time, so nothing of the previous key may remain in
        // it.
        secret->initialise(bytesFromHex(key).data(), bytesFromHex(key).size());
        std::string block = bytesFromHex(plain);
        secret->encrypt(block.data(), block.size());
        EXPECT_EQ(block, bytesFromHex(cipher));
        secret->decrypt(block.data(), block.size());
        EXPECT_EQ(block, bytesFromHex(plain));
    }
}

TEST(Blowfish, UsesTheFirst72KeyBytesAndPadsToWholeBlocks) {
    const Ref<Secret> secret = Secret::getSecret(0);
    std::string key(73, '\0');
    // The bytes must differ from each other: Blowfish repeats a short key, so a run of equal bytes
    // would give the same result at any length.
    std::iota(key.begin(), key.end(), 'A');
    const auto encrypted = [&](std::string_view keyBytes) {
        secret->initialise(keyBytes.data(), keyBytes.size());
        std::string block = "8 bytes.";
        secret->encrypt(block.data(), block.size());
        return block;
    };
    // The key is mixed into 18 words of 4 bytes, which makes 72 bytes; the 73rd has no place to
    // go.
    EXPECT_EQ(encrypted(key), encrypted(std::string_view(key).substr(0, 72)));
    EXPECT_NE(encrypted(key), encrypted(std::string_view(key).substr(0, 71)));

    const std::pair<std::size_t, std::size_t> sizes[] = {{0, 0}, {1, 8}, {8, 8}, {9, 16}};
    for (const auto& [size, padded] : sizes)
        EXPECT_EQ(secret->paddedSize(size), padded) << size;
}

TEST(Blowfish, TakesWholeBlocksAndDropsAtMostSevenZeros) {
    const Ref<Secret> secret = Secret::getSecret(0);
    secret->initialise("k", 1);
    // Decryption takes trailing zeros for padding, but padding to blocks of 8 adds at most seven.
    // So of the 15 zeros here seven are dropped, and 16 - 7 = 9 bytes are left.
    std::string buffer = "a" + std::string(15, '\0');
    secret->encrypt(buffer.data(), 16);
    EXPECT_EQ(secret->decrypt(buffer.data(), 16), 9U);
    EXPECT_FAILS(secret->initialise("", 0), std::runtime_error, "Blowfish::initialise: invalid key size");
    // 12 and 7 are not multiples of the block size of 8. The caller has to pad first, with the
    // help of paddedSize.
    EXPECT_FAILS(secret->encrypt(buffer.data(), 12), std::runtime_error, "Blowfish::encrypt: invalid buffer size");
    EXPECT_FAILS(secret->decrypt(buffer.data(), 7), std::runtime_error, "Blowfish::decrypt: invalid buffer size");
}

TEST_F(Crypto, DecryptsWhatWindowsEncryptedAndWithoutASaltWritesTheSame) {
    const auto rows = rowsOf("cipher-texts.tsv");
    // The exact count guards against a fixture that is cut short or read wrongly, which would let
    // the loop pass without testing much.
    ASSERT_EQ(rows.size(), 40U);
    for (const std::vector<std::string>& row : rows) {
        const std::string plain = bytesFromHex(row[2]);
        const std::string& cipher = row[3];
        CornedBeef& crypto = service(Enhanced, widenLatin1(row[1]));
        // A row marked wide holds UTF-16 text, so its plain bytes are put together into units
        // before they are compared.
        if (row[0] == "wide")
            EXPECT_EQ(crypto.decrypt(widenLatin1(cipher)), Host::unitsOf(plain)) << cipher;
        else
            EXPECT_EQ(crypto.decrypt(cipher), plain) << cipher;

        // Only with both upper flags set does the same text always encrypt to the same result, so
        // only then can the output be compared. The mode is rebuilt from the header: 310d has hash
        // 1, cipher 0 and flags 1101 in binary, which gives 0x100 + 0x18 + 2, and with Enhanced
        // 0x11B.
        if (const unsigned flags = hexDigitValue(cipher[3]); flags >= 0xC) {
            const unsigned mode =
                hexDigitValue(cipher[2]) << 12 | hexDigitValue(cipher[1]) << 8 | 0x18 | (flags & 3) << 1;
            EXPECT_EQ(service(mode | Enhanced, widenLatin1(row[1])).encrypt(plain), cipher);
        }
    }
}

TEST_F(Crypto, VerifiesWhatWindowsHashed) {
    const auto rows = rowsOf("hash-texts.tsv");
    ASSERT_EQ(rows.size(), 16U);
    CornedBeef& crypto = service(0);
    for (const std::vector<std::string>& row : rows) {
        const auto verifies = [&](const std::string& hash, const std::string& plain) {
            return row[0] == "wide" ? crypto.verify(widenLatin1(hash), Host::unitsOf(plain))
                                    : crypto.verify(hash, plain);
        };
        EXPECT_TRUE(verifies(row[2], bytesFromHex(row[1]))) << row[2];
        // Two characters are added, not one, so that the bytes still make a whole UTF-16 unit in a
        // wide row.
        EXPECT_FALSE(verifies(row[2], bytesFromHex(row[1]) + "xx"));
        EXPECT_FALSE(verifies(row[2].substr(0, row[2].size() - 1), bytesFromHex(row[1])));
        // Position 5 lies behind the header of four characters, so the text still looks like a
        // hash but its content cannot be decoded.
        EXPECT_FALSE(verifies(std::string(row[2]).replace(5, 1, "!"), bytesFromHex(row[1])));
    }
    // isHash judges the form alone: seventeen marks that no decoder would take still pass. A text
    // of 20 characters is refused, and so is one that names hash algorithm 2.
    EXPECT_TRUE(crypto.isHash("101f" + std::string(17, '!')));
    EXPECT_FALSE(crypto.isHash("1000" + std::string(16, '0')) || crypto.isHash(u"1020" + std::u16string(56, u'0')));
}

TEST_F(Crypto, EveryModeRecordsItselfInTheHeaderAndReadsBack) {
    // One number runs through the pairs of two hashes and five ciphers: 7 stands for hash 1 and
    // cipher 3.
    for (unsigned algorithms = 0; algorithms < 10; ++algorithms) {
        for (unsigned flags = 0; flags < 16; ++flags) {
            const unsigned hash = algorithms % 2;
            const unsigned cipher = algorithms / 2;
            // The flags of the header are spread over other bits of the mode: 4 moves to 16, 8
            // stays, and the lower two move up by one. Flags of 13 therefore become 16 + 8 + 2,
            // and Enhanced adds 1.
            CornedBeef& crypto =
                service(cipher << 12 | hash << 8 | (flags & 4) << 2 | (flags & 8) | (flags & 3) << 1 | Enhanced);
            const std::u16string encrypted = crypto.encrypt(u"pass€word"s);
            const std::string hashed = crypto.hash("text"s);
            EXPECT_THAT(narrowLatin1(encrypted), StartsWith('3' + toHex(hash) + toHex(cipher) + toHex(flags)));
            // A hash keeps only the lower two flags.
            EXPECT_THAT(hashed, StartsWith("10" + toHex(hash) + toHex(flags & 3)));
            EXPECT_EQ(crypto.decrypt(encrypted), u"pass€word");
            EXPECT_TRUE(crypto.verify(hashed, "text") && crypto.verify(crypto.hash(u"€"s), u"€"));
            // Two encryptions of one text agree only if both upper flags are set; either of them
            // alone is not enough.
            EXPECT_EQ(encrypted == crypto.encrypt(u"pass€word"s), flags >= 0xC);
        }
    }
}

TEST_F(Crypto, WhatCannotBeDecryptedComesBackUnchanged) {
    CornedBeef& crypto = service(0);
    const std::string salt(16, '0');
    // Some of these break off within the header, others have a bad or incomplete part behind it.
    // No exception tells the caller, who gets the input back and can see a failure only by that.
    for (const std::string& text :
         {"abc"s, "3"s, "3000" + salt, "300C00"s, "3050" + salt + "00", "300cabc"s, "300d!!!!"s,
          "3000" + salt + "00", "301c00112233445566"s, "301c0011223344556677"s, "301d="s, "304c00"s, "302c00"s})
        EXPECT_EQ(crypto.decrypt(text), text);
}

TEST_F(Crypto, AModeThatCannotWorkIsAnError) {
    // Hash algorithms end at 1 and ciphers at 4, so 2 and 5 are refused as soon as the service is
    // made. Cipher 3 is accepted there and fails only when a key is needed, because Enhanced is
    // not set.
    EXPECT_FAILS(service(0x200), std::runtime_error, "Invalid hash algorithm specified in CryptoMode 0");
    EXPECT_FAILS(service(0x5000), std::runtime_error, "Invalid encrypt algorithm specified in CryptoMode 0");
    EXPECT_FAILS(service(0x3000).encrypt("x"s), std::runtime_error, "Failed creating cryptographic key 80090008");
}

TEST_F(Crypto, TheKeyFileIsNeededOnlyForTheProgramKey) {
    const std::string encrypted = service(UsesProgramKey).encrypt("secret"s);
    ASSERT_EQ(::unlink(path("key").c_str()), 0);
    // Mode 0 starts and works without the file, but it cannot read what was encrypted with the
    // program key and returns that unchanged.
    CornedBeef& keyless = service(0);
    EXPECT_EQ(keyless.decrypt(keyless.encrypt("x"s)), "x");
    EXPECT_EQ(keyless.decrypt(encrypted), encrypted);
    EXPECT_FAILS(service(UsesProgramKey).encrypt("x"s), std::runtime_error,
                 EndsWith("there is no key file " + path("key")));

    // An absent file is tolerated until its key is needed, but one that exists must be well formed
    // even in mode 0. The second line has 13 characters, and the third reaches 14 only with an =,
    // which does not count.
    for (const char* malformed : {"", "RavelinTestKe\n", "RavelinTestKe=\n"}) {
        write("key", malformed);
        EXPECT_FAILS(service(0), std::runtime_error,
                     "The key file " + path("key") + " must begin with a line of 14 Base64 characters");
    }
}

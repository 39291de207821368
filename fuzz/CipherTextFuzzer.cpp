/*
 * Puts each input, as bytes and as widened text, through decryption and verification, then
 * requires that its hash verifies it and that decrypting its encryption gives it back.
 */
#include "Harness.h"

#include "cryptography/CornedBeef.h"
#include "host/Ansi.h"

namespace {

// None of these may throw.
template <class Text>
void examine(const Text& text) {
    Cryptography::CornedBeef& crypto = Cryptography::CornedBeef::theInstance();
    crypto.decrypt(text);
    crypto.verify(text, text);
    const Text hash = crypto.hash(text);
    require(crypto.isHash(hash) && crypto.verify(hash, text));
    require(crypto.decrypt(crypto.encrypt(text)) == text);
}

} // namespace

void fuzz(std::string_view input) {
    configure("\"CryptoMode\"=dword:3003\n");
    examine(std::string(input));
    examine(Host::widenAnsi(input));
}

#pragma once

#include "platform/include/Ref.h"

#include <cstddef>

namespace Cryptography {

// A block cipher that works in place. An empty key, and a buffer that is not of a padded size, throw
// std::runtime_error.
class Secret {
public:
    virtual ~Secret() = default;

    // The Blowfish cipher that the process shares, whatever the kind. It must be keyed before each use.
    static Ref<Secret> getSecret(int kind);

    virtual void initialise(const void* key, std::size_t length) = 0;
    virtual std::size_t paddedSize(std::size_t n) const = 0;
    virtual void encrypt(void* buffer, std::size_t length) const = 0;

    // Returns the length without the zero bytes at the end that may be padding.
    virtual std::size_t decrypt(void* buffer, std::size_t length) const = 0;
};

} // namespace Cryptography

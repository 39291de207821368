#pragma once

#include "host/Path.h"

#include <string>

namespace Cryptography {

// The deployment's own key: the text in the key file, changed by the setting "CryptoFix". No message ever shows it.
class ProgramKey {
public:
    // A missing file is no error yet, since most modes need none. One that is unreadable or malformed throws
    // std::runtime_error.
    ProgramKey();

    // Throws std::runtime_error when there was no file.
    const std::string& bytes() const;

private:
    Host::Path m_file;
    std::string m_bytes;
};

} // namespace Cryptography

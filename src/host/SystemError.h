#pragma once

#include <cerrno>
#include <system_error>

namespace Host {

// The failure of the system call just made. Every host call that fails through `errno` reports it by this.
inline std::error_code lastError() {
    return {errno, std::generic_category()};
}

} // namespace Host

#pragma once

#include <ctime>

namespace Host {

// The present moment in the local time zone.
inline std::tm localTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    return local;
}

} // namespace Host

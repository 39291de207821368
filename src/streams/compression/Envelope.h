#pragma once

#include <cstddef>
#include <string_view>

// The header in front of a zlib stream: the magic, then the length of the whole envelope in hexadecimal.
namespace Envelope {

inline constexpr std::string_view Magic = "ZipAug00";
inline constexpr std::size_t LengthDigits = 8;
inline constexpr std::size_t HeaderSize = Magic.size() + LengthDigits;

} // namespace Envelope

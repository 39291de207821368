#pragma once

#include <cstdint>
#include <string_view>

// The header of a fast meta-stream; docs/formats/fast-meta-stream.md has the whole format.
namespace MetaStream {

// What every stream begins with, whatever its form.
inline constexpr std::string_view STREAM_IDENTIFIER = "200";

inline constexpr std::string_view BinaryMagic = "2000";
inline constexpr std::string_view TextMagic = "2001";

inline constexpr std::string_view WithRefTag = "0000";
inline constexpr std::string_view NoRefTag = "0001";
inline constexpr std::string_view RefAsNeedTag = "0002";

inline constexpr std::uint32_t LengthOffset = 4;
inline constexpr std::uint32_t TagOffset = 12;
inline constexpr std::uint32_t BodyOffset = 16;
inline constexpr std::uint32_t LengthDigits = TagOffset - LengthOffset;

} // namespace MetaStream

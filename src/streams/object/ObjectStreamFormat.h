#pragma once

#include <cstddef>
#include <cstdint>

// What the writers and readers of object streams agree on; docs/formats/object-streams.md has the formats.
namespace ObjectStreams {

inline constexpr char16_t VersionField[] = u"StreamVersion";

// The longest tag, name or id that a reader of the text stream takes.
inline constexpr std::size_t MaxFieldLength = 511;

// Not 65535. Readers in use stop here, so writers must too.
inline constexpr std::uint32_t MaxCollectionSize = 65355;

// Attributes that describe an object's class start with this.
inline constexpr char16_t ClassPrefix[] = u"###";
inline constexpr char16_t ClassNameAttribute[] = u"###classname";

enum MetaRecordType { eAttribute, eStructure, ePair, eCollection, eData, eScalar };

} // namespace ObjectStreams

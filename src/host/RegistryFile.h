#pragma once

#include "host/RegistryKey.h"

#include <cstddef>
#include <string>
#include <string_view>

// The text of a registry export; docs/formats/registry.md has the grammar. The file stands for a nameless key whose
// sub keys are the root keys, and whose comments are those that end the file.
namespace Host {

inline constexpr std::u16string_view RegistryFileHeader = u"Windows Registry Editor Version 5.00";

// Fills an empty `root`. Returns 0, or the number of the first line that cannot be understood.
[[nodiscard]] std::size_t parseRegistryFile(std::string_view bytes, RegistryKey& root);

std::string formatRegistryFile(const RegistryKey& root);

} // namespace Host

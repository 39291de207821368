#pragma once

#include <string>

// Paths are ANSI text, in which `\` and `/` both separate.
namespace PathUtilities {

// The directory part without its last separator; empty when there is none, or when it is the root.
std::string getDirectory(const std::string& path);

// Makes the directory and every missing parent. Throws std::runtime_error, naming the one that cannot be made and
// the reason.
void createDirectory(const std::string& path);

} // namespace PathUtilities

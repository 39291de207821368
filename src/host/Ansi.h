#pragma once

#include <optional>
#include <string>
#include <string_view>

// The ANSI code page: Windows-1252, with its five unassigned bytes standing for the code points of the same
// number, so that every byte string survives the trip to wide text and back.
namespace Host {

char16_t widenAnsi(char byte);
std::u16string widenAnsi(std::string_view text);

// Nothing when the code page lacks a character.
std::optional<char> narrowAnsi(char16_t unit);
std::optional<std::string> narrowAnsi(std::u16string_view text);

// With a question mark for each character that the code page lacks.
std::string narrowAnsiOrMark(std::u16string_view text);

} // namespace Host

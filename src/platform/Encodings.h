#pragma once

#include <string>
#include <string_view>

// The conversions behind the default and the "UTF8" converter, as plain functions so that the layers below the
// converters can use them too. Every result ends at the first NUL of the input.

// ISO 8859-1. Narrowing a character above U+00FF throws std::range_error.
std::string narrowLatin1(std::u16string_view text);
std::u16string widenLatin1(std::string_view text);

std::string encodeUtf8(std::u16string_view text);

// A four-byte form above U+10FFFF becomes U+FFFD. Throws std::runtime_error for a bad lead byte or an overlong
// form, and std::logic_error for a bad or missing continuation byte.
std::u16string decodeUtf8(std::string_view bytes);

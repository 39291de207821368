#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace Host {

// The kinds of value that the library reads. A file may hold any other number.
enum class RegistryType : std::uint32_t { Text = 1, Binary = 3, Dword = 4 };

struct RegistryData {
    RegistryType type{};
    std::string bytes;

    static RegistryData text(std::u16string_view text);
    static RegistryData dword(std::uint32_t value);
};

struct RegistryValue {
    std::u16string name;
    RegistryData data;
    std::u16string comments;
};

// A key with all that lies below it. Names ignore case and keep their first spelling. In a path, backslashes
// separate the names and empty names are passed over.
struct RegistryKey {
    // As on Windows. It also bounds the recursion of everything that walks keys.
    static constexpr std::size_t MaxDepth = 512;

    std::u16string name;
    std::u16string comments;
    std::map<std::u16string, RegistryValue> values;
    std::map<std::u16string, RegistryKey> subKeys;

    // Null when there is no such key.
    RegistryKey* find(std::u16string_view path);

    // Makes every missing key on the way. Null when the path is too deep.
    RegistryKey* create(std::u16string_view path);

    // Removes a key that exists, with all below it.
    void remove(std::u16string_view path);

    RegistryValue& set(std::u16string_view valueName, RegistryData data);
};

} // namespace Host

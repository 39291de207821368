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

    // The number that up to four bytes hold, whatever the type; missing high bytes count as zero.
    std::uint32_t asDword() const;

    // The UTF-16 text up to its first NUL, whatever the type. A last unit that lacks its high half gets a zero one.
    std::u16string asText() const;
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

    // Null when the key holds no value of that name.
    const RegistryValue* findValue(std::u16string_view valueName) const;

    // Makes every missing key on the way. Null when the path is too deep.
    RegistryKey* create(std::u16string_view path);

    // Removes a key that exists, with all below it.
    void remove(std::u16string_view path);

    RegistryValue& set(std::u16string_view valueName, RegistryData data);

    // False when the key holds no value of that name.
    bool removeValue(std::u16string_view valueName);
};

} // namespace Host

#include "host/RegistryKey.h"

#include "host/Unicode.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Host {
namespace {

std::vector<std::u16string_view> namesOf(std::u16string_view path) {
    std::vector<std::u16string_view> names;
    for (std::size_t start = 0; (start = path.find_first_not_of(u'\\', start)) != path.npos;) {
        names.push_back(path.substr(start, path.find(u'\\', start) - start));
        start += names.back().size();
    }
    return names;
}

} // namespace

RegistryData RegistryData::text(std::u16string_view text) {
    return {RegistryType::Text, std::string(bytesOf(text)).append(sizeof(char16_t), '\0')};
}

RegistryData RegistryData::dword(std::uint32_t value) {
    return {RegistryType::Dword, std::string(reinterpret_cast<const char*>(&value), sizeof value)};
}

std::uint32_t RegistryData::asDword() const {
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data(), std::min(bytes.size(), sizeof value));
    return value;
}

std::u16string RegistryData::asText() const {
    std::u16string text = unitsCompletingLast(bytes);
    text.resize(std::min(text.find(u'\0'), text.size()));
    return text;
}

RegistryKey* RegistryKey::find(std::u16string_view path) {
    RegistryKey* key = this;
    for (const std::u16string_view step : namesOf(path)) {
        const auto found = key->subKeys.find(foldCase(step));
        if (found == key->subKeys.end())
            return nullptr;
        key = &found->second;
    }
    return key;
}

const RegistryValue* RegistryKey::findValue(std::u16string_view valueName) const {
    const auto found = values.find(foldCase(valueName));
    return found == values.end() ? nullptr : &found->second;
}

RegistryKey* RegistryKey::create(std::u16string_view path) {
    const std::vector<std::u16string_view> names = namesOf(path);
    if (names.size() > MaxDepth)
        return nullptr;
    RegistryKey* key = this;
    for (const std::u16string_view step : names) {
        key = &key->subKeys[foldCase(step)];
        if (key->name.empty())
            key->name = step;
    }
    return key;
}

void RegistryKey::remove(std::u16string_view path) {
    const std::u16string_view last = namesOf(path).back();
    find({path.data(), last.data()})->subKeys.erase(foldCase(last));
}

RegistryValue& RegistryKey::set(std::u16string_view valueName, RegistryData data) {
    const auto [entry, isNew] = values.try_emplace(foldCase(valueName));
    if (isNew)
        entry->second.name = valueName;
    entry->second.data = std::move(data);
    return entry->second;
}

bool RegistryKey::removeValue(std::u16string_view valueName) {
    return values.erase(foldCase(valueName)) != 0;
}

} // namespace Host

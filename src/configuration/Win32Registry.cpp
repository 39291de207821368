#include "configuration/Win32Registry.h"

#include "platform/Encodings.h"
#include "platform/include/ProcessWide.h"

namespace {

constexpr std::size_t MaxNarrowBytes = 512;
constexpr std::size_t MaxWideBytes = 1024;

// The reason that the store gives follows the text that callers know, laid out as in the query failure.
std::string withReason(const std::string& text, const Host::RegistryStatus& status) {
    return status.text.empty() ? text : text + "\n\nError message: " + status.text;
}

void check(const Host::RegistryStatus& status, const std::string& function, SourceLine where = SourceLine()) {
    if (status.failed())
        throwRuntimeError(withReason("Error calling " + function + "()", status), where);
}

} // namespace

Ref<Registry> Registry::instance() {
    return sharedInstance<Win32Registry>();
}

std::u16string Win32Registry::path() {
    return m_baseKey.empty() || m_subKey.empty() ? m_baseKey : m_baseKey + u'\\' + m_subKey;
}

bool Win32Registry::keyExists() {
    const Host::RegistryKey* key = nullptr;
    return !m_store.open(path(), key).failed();
}

std::uint32_t Win32Registry::subKeyCount() {
    return static_cast<std::uint32_t>(openKey().subKeys.size());
}

void Win32Registry::createKey() {
    if (!keyExists())
        check(m_store.createKey(path()), "RegCreateKeyEx");
}

void Win32Registry::deleteKey() {
    check(m_store.deleteKey(path(), Host::RegistryStore::SubKeys::Refuse), "RegDeleteKey");
}

void Win32Registry::deleteKeyTree() {
    openKey();
    check(m_store.deleteKey(path(), Host::RegistryStore::SubKeys::Delete), "RegDeleteKey");
}

bool Win32Registry::getValue(const std::u16string& name, std::string& value) {
    const Host::RegistryData* data = readValue(name, Host::RegistryType::Binary, MaxNarrowBytes);
    if (data)
        value = data->bytes;
    return data != nullptr;
}

bool Win32Registry::getValue(const std::u16string& name, std::u16string& value) {
    const Host::RegistryData* data = readValue(name, Host::RegistryType::Text, MaxWideBytes);
    if (data)
        value = data->asText();
    return data != nullptr;
}

bool Win32Registry::getValue(const std::u16string& name, bool& value) {
    int number = 0;
    const bool found = getValue(name, number);
    if (found)
        value = number != 0;
    return found;
}

bool Win32Registry::getValue(const std::u16string& name, int& value) {
    const Host::RegistryData* data = readValue(name, Host::RegistryType::Dword, sizeof value);
    if (data)
        value = static_cast<int>(data->asDword());
    return data != nullptr;
}

void Win32Registry::setValue(const std::u16string& name, const std::string& value) {
    writeValue(name, {Host::RegistryType::Binary, value});
}

void Win32Registry::setValue(const std::u16string& name, const std::u16string& value) {
    writeValue(name, Host::RegistryData::text(value));
}

void Win32Registry::setValue(const std::u16string& name, bool value) {
    setValue(name, value ? 1 : 0);
}

void Win32Registry::setValue(const std::u16string& name, int value) {
    writeValue(name, Host::RegistryData::dword(static_cast<std::uint32_t>(value)));
}

void Win32Registry::deleteValue(const std::u16string& name) {
    openKey();
    if (const Host::RegistryStatus status = m_store.deleteValue(path(), name); status.failed())
        throwRuntimeError(withReason(
            "Error calling RegDeleteKeyValue(" + narrowLatin1(path()) + ", " + narrowLatin1(name) + ")", status));
}

const Host::RegistryKey& Win32Registry::openKey() {
    const Host::RegistryKey* key = nullptr;
    check(m_store.open(path(), key), "RegOpenKeyEx");
    return *key;
}

const Host::RegistryData* Win32Registry::readValue(const std::u16string& name, Host::RegistryType type,
                                                   std::size_t maxBytes) {
    const Host::RegistryKey* key = nullptr;
    if (const Host::RegistryStatus status = m_store.open(path(), key); status.failed()) {
        const std::string text = "Failure whilst attempting to query registry value '" + narrowLatin1(path()) +
                                 "'\n\nError message: " + status.text;
        // Only a key that is not there is the key's fault; anything else keeps the whole file from being read.
        if (status.code != Host::RegistryStatus::NotFound)
            throwTyped<Registry::Unreadable>("runtime_error", text);
        throwRuntimeError(text);
    }

    const Host::RegistryValue* value = key->findValue(name);
    if (!value || value->data.type != type || value->data.bytes.size() > maxBytes)
        return nullptr;
    return &value->data;
}

void Win32Registry::writeValue(const std::u16string& name, const Host::RegistryData& data) {
    openKey();
    check(m_store.setValue(path(), name, data), "RegSetValueEx");
}

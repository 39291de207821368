#pragma once

#include "configuration/Registry.h"
#include "host/RegistryStore.h"

// The registry of the host. Its messages name the Windows functions, because callers know them by that.
class Win32Registry final : public Registry {
public:
    void setBaseKey(const std::u16string& baseKey) override { m_baseKey = baseKey; }
    void setSubKey(const std::u16string& subKey) override { m_subKey = subKey; }
    std::u16string baseKey() override { return m_baseKey; }
    std::u16string subKey() override { return m_subKey; }
    std::u16string path() override;

    bool keyExists() override;
    std::uint32_t subKeyCount() override;
    void createKey() override;
    void deleteKey() override;
    void deleteKeyTree() override;

    bool getValue(const std::u16string& name, std::string& value) override;
    bool getValue(const std::u16string& name, std::u16string& value) override;
    bool getValue(const std::u16string& name, bool& value) override;
    bool getValue(const std::u16string& name, int& value) override;

    void setValue(const std::u16string& name, const std::string& value) override;
    void setValue(const std::u16string& name, const std::u16string& value) override;
    void setValue(const std::u16string& name, bool value) override;
    void setValue(const std::u16string& name, int value) override;

    void deleteValue(const std::u16string& name) override;

private:
    const Host::RegistryKey& openKey();
    // Null for a value that is absent, of another type or longer than `maxBytes`.
    const Host::RegistryData* readValue(const std::u16string& name, Host::RegistryType type, std::size_t maxBytes);
    void writeValue(const std::u16string& name, const Host::RegistryData& data);

    Host::RegistryStore m_store;
    std::u16string m_baseKey;
    std::u16string m_subKey;
};

#pragma once

#include "configuration/Configuration.h"
#include "configuration/Registry.h"

#include <optional>

class ConfigurationImpl final : public Configuration {
public:
    ConfigurationImpl();

    bool findValue(Name keyPath, Name name, std::u16string& value, const std::u16string& defaultValue) override;
    bool findValue(Name keyPath, Name name, std::string& value, const std::string& defaultValue) override;
    bool findValue(Name keyPath, Name name, bool& value, bool defaultValue) override;
    bool findValue(Name keyPath, Name name, int& value, int defaultValue) override;

    void mustFindValue(Name keyPath, Name name, std::u16string& value) override;
    void mustFindValue(Name keyPath, Name name, std::string& value) override;
    void mustFindValue(Name keyPath, Name name, bool& value) override;
    void mustFindValue(Name keyPath, Name name, int& value) override;

    bool setValue(Name keyPath, Name name, const std::u16string& value) override;
    bool setValue(Name keyPath, Name name, const std::string& value) override;
    bool setValue(Name keyPath, Name name, bool value) override;
    bool setValue(Name keyPath, Name name, int value) override;

    void deleteValue(Name keyPath, Name name) override;

    std::u16string baseKey() override { return m_registry->baseKey(); }

private:
    template <class T>
    bool find(Name keyPath, Name name, T& value, const T& defaultValue);
    template <class T>
    void mustFind(Name keyPath, Name name, T& value);
    template <class T>
    bool set(Name keyPath, Name name, const T& value);

    void expandSystemPath(std::u16string& value);

    Ref<Registry> m_registry;
    std::optional<std::u16string> m_systemPath; // Read at the first expansion and kept.
};

#pragma once

#include "platform/include/Ref.h"

#include <string>

// The settings below the library's registry key; docs/settings.md lists them. `keyPath` names a sub key, and the
// forms without it use the key itself. Stored wide text that begins with "$path$" has that prefix replaced by the
// setting "SystemPath" and a backslash.
class Configuration {
public:
    using Name = const std::u16string&;

    virtual ~Configuration() = default;

    static Ref<Configuration> instance();

    // False, with `value` set to the default, when the setting, or its key, is missing or cannot be read as this
    // kind. A registry file that cannot be read or understood throws Registry::Unreadable.
    virtual bool findValue(Name keyPath, Name name, std::u16string& value, const std::u16string& defaultValue) = 0;
    virtual bool findValue(Name keyPath, Name name, std::string& value, const std::string& defaultValue) = 0;
    virtual bool findValue(Name keyPath, Name name, bool& value, bool defaultValue) = 0;
    virtual bool findValue(Name keyPath, Name name, int& value, int defaultValue) = 0;

    // Throws std::runtime_error when the setting cannot be read.
    virtual void mustFindValue(Name keyPath, Name name, std::u16string& value) = 0;
    virtual void mustFindValue(Name keyPath, Name name, std::string& value) = 0;
    virtual void mustFindValue(Name keyPath, Name name, bool& value) = 0;
    virtual void mustFindValue(Name keyPath, Name name, int& value) = 0;

    // Throws std::runtime_error when a missing key cannot be made, as when the registry file cannot be read or
    // understood, and returns false when the write fails.
    virtual bool setValue(Name keyPath, Name name, const std::u16string& value) = 0;
    virtual bool setValue(Name keyPath, Name name, const std::string& value) = 0;
    virtual bool setValue(Name keyPath, Name name, bool value) = 0;
    virtual bool setValue(Name keyPath, Name name, int value) = 0;

    // A string literal would be stored as a flag.
    bool setValue(Name keyPath, Name name, const void* value) = delete;

    // Throws std::runtime_error when there is no such setting.
    virtual void deleteValue(Name keyPath, Name name) = 0;

    virtual std::u16string baseKey() = 0;

    template <class T>
    bool findValue(Name name, T& value, const std::type_identity_t<T>& defaultValue) {
        return findValue({}, name, value, defaultValue);
    }

    template <class T>
    void mustFindValue(Name name, T& value) {
        mustFindValue({}, name, value);
    }

    template <class T>
    bool setValue(Name name, const T& value) {
        return setValue({}, name, value);
    }

    void deleteValue(Name name) { deleteValue({}, name); }
};

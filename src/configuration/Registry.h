#pragma once

#include "platform/include/Ref.h"

#include <cstdint>
#include <stdexcept>
#include <string>

// Addresses one key below HKEY_LOCAL_MACHINE at a time: the base key, or a sub key below it. Failures throw
// std::runtime_error and leave the current key as it was.
class Registry {
public:
    // What getValue throws when the registry as a whole cannot be read or understood, as against a key that is
    // not there: a default must not stand in for a setting that the file may hold.
    class Unreadable : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    virtual ~Registry() = default;

    static Ref<Registry> instance();

    virtual void setBaseKey(const std::u16string& baseKey) = 0;
    virtual void setSubKey(const std::u16string& subKey) = 0;
    virtual std::u16string baseKey() = 0;
    virtual std::u16string subKey() = 0;
    virtual std::u16string path() = 0;

    virtual bool keyExists() = 0;
    virtual std::uint32_t subKeyCount() = 0;
    virtual void createKey() = 0;

    // Refuses a key that has sub keys.
    virtual void deleteKey() = 0;
    virtual void deleteKeyTree() = 0;

    // False, with `value` untouched, when the value is missing, of another kind or too large: above 512 bytes of
    // narrow text or 511 characters of wide text. A key that cannot be opened throws, as Unreadable when the
    // fault is the registry's and not the key's.
    virtual bool getValue(const std::u16string& name, std::string& value) = 0;
    virtual bool getValue(const std::u16string& name, std::u16string& value) = 0;
    virtual bool getValue(const std::u16string& name, bool& value) = 0;
    virtual bool getValue(const std::u16string& name, int& value) = 0;

    // The key must exist.
    virtual void setValue(const std::u16string& name, const std::string& value) = 0;
    virtual void setValue(const std::u16string& name, const std::u16string& value) = 0;
    virtual void setValue(const std::u16string& name, bool value) = 0;
    virtual void setValue(const std::u16string& name, int value) = 0;

    // A string literal would be stored as a flag.
    void setValue(const std::u16string& name, const void* value) = delete;

    virtual void deleteValue(const std::u16string& name) = 0;
};

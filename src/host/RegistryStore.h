#pragma once

#include "host/Path.h"
#include "host/RegistryKey.h"

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace Host {

class Descriptor;

// The outcome of a registry operation, under the numbers that Windows uses.
struct [[nodiscard]] RegistryStatus {
    enum Code { Success = 0, NotFound = 2, AccessDenied = 5, BadPath = 161, Damaged = 1009, IoFailed = 1016 };

    Code code = Success;
    std::string text; // What the system has to say about a failure, with its line end.

    bool failed() const { return code != Success; }
};

// The registry, kept in one file. Paths start below HKEY_LOCAL_MACHINE.
//
// Every call sees what other processes have written. A change is made under a lock, is all or nothing, and is on
// disk when the call returns. A file that cannot be understood fails every call and is never overwritten.
class RegistryStore {
public:
    // $RAVELIN_REGISTRY, else /etc/ravelin/registry.reg.
    RegistryStore();
    explicit RegistryStore(Path file);

    // `key` stays valid until the next call.
    RegistryStatus open(std::u16string_view path, const RegistryKey*& key);

    RegistryStatus createKey(std::u16string_view path);
    RegistryStatus setValue(std::u16string_view path, std::u16string_view name, const RegistryData& data);
    RegistryStatus deleteValue(std::u16string_view path, std::u16string_view name);

    enum class SubKeys { Refuse, Delete };
    RegistryStatus deleteKey(std::u16string_view path, SubKeys subKeys);

private:
    using Stamp = std::array<std::int64_t, 5>;

    RegistryStatus refresh();
    RegistryStatus change(const std::function<RegistryStatus::Code(RegistryKey& root)>& edit);
    // The lock file that stands at `name` beside `file`, opened and locked by `deadline`.
    RegistryStatus takeLock(const Path& file, const std::string& name,
                            std::chrono::steady_clock::time_point deadline, std::optional<Descriptor>& lock) const;
    RegistryStatus ioFailure(const std::error_code& error) const;
    RegistryStatus failure(RegistryStatus::Code code, const std::string& reason) const;

    Path m_file;
    std::optional<Stamp> m_trustedStamp;
    std::string m_bytes;
    RegistryKey m_root;
    std::size_t m_damagedLine = 0;
};

} // namespace Host

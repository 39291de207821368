#include "host/RegistryStore.h"

#include "host/Descriptor.h"
#include "host/FileSystem.h"
#include "host/RegistryFile.h"
#include "host/SystemError.h"

#include <ctime>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

namespace Host {
namespace {

constexpr std::u16string_view Machine = u"HKEY_LOCAL_MACHINE\\";

// File times advance in steps, so a file changed this recently can change again without its stamp showing it.
constexpr std::time_t SettlingSeconds = 2;

std::u16string below(std::u16string_view path) {
    return std::u16string(Machine).append(path);
}

RegistryStatus statusOf(RegistryStatus::Code code) {
    switch (code) {
    case RegistryStatus::NotFound: return {code, "The system cannot find the file specified.\r\n"};
    case RegistryStatus::AccessDenied: return {code, "Access is denied.\r\n"};
    case RegistryStatus::BadPath: return {code, "The specified path is invalid.\r\n"};
    default: return {code, {}};
    }
}

// Readers take no lock, so a lock that a reader could take would let any reader stall every change. flock asks for
// no more than a descriptor, so the lock file is opened for writing and lets nobody read it who may not write the
// registry.
Descriptor openLock(const Path& registry) {
    const std::string name = registry.native() + ".lock";
    constexpr int Flags = O_WRONLY | O_NOFOLLOW | O_CLOEXEC;
    if (Descriptor lock(::open(name.c_str(), Flags)); lock || errno != ENOENT)
        return lock;

    struct stat file {};
    const bool exists = ::stat(registry.c_str(), &file) == 0;
    // One who may not write the registry fails the change anyway, and a lock file of theirs could shut out its
    // owner for good.
    if (exists && ::faccessat(AT_FDCWD, registry.c_str(), W_OK, AT_EACCESS) != 0)
        return Descriptor(-1);
    // A registry that is not there yet is made for its owner alone.
    const mode_t writers = exists ? file.st_mode & 0222 : 0200;
    const mode_t mode = writers | writers << 1;
    Descriptor lock(::open(name.c_str(), Flags | O_CREAT | O_EXCL, mode));
    if (!lock)
        return errno == EEXIST ? Descriptor(::open(name.c_str(), Flags)) : std::move(lock);
    // Whoever may write the registry may lock it. Only root may give a file away, and the umask may have narrowed
    // the mode: what does not work leaves the lock to fewer writers, never to more.
    [[maybe_unused]] const bool given = !exists || ::fchown(lock.get(), file.st_uid, file.st_gid) == 0 ||
                                        ::fchown(lock.get(), static_cast<uid_t>(-1), file.st_gid) == 0;
    [[maybe_unused]] const bool widened = ::fchmod(lock.get(), mode) == 0;
    return lock;
}

} // namespace

RegistryStore::RegistryStore()
    : RegistryStore(Path::fromEnvironment("RAVELIN_REGISTRY", "/etc/ravelin/registry.reg")) {}

RegistryStore::RegistryStore(Path file) : m_file(std::move(file)) {
    m_root.create(Machine);
}

RegistryStatus RegistryStore::open(std::u16string_view path, const RegistryKey*& key) {
    if (RegistryStatus status = refresh(); status.failed())
        return status;
    key = m_root.find(below(path));
    return statusOf(key ? RegistryStatus::Success : RegistryStatus::NotFound);
}

RegistryStatus RegistryStore::createKey(std::u16string_view path) {
    return change([&](RegistryKey& root) {
        return root.create(below(path)) ? RegistryStatus::Success : RegistryStatus::BadPath;
    });
}

RegistryStatus RegistryStore::setValue(std::u16string_view path, std::u16string_view name,
                                       const RegistryData& data) {
    return change([&](RegistryKey& root) {
        RegistryKey* key = root.find(below(path));
        if (!key)
            return RegistryStatus::NotFound;
        key->set(name, data);
        return RegistryStatus::Success;
    });
}

RegistryStatus RegistryStore::deleteValue(std::u16string_view path, std::u16string_view name) {
    return change([&](RegistryKey& root) {
        RegistryKey* key = root.find(below(path));
        return key && key->removeValue(name) ? RegistryStatus::Success : RegistryStatus::NotFound;
    });
}

RegistryStatus RegistryStore::deleteKey(std::u16string_view path, SubKeys subKeys) {
    return change([&](RegistryKey& root) {
        const RegistryKey* key = root.find(below(path));
        if (!key)
            return RegistryStatus::NotFound;
        if (key == root.find(Machine) || (subKeys == SubKeys::Refuse && !key->subKeys.empty()))
            return RegistryStatus::AccessDenied;
        root.remove(below(path));
        return RegistryStatus::Success;
    });
}

RegistryStatus RegistryStore::refresh() {
    struct stat file {};
    const bool exists = ::stat(m_file.c_str(), &file) == 0;
    if (!exists && errno != ENOENT)
        return ioFailure(lastError());
    const Stamp stamp{static_cast<std::int64_t>(file.st_dev), static_cast<std::int64_t>(file.st_ino), file.st_size,
                      file.st_ctim.tv_sec, file.st_ctim.tv_nsec};

    if (m_trustedStamp != stamp) {
        const bool settled = std::time(nullptr) - file.st_ctim.tv_sec > SettlingSeconds;
        std::string bytes;
        if (const std::error_code error = exists ? readFile(m_file, bytes) : std::error_code())
            return ioFailure(error);
        if (bytes != m_bytes) {
            RegistryKey root;
            const std::size_t damagedLine = parseRegistryFile(bytes, root);
            root.create(Machine);
            m_root = std::move(root);
            m_damagedLine = damagedLine;
            m_bytes = std::move(bytes);
        }
        m_trustedStamp = settled ? std::optional(stamp) : std::nullopt;
    }

    if (m_damagedLine != 0)
        return {RegistryStatus::Damaged, "The registry file " + m_file.native() + " is damaged at line " +
                                             std::to_string(m_damagedLine) + ".\r\n"};
    return {};
}

RegistryStatus RegistryStore::change(const std::function<RegistryStatus::Code(RegistryKey&)>& edit) {
    // The file is replaced by every change, so the lock is taken on a file beside it, which stays.
    const Path file = m_file.resolved();
    // Whoever may write the folder may rename a file of their own over the registry, or plant its lock.
    if (const std::error_code error = createDirectories(file.directory(), nullptr, NewFolderAccess::OwnerWrites))
        return ioFailure(error);
    const Descriptor lock = openLock(file);
    if (!lock || TEMP_FAILURE_RETRY(::flock(lock.get(), LOCK_EX)) != 0)
        return ioFailure(lastError());

    if (RegistryStatus status = refresh(); status.failed())
        return status;
    RegistryKey root = m_root;
    if (const RegistryStatus::Code code = edit(root); code != RegistryStatus::Success)
        return statusOf(code);

    std::string bytes = formatRegistryFile(root);
    if (const std::error_code failure = replaceFile(m_file, bytes, NewFileAccess::OwnerOnly))
        return ioFailure(failure);
    m_root = std::move(root);
    m_bytes = std::move(bytes);
    m_trustedStamp.reset();
    return {};
}

RegistryStatus RegistryStore::ioFailure(const std::error_code& error) const {
    return {error == std::errc::permission_denied ? RegistryStatus::AccessDenied : RegistryStatus::IoFailed,
            "The registry file " + m_file.native() + " cannot be used: " + error.message() + ".\r\n"};
}

} // namespace Host

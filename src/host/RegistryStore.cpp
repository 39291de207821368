#include "host/RegistryStore.h"

#include "host/Descriptor.h"
#include "host/FileSystem.h"
#include "host/RegistryFile.h"
#include "host/SystemError.h"

#include <chrono>
#include <ctime>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

namespace Host {
namespace {

constexpr std::u16string_view Machine = u"HKEY_LOCAL_MACHINE\\";

// File times advance in steps, so a file changed this recently can change again without its stamp showing it.
constexpr std::time_t SettlingSeconds = 2;

// A change takes milliseconds, and a queue of them on a slow disk a few seconds. A lock held longer than this is
// held by a process that is stuck, or that means to stall the registry, and a change that waits for it fails.
constexpr std::chrono::seconds LockWait{10};
// A process that makes change after change takes the lock back at once, so a waiter finds it free only in the
// moments between them, by chance: it must look often, or it could be passed over until its wait runs out.
constexpr std::chrono::milliseconds Pause{1};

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
Descriptor openLock(const Path& registry, const std::string& name) {
    // Opening a FIFO must not wait for a reader.
    constexpr int Flags = O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC;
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
    if (!lock && errno == EEXIST) {
        Descriptor made(::open(name.c_str(), Flags));
        // Removed again since another made it: the caller tries again.
        if (!made && errno == ENOENT)
            errno = EAGAIN;
        return made;
    }
    if (!lock)
        return lock;
    // Whoever may write the registry may lock it. Only root may give a file away, and the umask may have narrowed
    // the mode: what does not work leaves the lock to fewer writers, never to more.
    [[maybe_unused]] const bool given = !exists || ::fchown(lock.get(), file.st_uid, file.st_gid) == 0 ||
                                        ::fchown(lock.get(), static_cast<uid_t>(-1), file.st_gid) == 0;
    [[maybe_unused]] const bool widened = ::fchmod(lock.get(), mode) == 0;
    return lock;
}

// Whoever owns the lock file may hold it for good, so it must be one whom the registry trusts already.
bool trusted(const struct stat& lock, const Path& registry) {
    struct stat file {};
    return S_ISREG(lock.st_mode) && (lock.st_uid == 0 || lock.st_uid == ::geteuid() ||
                                     (::stat(registry.c_str(), &file) == 0 && lock.st_uid == file.st_uid));
}

// A lock file that was removed or replaced since it was opened locks nothing: another change may be under way.
bool atItsName(const Descriptor& lock, const std::string& name) {
    struct stat held {};
    struct stat named {};
    return ::fstat(lock.get(), &held) == 0 && ::lstat(name.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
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
    const std::string lockName = file.native() + ".lock";
    const auto deadline = std::chrono::steady_clock::now() + LockWait;

    for (;;) {
        std::optional<Descriptor> lock;
        if (RegistryStatus status = takeLock(file, lockName, deadline, lock); status.failed())
            return status;
        if (RegistryStatus status = refresh(); status.failed())
            return status;
        RegistryKey root = m_root;
        if (const RegistryStatus::Code code = edit(root); code != RegistryStatus::Success)
            return statusOf(code);

        std::string bytes = formatRegistryFile(root);
        bool lost = false;
        const std::error_code failure = replaceFile(m_file, bytes, NewFileAccess::OwnerOnly, Links::Follow, [&] {
            lost = !atItsName(*lock, lockName);
            return lost ? std::make_error_code(std::errc::resource_unavailable_try_again) : std::error_code();
        });
        // The change is made again, under the lock that stands now, on what another change has left.
        if (lost)
            continue;
        if (failure)
            return ioFailure(failure);
        m_root = std::move(root);
        m_bytes = std::move(bytes);
        m_trustedStamp.reset();
        return {};
    }
}

RegistryStatus RegistryStore::takeLock(const Path& file, const std::string& name,
                                       std::chrono::steady_clock::time_point deadline,
                                       std::optional<Descriptor>& lock) const {
    const auto late = [&] { return std::chrono::steady_clock::now() >= deadline; };
    const auto busy = [&] {
        return failure(RegistryStatus::IoFailed, "its lock file " + name + " could not be taken within " +
                                                     std::to_string(LockWait.count()) + " seconds");
    };
    while (!late()) {
        Descriptor candidate = openLock(file, name);
        const std::error_code error = lastError();
        struct stat found {};
        if (candidate ? ::fstat(candidate.get(), &found) != 0 || !trusted(found, file)
                      : ::lstat(name.c_str(), &found) == 0 && !trusted(found, file))
            return failure(RegistryStatus::AccessDenied,
                           "its lock file " + name +
                               " is not a regular file owned by root, by the registry file's owner or by the user "
                               "of this process");
        if (!candidate && error == std::errc::resource_unavailable_try_again)
            continue;
        if (!candidate)
            return ioFailure(error);

        while (TEMP_FAILURE_RETRY(::flock(candidate.get(), LOCK_EX | LOCK_NB)) != 0) {
            if (errno != EWOULDBLOCK)
                return ioFailure(lastError());
            if (late())
                return busy();
            std::this_thread::sleep_for(Pause);
        }
        // A lock file that was removed while this waited for it holds back none of the changes that come after.
        if (atItsName(candidate, name)) {
            lock.emplace(std::move(candidate));
            return {};
        }
    }
    return busy();
}

RegistryStatus RegistryStore::ioFailure(const std::error_code& error) const {
    return failure(error == std::errc::permission_denied ? RegistryStatus::AccessDenied : RegistryStatus::IoFailed,
                   error.message());
}

RegistryStatus RegistryStore::failure(RegistryStatus::Code code, const std::string& reason) const {
    return {code, "The registry file " + m_file.native() + " cannot be used: " + reason + ".\r\n"};
}

} // namespace Host

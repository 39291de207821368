#include "host/FileSystem.h"

#include "host/Descriptor.h"
#include "host/SystemError.h"
#include "host/Unicode.h"

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <set>

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>

namespace Host {
namespace {

std::error_code invalidPath() {
    return std::make_error_code(std::errc::invalid_argument);
}

std::error_code writeAll(const Descriptor& file, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = TEMP_FAILURE_RETRY(::write(file.get(), bytes.data(), bytes.size()));
        if (written < 0)
            return lastError();
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

// By now the change is there for everyone to see, so a directory that cannot be synchronised is no reason to
// tell the caller that nothing happened.
void synchroniseDirectory(const Descriptor& directory) {
    if (const Descriptor handle{::openat(directory.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)})
        ::fsync(handle.get());
}

void synchroniseDirectory(const Path& directory) {
    if (const Descriptor handle{::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)})
        ::fsync(handle.get());
}

// Random names collide by chance almost never: this many taken ones mean that the randomness is broken.
constexpr int TemporaryNameTries = 16;

class TemporaryNameCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "temporary name"; }
    std::string message(int) const override {
        return "the " + std::to_string(TemporaryNameTries) +
               " random names tried for a temporary file were all taken";
    }
};

std::error_code noTemporaryName() {
    static const TemporaryNameCategory category;
    return {1, category};
}

// The name shares nothing with the final one, so that a peer watching the folder never picks it up. Anyone may
// read the writer's pid, so the rest of the name is random: names made in advance can neither slow the writer nor
// keep it from writing.
Descriptor createTemporary(const Descriptor& folder, mode_t mode, std::string& name, std::error_code& error) {
    for (int attempt = 0; attempt < TemporaryNameTries; ++attempt) {
        std::uint64_t random = 0;
        if (TEMP_FAILURE_RETRY(::getrandom(&random, sizeof random, 0)) < 0) {
            error = lastError();
            return Descriptor(-1);
        }
        char digits[17];
        std::snprintf(digits, sizeof digits, "%016" PRIx64, random);
        name = ".ravelin-" + std::to_string(::getpid()) + '-' + digits + ".tmp";
        Descriptor file(::openat(folder.get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
        if (file || errno != EEXIST) {
            error = file ? std::error_code() : lastError();
            return file;
        }
    }
    error = noTemporaryName();
    return Descriptor(-1);
}

// The part of the path after its last separator.
std::string nameIn(const Path& path) {
    return path.native().substr(path.native().rfind('/') + 1);
}

// The same file, named without the separators and "." that may end a name: after them the system would follow a
// link at the last name before them, and a link there would go unseen.
Path lastNamed(const Path& path) {
    std::string native = path.native();
    while (native.size() > 1 && (native.back() == '/' || native.ends_with("/.")))
        native.resize(native.size() - (native.back() == '/' ? 1 : 2));
    return Path::fromNative(native.empty() ? "/" : std::move(native));
}

// The folder that holds the file, for naming the file within it. Needs no right to read the folder.
Descriptor openFolder(const Path& path, Links links) {
    const Path folder = lastNamed(path.directory());
    Descriptor handle(
        ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC | (links == Links::DoNotFollow ? O_NOFOLLOW : 0)));
    // A link that is not followed is no directory to the system, but it is a link to the caller.
    if (!handle && errno == ENOTDIR && links == Links::DoNotFollow && isLink(folder))
        errno = ELOOP;
    return handle;
}

std::error_code inheritAccess(const Descriptor& file, const struct stat& earlier) {
    // Only root may give a file away; anybody else keeps at least the group, if they are in it.
    [[maybe_unused]] const bool kept = ::fchown(file.get(), earlier.st_uid, earlier.st_gid) == 0 ||
                                       ::fchown(file.get(), static_cast<uid_t>(-1), earlier.st_gid) == 0;
    return ::fchmod(file.get(), earlier.st_mode & 07777) == 0 ? std::error_code() : lastError();
}

bool matches(std::u16string_view pattern, std::u16string_view name) {
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t afterStar = pattern.npos;
    std::size_t swallowed = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            afterStar = ++p;
            swallowed = n;
        } else if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (afterStar != pattern.npos) {
            p = afterStar;
            n = ++swallowed;
        } else {
            return false;
        }
    }
    // As on Windows, "*.*" also finds the names that have no extension.
    const std::size_t unmatched = pattern.find_first_not_of(u'*', p);
    return unmatched == pattern.npos || pattern.substr(unmatched) == u".*";
}

} // namespace

std::error_code readFile(const Path& path, std::string& content, Links links) {
    if (!path.valid())
        return invalidPath();
    // Opening a pipe must not wait for a writer.
    constexpr int Flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
    const Descriptor folder = links == Links::Follow ? Descriptor(-1) : openFolder(path, links);
    if (links == Links::DoNotFollow && !folder)
        return lastError();
    const Descriptor file(links == Links::Follow
                              ? ::open(path.c_str(), Flags)
                              : ::openat(folder.get(), nameIn(path).c_str(), Flags | O_NOFOLLOW));
    struct stat status {};
    if (!file || ::fstat(file.get(), &status) != 0)
        return lastError();
    if (!S_ISREG(status.st_mode))
        return invalidPath();

    // The spare byte lets the read that finds the end go without growing the buffer.
    content.resize(static_cast<std::size_t>(status.st_size) + 1);
    for (std::size_t size = 0;;) {
        if (size == content.size())
            content.resize(size * 2);
        const ssize_t count = TEMP_FAILURE_RETRY(::read(file.get(), content.data() + size, content.size() - size));
        if (count < 0)
            return lastError();
        if (count == 0) {
            content.resize(size);
            return {};
        }
        size += static_cast<std::size_t>(count);
    }
}

std::vector<std::string_view> textLines(std::string_view content) {
    std::vector<std::string_view> lines;
    for (std::size_t end = 0; (end = content.find('\n')) != content.npos; content.remove_prefix(end + 1))
        lines.push_back(content.substr(0, end > 0 && content[end - 1] == '\r' ? end - 1 : end));
    if (!content.empty())
        lines.push_back(content);
    return lines;
}

std::error_code replaceFile(const Path& path, std::string_view content, NewFileAccess access, Links links,
                            const std::function<std::error_code()>& confirm) {
    if (!path.valid())
        return invalidPath();
    const Path target = links == Links::Follow ? path.resolved() : path;
    const std::string name = nameIn(target);
    if (name.empty())
        return invalidPath();
    const Descriptor folder = openFolder(target, links);
    if (!folder)
        return lastError();

    struct stat earlier {};
    bool exists =
        ::fstatat(folder.get(), name.c_str(), &earlier, links == Links::Follow ? 0 : AT_SYMLINK_NOFOLLOW) == 0;
    if (!exists && errno != ENOENT)
        return lastError();
    // A link that is not followed is replaced as it stands, and lends the file nothing.
    if (exists && S_ISLNK(earlier.st_mode))
        exists = false;
    // Renaming would happily replace a device or a write-protected file.
    if (exists && !S_ISREG(earlier.st_mode))
        return invalidPath();
    if (exists && ::faccessat(folder.get(), name.c_str(), W_OK, AT_EACCESS) != 0)
        return lastError();

    std::string temporary;
    std::error_code error;
    const mode_t mode = exists || access == NewFileAccess::OwnerOnly ? 0600 : 0666;
    const Descriptor file = createTemporary(folder, mode, temporary, error);
    if (!file)
        return error;

    error = writeAll(file, content);
    if (!error && exists)
        error = inheritAccess(file, earlier);
    if (!error && ::fsync(file.get()) != 0)
        error = lastError();
    if (!error && confirm)
        error = confirm();
    // Renaming replaces whatever stands at the name, a link too, and never writes through it.
    if (!error && ::renameat(folder.get(), temporary.c_str(), folder.get(), name.c_str()) != 0)
        error = lastError();
    if (error)
        ::unlinkat(folder.get(), temporary.c_str(), 0);
    else
        synchroniseDirectory(folder);
    return error;
}

bool isLink(const Path& path) {
    struct stat status {};
    return path.valid() && ::lstat(lastNamed(path).c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

std::error_code createDirectory(const Path& path, NewFolderAccess access) {
    if (!path.valid())
        return invalidPath();
    if (::mkdir(path.c_str(), access == NewFolderAccess::OwnerWrites ? 0755 : 0777) == 0) {
        synchroniseDirectory(Path::fromNative(path.native() + "/.."));
        return {};
    }
    const std::error_code error = lastError();
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) ? std::error_code() : error;
}

std::error_code createDirectories(const Path& path, std::size_t* failedLevel, NewFolderAccess access) {
    if (failedLevel)
        *failedLevel = 0;
    const std::error_code error = createDirectory(path, access);
    // A path with no parent to make, like one whose only separator leads it, fails as it is.
    if (const std::size_t slash = path.native().rfind('/');
        error != std::errc::no_such_file_or_directory || slash == std::string::npos || slash == 0)
        return error;
    if (const std::error_code parentError = createDirectories(path.directory(), failedLevel, access)) {
        if (failedLevel)
            ++*failedLevel;
        return parentError;
    }
    // The parent is there now; a second missing parent is not chased again.
    return createDirectory(path, access);
}

std::error_code findFiles(std::u16string_view pattern, std::vector<std::u16string>& names, Links links) {
    const Path path = Path::fromWide(pattern);
    if (!path.valid())
        return invalidPath();
    const bool followLinks = links == Links::Follow;
    if (!followLinks && isLink(path.directory()))
        return std::make_error_code(std::errc::too_many_symbolic_link_levels);
    const std::u16string wanted = foldCase(pattern.substr(pattern.find_last_of(PathSeparators<char16_t>) + 1));

    std::set<std::pair<std::u16string, std::u16string>> foldedAndSpelt;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(path.directory().native(), error), end; entry != end;
         entry.increment(error)) {
        const std::string native = entry->path().filename();
        // A name that is no UTF-8, or that does not lead back to this file, could only have the caller open
        // another; no caller can name the file, so it is not listed.
        std::u16string name;
        if (appendUtf16(name, native) != Utf8Status::Valid)
            continue;
        std::u16string folded = foldCase(name);
        if (std::error_code ignored; !matches(wanted, folded) ||
                                     Path::fromWide(u"/" + name).native() != '/' + native ||
                                     entry->is_directory(ignored) || (!followLinks && entry->is_symlink(ignored)))
            continue;
        foldedAndSpelt.emplace(std::move(folded), std::move(name));
    }
    // A folder that is not there, or is a file, holds no files; one that cannot be read is a failure.
    if (error && error != std::errc::no_such_file_or_directory && error != std::errc::not_a_directory)
        return error;

    for (const auto& [folded, name] : foldedAndSpelt)
        names.push_back(name);
    return {};
}

} // namespace Host

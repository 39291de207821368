#include "host/FileSystem.h"

#include "host/Descriptor.h"
#include "host/SystemError.h"
#include "host/Unicode.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <set>

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>

namespace Host {
namespace {

std::error_code invalidPath() {
    return std::make_error_code(std::errc::invalid_argument);
}

class LinkedFolderCategory final : public std::error_category {
public:
    const char* name() const noexcept override { return "folder"; }
    std::string message(int) const override { return "the folder that holds it is a symbolic link"; }
};

// Opening a pipe must not wait for a writer.
constexpr int ReadFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;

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
// tell the caller that nothing happened. One that may be written but not read, as a drop box is to all but its
// owner, cannot be opened to be synchronised: then its whole file system is, through `file`, a file in it.
void synchroniseDirectory(const Descriptor& directory, const Descriptor& file) {
    if (const Descriptor handle{::openat(directory.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)})
        ::fsync(handle.get());
    else if (errno == EACCES)
        ::syncfs(file.get());
}

// With no file at hand on the directory's file system, every file system is synchronised instead.
void synchroniseDirectory(const Path& directory) {
    if (const Descriptor handle{::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)})
        ::fsync(handle.get());
    else if (errno == EACCES)
        ::sync();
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

// The folder that holds the file, for naming the file within it. Needs no right to read the folder. What it is, is
// told by the descriptor itself: a link that is not followed is opened as it stands, so that it is known for one
// even when it is swapped for a folder at once, and what the system calls a loop is one above it.
Descriptor openFolder(const Path& path, Links links, std::error_code& error) {
    const Path folder = lastNamed(path.directory());
    Descriptor handle(::open(folder.c_str(), O_PATH | O_CLOEXEC | (links == Links::DoNotFollow ? O_NOFOLLOW : 0)));
    struct stat status {};
    if (!handle || ::fstat(handle.get(), &status) != 0)
        error = lastError();
    else if (S_ISLNK(status.st_mode))
        error = linkedFolder();
    else if (!S_ISDIR(status.st_mode))
        error = std::make_error_code(std::errc::not_a_directory);
    else
        return handle;
    return Descriptor(-1);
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

// The buffer grows by what the reads give, never by the size that the file had when opened: it may change
// meanwhile, and a sparse file claims gigabytes that are nowhere. `expected`, that size, only saves the steps of a
// small file.
std::error_code readToEnd(const Descriptor& file, std::size_t expected, std::string& content,
                          std::size_t maxBytes) {
    constexpr std::size_t FirstStep = std::size_t{1} << 16;
    // The spare byte lets the read that finds the end go without growing the buffer, and tells a file beyond
    // `maxBytes` from one that ends there.
    const std::size_t largest = maxBytes < content.max_size() ? maxBytes + 1 : content.max_size();
    content.clear();
    for (std::size_t size = 0;;) {
        if (size == content.size()) {
            if (size == largest) {
                content = std::string();
                return std::make_error_code(std::errc::file_too_large);
            }
            const std::size_t step = size == 0 ? std::min(expected + 1, FirstStep) : size;
            content.resize(size + std::min(step, largest - size));
        }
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

// Reads an open file whole, when it is a regular file.
std::error_code readWhole(const Descriptor& file, std::string& content, std::size_t maxBytes) {
    struct stat status {};
    if (!file || ::fstat(file.get(), &status) != 0)
        return lastError();
    if (!S_ISREG(status.st_mode))
        return invalidPath();

    if (static_cast<std::uintmax_t>(status.st_size) > maxBytes) {
        content = std::string();
        return std::make_error_code(std::errc::file_too_large);
    }
    return readToEnd(file, static_cast<std::size_t>(status.st_size), content, maxBytes);
}

} // namespace

std::error_code linkedFolder() {
    static const LinkedFolderCategory category;
    return {1, category};
}

std::error_code readFile(const Path& path, std::string& content, Links links, std::size_t maxBytes) {
    if (!path.valid())
        return invalidPath();
    std::error_code folderError;
    const Descriptor folder = links == Links::Follow ? Descriptor(-1) : openFolder(path, links, folderError);
    if (links == Links::DoNotFollow && !folder)
        return folderError;
    return readWhole(Descriptor(links == Links::Follow
                                    ? ::open(path.c_str(), ReadFlags)
                                    : ::openat(folder.get(), nameIn(path).c_str(), ReadFlags | O_NOFOLLOW)),
                     content, maxBytes);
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
    std::error_code folderError;
    const Descriptor folder = openFolder(target, links, folderError);
    if (!folder)
        return folderError;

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
        synchroniseDirectory(folder, file);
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
    return Folder().list(pattern, names, links);
}

std::error_code Folder::list(std::u16string_view pattern, std::vector<std::u16string>& names, Links links) {
    m_handle.reset();
    const Path path = Path::fromWide(pattern);
    if (!path.valid())
        return invalidPath();
    std::error_code error;
    Descriptor folder = openFolder(path, links, error);
    // A folder that is not there, or is a file, holds no files.
    if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory)
        return {};
    if (error)
        return error;
    // The listing is of the folder that was opened and seen to be one, not of whatever its path names by now.
    const int listing = ::openat(folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const std::unique_ptr<DIR, int (*)(DIR*)> entries(listing < 0 ? nullptr : ::fdopendir(listing), ::closedir);
    if (!entries) {
        error = lastError();
        if (listing >= 0)
            ::close(listing);
        return error;
    }

    const bool followLinks = links == Links::Follow;
    const std::u16string wanted = foldCase(pattern.substr(pattern.find_last_of(PathSeparators<char16_t>) + 1));
    std::set<std::pair<std::u16string, std::u16string>> foldedAndSpelt;
    for (errno = 0; const dirent* entry = ::readdir(entries.get()); errno = 0) {
        const std::string native = entry->d_name;
        // A name that is no UTF-8, or that does not lead back to this file, could only have the caller open
        // another; no caller can name the file, so it is not listed.
        std::u16string name;
        if (appendUtf16(name, native) != Utf8Status::Valid)
            continue;
        std::u16string folded = foldCase(name);
        if (!matches(wanted, folded) || Path::fromWide(u"/" + name).native() != '/' + native)
            continue;
        // The entry's own type spares looking at the file, unless it tells nothing or is a link to follow.
        bool directory = entry->d_type == DT_DIR;
        bool link = entry->d_type == DT_LNK;
        if (struct stat status{}; entry->d_type == DT_UNKNOWN || (link && followLinks)) {
            const bool known =
                ::fstatat(folder.get(), native.c_str(), &status, followLinks ? 0 : AT_SYMLINK_NOFOLLOW) == 0;
            directory = known && S_ISDIR(status.st_mode);
            link = known && S_ISLNK(status.st_mode);
        }
        if (directory || (link && !followLinks))
            continue;
        foldedAndSpelt.emplace(std::move(folded), std::move(name));
    }
    // A folder that cannot be read to its end is a failure.
    if (errno != 0)
        return lastError();

    for (const auto& [folded, name] : foldedAndSpelt)
        names.push_back(name);
    m_handle.emplace(std::move(folder));
    return {};
}

std::error_code Folder::readFile(std::u16string_view name, std::string& content, std::size_t maxBytes) const {
    // A name that leads anywhere but into the folder is none that `list` gives.
    const std::string native = Path::fromWide(u"/" + std::u16string(name)).native();
    if (native.size() < 2 || native.find('/', 1) != native.npos)
        return invalidPath();
    if (!m_handle)
        return std::make_error_code(std::errc::no_such_file_or_directory);
    return readWhole(Descriptor(::openat(m_handle->get(), native.c_str() + 1, ReadFlags | O_NOFOLLOW)), content,
                     maxBytes);
}

} // namespace Host

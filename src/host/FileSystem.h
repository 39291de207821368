#pragma once

#include "host/Descriptor.h"
#include "host/Path.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace Host {

// What a symbolic link at a file's name, or at the folder that holds it, does. The deployment's own links are
// followed; in a folder that others may write, a link would lead to a file of their choosing, so it is not.
enum class Links { Follow, DoNotFollow };

// What a call that does not follow links gives for a folder of the file that is a symbolic link, dangling or not.
// The system's own `too_many_symbolic_link_levels` is then a link at the file's name, or a loop of links above.
std::error_code linkedFolder();

// Reads a regular file whole. Not following links, a link at its name is `too_many_symbolic_link_levels`, and one
// at its folder `linkedFolder()`.
// A file of more than `maxBytes`, by its size or by what the reads give, is `file_too_large` and leaves `content`
// empty; one that claims more is refused before anything is allocated.
[[nodiscard]] std::error_code readFile(const Path& path, std::string& content, Links links = Links::Follow,
                                       std::size_t maxBytes = SIZE_MAX);

// Splits a file's content as text mode does: at each LF, dropping a CR before it. The lines point into `content`.
std::vector<std::string_view> textLines(std::string_view content);

// Who may read a file that did not exist before. An existing file keeps its mode.
enum class NewFileAccess { Default, OwnerOnly };

// Gives a file new content, all or nothing, and has it on disk before returning. Not following links, a link at
// the name is replaced by the file, and one at its folder is `linkedFolder()`. `confirm`, when given, is asked
// just before the new content takes the name, and a failure that it returns calls the change off.
//
// The content is written first to `.ravelin-<pid>-<16 random hex digits>.tmp` beside the file, which a writer that
// is killed leaves behind.
[[nodiscard]] std::error_code replaceFile(const Path& path, std::string_view content, NewFileAccess access,
                                          Links links = Links::Follow,
                                          const std::function<std::error_code()>& confirm = {});

// Whether the name is a symbolic link, whether it leads anywhere or not.
bool isLink(const Path& path);

// Who may write a directory that did not exist before, within the umask. An existing one keeps its mode.
enum class NewFolderAccess { Default, OwnerWrites };

// Makes one directory. One that exists already is a success, a missing parent is `no_such_file_or_directory`.
[[nodiscard]] std::error_code createDirectory(const Path& path, NewFolderAccess access = NewFolderAccess::Default);

// Makes a directory and every missing parent, each as `createDirectory` does. On failure `failedLevel`, when given,
// tells how far above `path` lies the directory that could not be made: 0 for `path` itself, 1 for its parent.
[[nodiscard]] std::error_code createDirectories(const Path& path, std::size_t* failedLevel = nullptr,
                                                NewFolderAccess access = NewFolderAccess::Default);

// Lists, in name order, the files whose names match the last component of `pattern`, where `*` and `?` are
// wildcards and case is ignored. Directories are left out, and so are names that are no UTF-8 or that hold a `\`,
// which no caller could give back. A directory that is missing, or is no directory, holds no files. Not following
// links, names that are links are left out too, and a directory that is one is `linkedFolder()`.
[[nodiscard]] std::error_code findFiles(std::u16string_view pattern, std::vector<std::u16string>& names,
                                        Links links = Links::Follow);

// A folder held open from the moment it is listed, so that the files read from it are in the folder that was
// listed, whatever becomes of its path meanwhile.
class Folder {
public:
    // As findFiles; a directory that is missing, or is no directory, is then held as one without files.
    [[nodiscard]] std::error_code list(std::u16string_view pattern, std::vector<std::u16string>& names,
                                       Links links);

    // Reads a file by a name that `list` gave, as readFile does, but never through a link at the name, which is
    // `too_many_symbolic_link_levels`.
    [[nodiscard]] std::error_code readFile(std::u16string_view name, std::string& content,
                                           std::size_t maxBytes = SIZE_MAX) const;

private:
    std::optional<Descriptor> m_handle;
};

} // namespace Host

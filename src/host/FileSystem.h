#pragma once

#include "host/Path.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace Host {

// What a symbolic link at a file's name, or at the folder that holds it, does. The deployment's own links are
// followed; in a folder that others may write, a link would lead to a file of their choosing, so it is not.
enum class Links { Follow, DoNotFollow };

// Reads a regular file whole. Not following links, a link at its name or folder is `too_many_symbolic_link_levels`.
[[nodiscard]] std::error_code readFile(const Path& path, std::string& content, Links links = Links::Follow);

// Splits a file's content as text mode does: at each LF, dropping a CR before it. The lines point into `content`.
std::vector<std::string_view> textLines(std::string_view content);

// Who may read a file that did not exist before. An existing file keeps its mode.
enum class NewFileAccess { Default, OwnerOnly };

// Gives a file new content, all or nothing, and has it on disk before returning. Not following links, a link at
// the name is replaced by the file, and one at its folder is `too_many_symbolic_link_levels`. `confirm`, when
// given, is asked just before the new content takes the name, and a failure that it returns calls the change off.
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
// links, names that are links are left out too, and a directory that is one is `too_many_symbolic_link_levels`.
[[nodiscard]] std::error_code findFiles(std::u16string_view pattern, std::vector<std::u16string>& names,
                                        Links links = Links::Follow);

} // namespace Host

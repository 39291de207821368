/*
 * Splits off directory names and creates directories, reporting failure as an exception that names
 * the level which failed.
 */
#include "platform/PathUtilities.h"

#include "host/FileSystem.h"
#include "host/Path.h"
#include "platform/include/ErrorMsg.h"

std::string PathUtilities::getDirectory(const std::string& path) {
    const std::size_t driveLength = path.size() >= 2 && path[1] == ':' ? 2 : 0;
    // For "C:\a.txt" the last separator sits at index 2, not past the drive, so the root yields an
    // empty result.
    const std::size_t end = path.find_last_of(Host::PathSeparators<char>);
    if (end == path.npos || end <= driveLength)
        return {};

    std::string directory = path.substr(0, end);
    // A separator is put in where the drive has none: "C:dir\a.txt" gives "C:\dir". The index is
    // valid because end exceeds driveLength.
    if (driveLength != 0 && directory[driveLength] != '\\' && directory[driveLength] != '/')
        directory.insert(driveLength, 1, '\\');
    return directory;
}

void PathUtilities::createDirectory(const std::string& path) {
    std::size_t failedLevel = 0;
    const std::error_code error = Host::createDirectories(Host::Path::fromAnsi(path), &failedLevel);
    if (!error)
        return;
    // The message names the directory that could not be made, as the caller spelt it, and why.
    std::string failed = path;
    // Each level drops one trailing component: "a\b\c" with a failedLevel of 1 is reported as
    // "a\b".
    for (; failedLevel > 0; --failedLevel)
        failed.resize(failed.find_last_of(Host::PathSeparators<char>));
    throwStdRuntimeError("Unable to create the following directory: " + failed + ": " + error.message());
}

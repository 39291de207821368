#include "platform/PathUtilities.h"

#include "host/FileSystem.h"
#include "platform/include/ErrorMsg.h"

std::string PathUtilities::getDirectory(const std::string& path) {
    const std::size_t driveLength = path.size() >= 2 && path[1] == ':' ? 2 : 0;
    const std::size_t end = path.find_last_of("\\/");
    if (end == path.npos || end <= driveLength)
        return {};

    std::string directory = path.substr(0, end);
    if (driveLength != 0 && directory[driveLength] != '\\' && directory[driveLength] != '/')
        directory.insert(driveLength, 1, '\\');
    return directory;
}

void PathUtilities::createDirectory(const std::string& path) {
    const Host::Path directory = Host::Path::fromAnsi(path);
    std::error_code error = Host::createDirectory(directory);
    if (error == std::errc::no_such_file_or_directory) {
        if (const std::string parent = getDirectory(path); !parent.empty()) {
            createDirectory(parent);
            error = Host::createDirectory(directory);
        }
    }
    if (error)
        throwStdRuntimeError("Unable to create the following directory: " + path);
}

/*
 * Stands in front of the system's fsync, syncfs and sync, passes each call on and records what it
 * covered. isSynchronised() then looks a path up in that record. Files are known by device and
 * inode, so one that was synchronised and then renamed is found under its new name.
 */
#include "support/Synchronised.h"

#include <algorithm>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

std::vector<Synchronised> synchronised;

namespace {

template <class Function>
Function* usual(const char* name) {
    // RTLD_NEXT finds the next definition after this program's own; a plain call would come back
    // here.
    return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

void note(int descriptor, bool wholeFileSystem) {
    struct stat status {};
    if (::fstat(descriptor, &status) == 0)
        synchronised.push_back({status.st_dev, wholeFileSystem ? 0 : status.st_ino, false});
}

} // namespace

int fsync(int descriptor) {
    static const auto call = usual<int(int)>("fsync");
    const int result = call(descriptor);
    if (result == 0)
        note(descriptor, false);
    return result;
}

int syncfs(int descriptor) noexcept {
    static const auto call = usual<int(int)>("syncfs");
    const int result = call(descriptor);
    if (result == 0)
        note(descriptor, true);
    return result;
}

void sync() noexcept {
    static const auto call = usual<void()>("sync");
    call();
    synchronised.push_back({0, 0, true});
}

bool isSynchronised(const char* path) {
    struct stat status {};
    return ::stat(path, &status) == 0 &&
           std::any_of(synchronised.begin(), synchronised.end(), [&](const Synchronised& done) {
               // An inode of 0 covers every file on its device.
               return done.everyFileSystem ||
                      (done.device == status.st_dev && (done.inode == 0 || done.inode == status.st_ino));
           });
}

#pragma once

#include <vector>

#include <sys/types.h>

// What this process has had synchronised with the disk, in order. The test program's fsync, syncfs and sync stand
// in front of the usual ones (Synchronised.cpp), and note each call that succeeds.
struct Synchronised {
    dev_t device = 0; // Of the file, or of every file system for sync.
    ino_t inode = 0;  // Of the file; 0 for its whole file system, or every file system.
    bool everyFileSystem = false;
};
extern std::vector<Synchronised> synchronised;

// Whether what is at `path` is on disk through one of them: itself, its file system or every file system.
bool isSynchronised(const char* path);

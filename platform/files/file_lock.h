// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

#include "platform/files/files.h"

#include <string>

namespace larkspan::platform {

// A data file held by one program while its user edits it: an advisory
// lock of the open file description (F_OFD_SETLK), so that it belongs to
// this open file and not to the process, and ends when the file is closed,
// however the program ends. Another program's Take of the same file fails
// while the lock lives; reading the file needs no lock and is never
// refused by one.
class FileLock {
public:
    // Holds the regular file `path` leads to (through trusted links, as
    // every name). The file is held for writing when this user may write it,
    // else for reading (which still keeps out a second editor who could
    // write it). Held by another program: "in use" (70). A file system that
    // keeps no locks at all gives a lock that holds nothing, so that the
    // program still works there. Other failures as in reading a file.
    static FileLock Take(const std::string& path);

    FileLock(FileLock&&) noexcept = default;
    FileLock& operator=(FileLock&&) noexcept = default;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock() = default;

    // The file held.
    [[nodiscard]] FileIdentity Identity() const { return identity_; }

    // For ReplaceFile: the file held has been replaced by `file`, which
    // this lock now holds (the lock on `file` was taken before it got its
    // name); the old file is let go.
    void MovedTo(FileDescriptor file, FileIdentity identity);

    // Sets a lock for writing on `fd` (open for writing): 0, or the errno
    // value of the failure (EAGAIN: another holds it).
    static int LockForWriting(int fd);

private:
    FileLock(FileDescriptor file, FileIdentity identity)
        : file_(std::move(file)), identity_(identity) {}

    FileDescriptor file_;
    FileIdentity identity_;
};

} // namespace larkspan::platform

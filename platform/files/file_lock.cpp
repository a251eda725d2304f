// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "platform/files/file_lock.h"

#include "platform/errors/runtime_error.h"
#include "platform/files/internal/reach.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace larkspan::platform {

namespace {

// Takes an advisory lock on a whole file and ties it to an open descriptor. Take resolves the
// path, opens what it reached and locks that, keeping descriptor and identity together. MovedTo
// later swaps both at once, when a write has put a new file in place.
int SetLock(int fd, short type) {
    // The zeroed fields count: l_len 0 means up to the end, and l_pid must be 0 for F_OFD_SETLK.
    struct flock whole {};
    whole.l_type = type;
    whole.l_whence = SEEK_SET; // from the start to the end, whatever it grows to
    int result;
    do {
        result = ::fcntl(fd, F_OFD_SETLK, &whole);
    } while (result != 0 && errno == EINTR);
    return result == 0 ? 0 : errno;
}

// The file system keeps no locks: nothing to hold, and no reason to stop.
bool NoLocksKept(int error) {
    return error == ENOLCK || error == EINVAL || error == EOPNOTSUPP || error == ENOSYS;
}

} // namespace

int FileLock::LockForWriting(int fd) {
    const int error = SetLock(fd, F_WRLCK);
    return NoLocksKept(error) ? 0 : error;
}

FileLock FileLock::Take(const std::string& path) {
    internal::Reached reached =
        internal::Reach(path, internal::LastPart::Follow, ErrorContext::OpenForReading);
    if (!reached.exists) {
        throw RunTimeError(errors::FileNotFound);
    }
    if (!S_ISREG(reached.status.st_mode)) {
        throw RunTimeError(errors::BadFileName);
    }
    FileDescriptor file;
    bool writable = true;
    int error = internal::OpenReached(reached, O_RDWR, file);
    // A write lock needs a descriptor open for writing, so a read-only open gets F_RDLCK below;
    // two such readers can hold the file together.
    if (error == EACCES || error == EROFS || error == EPERM) {
        writable = false;
        error = internal::OpenReached(reached, O_RDONLY, file);
    }
    if (error != 0) {
        RaiseErrno(error, ErrorContext::OpenForReading);
    }
    const FileIdentity identity{reached.status.st_dev, reached.status.st_ino};
    error = SetLock(file.Get(), writable ? F_WRLCK : F_RDLCK);
    // A conflicting lock gives EAGAIN at once, without waiting, and is raised here.
    if (error != 0 && !NoLocksKept(error)) {
        RaiseErrno(error, ErrorContext::Lock);
    }
    return FileLock(std::move(file), identity);
}

void FileLock::MovedTo(FileDescriptor file, FileIdentity identity) {
    file_ = std::move(file);
    // Left stale, this would make the next ReplaceFile raise FileInUse.
    identity_ = identity;
}

} // namespace larkspan::platform

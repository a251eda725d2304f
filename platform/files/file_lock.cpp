#include "platform/files/file_lock.h"

#include "platform/errors/runtime_error.h"
#include "platform/files/internal/reach.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace larkspan::platform {

namespace {

int SetLock(int fd, short type) {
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
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    bool writable = true;
    FileDescriptor file(::openat(reached.folder.Get(), reached.name.c_str(), O_RDWR | kFlags));
    if (file.Get() < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        writable = false;
        file =
            FileDescriptor(::openat(reached.folder.Get(), reached.name.c_str(), O_RDONLY | kFlags));
    }
    if (file.Get() < 0) {
        RaiseErrno(errno, ErrorContext::OpenForReading);
    }
    struct stat status {};
    if (::fstat(file.Get(), &status) != 0) {
        RaiseErrno(errno, ErrorContext::OpenForReading);
    }
    const FileIdentity identity{status.st_dev, status.st_ino};
    if (identity != FileIdentity{reached.status.st_dev, reached.status.st_ino}) {
        // Replaced between the look and the open: by another program at work on it.
        throw RunTimeError(errors::FileInUse);
    }
    const int error = SetLock(file.Get(), writable ? F_WRLCK : F_RDLCK);
    if (error != 0 && !NoLocksKept(error)) {
        RaiseErrno(error, ErrorContext::Lock);
    }
    return FileLock(std::move(file), identity);
}

void FileLock::MovedTo(FileDescriptor file, FileIdentity identity) {
    file_ = std::move(file);
    identity_ = identity;
}

} // namespace larkspan::platform

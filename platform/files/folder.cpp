// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "platform/files/folder.h"

#include "platform/errors/runtime_error.h"
#include "platform/files/internal/reach.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace larkspan::platform {

namespace {

// A closed directory stream on its own copy of the folder's descriptor.
struct DirectoryStream {
    // Owned from the end of the constructor on: closedir also closes the descriptor that fdopendir
    // took over.
    DIR* stream = nullptr;
    DirectoryStream(const DirectoryStream&) = delete;
    DirectoryStream& operator=(const DirectoryStream&) = delete;
    explicit DirectoryStream(int folder) {
        // Opening "." anew gives a descriptor with its own read position, so each listing starts
        // at the first entry; a dup would share the position with `folder`.
        const int copy = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (copy < 0) {
            RaiseErrno(errno, ErrorContext::OpenForReading);
        }
        stream = ::fdopendir(copy);
        if (stream == nullptr) {
            // The destructor does not run for a constructor that throws, so the copy is closed by
            // hand, and errno is kept first because close may change it.
            const int error = errno;
            ::close(copy);
            RaiseErrno(error, ErrorContext::OpenForReading);
        }
    }
    ~DirectoryStream() { ::closedir(stream); }
};

NameKind KindOfMode(mode_t mode) {
    if (S_ISREG(mode)) {
        return NameKind::RegularFile;
    }
    if (S_ISDIR(mode)) {
        return NameKind::Folder;
    }
    if (S_ISFIFO(mode)) {
        return NameKind::NamedPipe;
    }
    if (S_ISSOCK(mode)) {
        return NameKind::Socket;
    }
    // What is left is character and block devices; KindOf has resolved links before it asks.
    return NameKind::Device;
}

} // namespace

OpenFolder::OpenFolder(const std::string& path) : path_(path) {
    std::string where = path.empty() ? std::string(".") : path;
    // "data//" is walked as "data", while "/" alone keeps its slash. An empty path became "."
    // above because Reach refuses an empty one.
    while (where.size() > 1 && where.back() == '/') {
        where.pop_back();
    }
    const internal::Reached reached =
        internal::Reach(where, internal::LastPart::Follow, ErrorContext::OpenForReading);
    // Reach raises for a folder missing on the way, but a missing last part comes back with
    // `exists` false.
    if (!reached.exists || !S_ISDIR(reached.status.st_mode)) {
        throw RunTimeError(errors::PathNotFound);
    }
    if (int error = internal::OpenReached(reached, O_RDONLY | O_DIRECTORY, folder_)) {
        RaiseErrno(error, ErrorContext::OpenForReading);
    }
}

std::vector<std::string> OpenFolder::Names() const {
    const DirectoryStream directory(folder_.Get());
    std::vector<std::string> names;
    for (;;) {
        // readdir returns null both at the end and on failure; only an errno cleared before each
        // call tells them apart.
        errno = 0;
        const dirent* entry = ::readdir(directory.stream);
        if (entry == nullptr) {
            if (errno != 0) {
                RaiseErrno(errno, ErrorContext::OpenForReading);
            }
            return names;
        }
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") {
            // The entry may be overwritten by the next readdir, so the name is copied out here.
            names.emplace_back(name);
        }
    }
}

std::string OpenFolder::PathOf(const std::string& name) const {
    // An empty path must give the bare name: "/" before it would point at the root.
    return path_.empty() || path_.back() == '/' ? path_ + name : path_ + "/" + name;
}

std::string OpenFolder::ReadFile(const std::string& name, std::size_t limit) const {
    if (int injected = InjectedFileFault::For(FileOperation::OpenForReading, PathOf(name))) {
        RaiseErrno(injected, ErrorContext::OpenForReading);
    }
    // Never through a link here, never waiting on a pipe; a link is reached
    // the long way, where its owner is asked.
    FileDescriptor file(::openat(folder_.Get(), name.c_str(),
                                 O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.Get() < 0) {
        if (errno == ELOOP) {
            return ReadRegularFile(PathOf(name), limit);
        }
        if (errno == ENOENT) {
            throw RunTimeError(errors::FileNotFound);
        }
        RaiseErrno(errno, ErrorContext::OpenForReading);
    }
    struct stat status {};
    if (::fstat(file.Get(), &status) != 0) {
        RaiseErrno(errno, ErrorContext::OpenForReading);
    }
    // Judged on the open descriptor, so the file checked is the one read.
    if (!S_ISREG(status.st_mode) ||
        (status.st_size > 0 && static_cast<std::size_t>(status.st_size) > limit)) {
        throw RunTimeError(errors::BadFileName);
    }
    // One read of the size the file tells and a byte more: a regular file
    // that gives less has ended. One that gives it all has grown, and is
    // read on to its end or one byte past the limit.
    std::string content(static_cast<std::size_t>(status.st_size) + 1, '\0');
    std::size_t held = 0;
    // With limit 100 and a 10-byte file, the buffer is 11 and a read of 10 ends it. Had it grown,
    // 11 bytes fill the buffer, which doubles to 22, and so on up to 101.
    while (held <= limit) {
        if (held == content.size()) {
            content.resize(std::min(content.size() * 2, limit + 1));
        }
        const ssize_t got = ::read(file.Get(), content.data() + held, content.size() - held);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            RaiseErrno(errno, ErrorContext::OpenForReading);
        }
        // Compared before `held` moves, while the difference is still the room this read was
        // offered.
        const bool ended = got == 0 || static_cast<std::size_t>(got) < content.size() - held;
        held += static_cast<std::size_t>(got);
        if (ended) {
            content.resize(held);
            return content;
        }
    }
    // Reached only with limit + 1 bytes held, so the file outgrew the limit while being read.
    throw RunTimeError(errors::BadFileName);
}

NameKind OpenFolder::KindOf(const std::string& name) const {
    struct stat status {};
    if (::fstatat(folder_.Get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        return NameKind::Missing;
    }
    // The second call overwrites `status` with the target's, which is what gets classified below.
    if (S_ISLNK(status.st_mode) && ::fstatat(folder_.Get(), name.c_str(), &status, 0) != 0) {
        return NameKind::LinkToNothing;
    }
    return KindOfMode(status.st_mode);
}

} // namespace larkspan::platform

// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "platform/files/directory.h"

#include "platform/files/internal/reach.h"

#include <cerrno>
#include <fcntl.h>
#include <limits.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace larkspan::platform {

namespace {

EntryKind KindOfMode(mode_t mode) {
    if (S_ISREG(mode)) {
        return EntryKind::File;
    }
    if (S_ISDIR(mode)) {
        return EntryKind::Directory;
    }
    return EntryKind::Other;
}

} // namespace

DirectoryStatus DirectoryStatusFor(int errnoValue) {
    switch (errnoValue) {
    case 0:
        return DirectoryStatus::Ok;
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return DirectoryStatus::PathNotFound;
    case EACCES:
    case EPERM:
        return DirectoryStatus::AccessDenied;
    case EIO:
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
    case EREMOTEIO:
    case ESTALE:
        return DirectoryStatus::DeviceNotReady;
    default:
        return DirectoryStatus::OtherFailure;
    }
}

DirectoryStatus DirectoryReader::Open(const std::string& path) {
    Close();
    // A name with a zero byte in it names no directory; the system would see
    // only the part before the zero.
    if (path.find('\0') != std::string::npos) {
        return DirectoryStatus::PathNotFound;
    }
    const std::string where = path.empty() ? std::string(".") : path;
    // Through trusted links only, as every name: another user's link to a
    // folder lists nothing of what it leads to.
    internal::Reached reached;
    if (int error = internal::TryReach(where, internal::LastPart::Follow, reached)) {
        return DirectoryStatusFor(error);
    }
    if (!reached.exists) {
        return DirectoryStatus::PathNotFound;
    }
    const int fd = ::openat(reached.folder.Get(), reached.name.c_str(),
                            O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return DirectoryStatusFor(errno == ELOOP ? EACCES : errno);
    }
    directory_ = ::fdopendir(fd);
    if (directory_ == nullptr) {
        const int error = errno;
        ::close(fd);
        return DirectoryStatusFor(error);
    }
    return DirectoryStatus::Ok;
}

DirectoryStatus DirectoryReader::Next(DirectoryEntry& entry) {
    if (directory_ == nullptr) {
        return DirectoryStatus::End;
    }
    // readdir returns null both at the end and on an error, and leaves errno alone at the end;
    // only a zero set beforehand tells the two apart.
    errno = 0;
    const dirent* found = ::readdir(directory_);
    if (found == nullptr) {
        const int error = errno;
        Close();
        return error == 0 ? DirectoryStatus::End : DirectoryStatusFor(error);
    }
    entry.name = found->d_name;
    if (entry.name == "." || entry.name == "..") {
        entry.kind = EntryKind::Other;
        return DirectoryStatus::Ok;
    }
    switch (found->d_type) {
    case DT_REG:
        entry.kind = EntryKind::File;
        break;
    case DT_DIR:
        entry.kind = EntryKind::Directory;
        break;
    case DT_LNK:
    case DT_UNKNOWN: {
        // A link counts as what it points to; a dangling one as nothing.
        struct stat status {};
        // Looked up relative to the open directory, so the path it was opened by is not needed
        // again; flags of 0 make the call follow links.
        entry.kind = ::fstatat(::dirfd(directory_), found->d_name, &status, 0) == 0
                         ? KindOfMode(status.st_mode)
                         : EntryKind::Other;
        break;
    }
    default:
        entry.kind = EntryKind::Other;
        break;
    }
    return DirectoryStatus::Ok;
}

void DirectoryReader::Close() {
    if (directory_ != nullptr) {
        ::closedir(directory_);
        directory_ = nullptr;
    }
}

std::string ExecutablePath() {
    // The link's target may be longer than any fixed buffer: grow until it fits.
    std::vector<char> buffer(PATH_MAX);
    for (;;) {
        const ssize_t got = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (got < 0) {
            return {};
        }
        // readlink cuts a long target short without an error, so a completely filled buffer may
        // hold only part of it: with 4096 bytes, a result of 4095 is whole, while 4096 doubles the
        // buffer and tries again.
        if (static_cast<std::size_t>(got) < buffer.size()) {
            return {buffer.data(), static_cast<std::size_t>(got)};
        }
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace larkspan::platform

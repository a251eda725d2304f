// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "platform/files/files.h"

#include "platform/errors/runtime_error.h"
#include "platform/files/directory.h"
#include "platform/files/internal/reach.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace larkspan::platform {

using internal::LastPart;
using internal::Reached;
using internal::TryReach;

namespace {

// errno values that mean "no file has this name, nor could one".
bool MeansNoSuchName(int error) {
    // EINVAL is also what TryReach gives for an empty path or one with a zero byte. EACCES and
    // ELOOP are not in the list, so NameExists raises for an untrusted link or a loop of links.
    return error == ENOENT || error == ENOTDIR || error == ENAMETOOLONG || error == EINVAL ||
           error == EILSEQ;
}

InjectedFileFault*& CurrentFault() {
    static InjectedFileFault* current = nullptr;
    return current;
}

} // namespace

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    // Without this test a self-move would close the descriptor and then take over -1.
    if (this != &other) {
        Close();
        fd_ = other.Release();
    }
    return *this;
}

FileDescriptor::~FileDescriptor() {
    Close();
}

int FileDescriptor::Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

int FileDescriptor::Close() {
    if (fd_ < 0) {
        return 0;
    }
    const int result = ::close(fd_);
    // Cleared even when close failed: Linux has released the number by then, also on EINTR, and
    // closing it again could hit a file opened since.
    fd_ = -1;
    return result == 0 || errno == EINTR ? 0 : errno;
}

std::string HostPath(std::string_view dosPath) {
    std::string path(dosPath);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

bool NameExists(const std::string& path) {
    Reached reached;
    const int error = TryReach(path, LastPart::Keep, reached);
    if (error == 0) {
        return reached.exists;
    }
    if (MeansNoSuchName(error)) {
        return false;
    }
    throw RunTimeError(RunTimeCodeFor(error, ErrorContext::OpenForReading), reached.words);
}

bool IsFolder(const std::string& path) {
    Reached reached;
    return TryReach(path, LastPart::Follow, reached) == 0 && reached.exists &&
           S_ISDIR(reached.status.st_mode);
}

std::optional<FileIdentity> IdentityOf(const std::string& path) {
    Reached reached;
    if (TryReach(path, LastPart::Follow, reached) != 0 || !reached.exists) {
        return std::nullopt;
    }
    return FileIdentity{reached.status.st_dev, reached.status.st_ino};
}

std::string CaseBlindName(const std::string& path) {
    if (NameExists(path)) {
        return path;
    }
    const auto slash = path.rfind('/');
    // The prefix keeps its slash, so "dir/Name" splits into "dir/" and "Name", and prefix + best
    // needs no separator.
    const std::string prefix =
        slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = path.substr(prefix.size());
    if (name.empty() || path.find('\0') != std::string::npos) {
        return path;
    }
    auto fold = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    auto sameButCase = [&](const std::string& other) {
        return other.size() == name.size() &&
               std::equal(other.begin(), other.end(), name.begin(),
                          [&](char a, char b) { return fold(a) == fold(b); });
    };
    DirectoryReader reader;
    if (reader.Open(prefix.empty() ? std::string(".") : prefix) != DirectoryStatus::Ok) {
        return path;
    }
    std::string best;
    DirectoryEntry entry;
    while (reader.Next(entry) == DirectoryStatus::Ok) {
        // Directory order is arbitrary, so the smallest match is kept to make the answer
        // repeatable: of "save.txt" and "SAVE.TXT" the latter wins, as 'S' is 83 and 's' is 115.
        if (sameButCase(entry.name) && (best.empty() || entry.name < best)) {
            best = entry.name;
        }
    }
    return best.empty() ? path : prefix + best;
}

namespace {

// What a name that is no regular file is, in words, for a refusal.
std::string NotAFileWords(const Reached& reached) {
    return std::string("it is ") + (reached.throughLink ? "a link to " : "") +
           internal::KindInWords(reached.status.st_mode) + ", not a file";
}

// The file reached, opened to be read: what the name leads to is looked at
// before it is opened, so that no device is ever opened; the open itself
// never blocks and never follows a link, and what was opened must be what
// was looked at. A file replaced by another (another program's save by
// rename) between the look and the open is looked at once more, and what
// is found then is what counts.
FileDescriptor OpenToRead(const std::string& path, Reached& reached) {
    for (int look = 0;; ++look) {
        reached = internal::Reach(path, LastPart::Follow, ErrorContext::OpenForReading);
        if (!reached.exists) {
            throw RunTimeError(errors::FileNotFound, reached.words);
        }
        if (!S_ISREG(reached.status.st_mode)) {
            throw RunTimeError(errors::BadFileName, NotAFileWords(reached));
        }
        if (int injected = InjectedFileFault::For(FileOperation::OpenForReading, path)) {
            RaiseErrno(injected, ErrorContext::OpenForReading);
        }
        FileDescriptor fd;
        const int error = internal::OpenReached(reached, O_RDONLY, fd);
        if (error == 0) {
            return fd;
        }
        if (error == ESTALE && look > 0) {
            throw RunTimeError(RunTimeCodeFor(error, ErrorContext::OpenForReading),
                               "another program replaced it while it was read, twice");
        }
        if (error != ESTALE) {
            RaiseErrno(error, ErrorContext::OpenForReading);
        }
    }
}

} // namespace

std::string ReadRegularFile(const std::string& path, std::size_t limit, BeyondLimit beyond) {
    const bool keepStart = beyond == BeyondLimit::KeepStart;
    Reached reached;
    const FileDescriptor fd = OpenToRead(path, reached);
    const struct stat& status = reached.status;
    if (!keepStart && status.st_size > 0 && static_cast<std::size_t>(status.st_size) > limit) {
        throw RunTimeError(errors::BadFileName);
    }
    // The size told is not trusted (some files tell none): the file is read
    // to its end, one byte past the limit at most (to the limit when only its
    // start is kept), in pieces, so that what is held grows only with what the
    // file holds.
    const std::size_t most = keepStart ? limit : limit + 1;
    std::string content;
    char piece[8192];
    while (content.size() < most) {
        const std::size_t wanted = std::min(sizeof piece, most - content.size());
        const ssize_t got = ::read(fd.Get(), piece, wanted);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            RaiseErrno(errno, ErrorContext::OpenForReading);
        }
        if (got == 0) {
            return content;
        }
        content.append(piece, static_cast<std::size_t>(got));
    }
    if (keepStart) {
        return content;
    }
    throw RunTimeError(errors::BadFileName);
}

InjectedFileFault::InjectedFileFault(FileOperation operation, int errnoValue, std::string path)
    : operation_(operation), errno_(errnoValue), path_(std::move(path)), previous_(CurrentFault()) {
    CurrentFault() = this;
}

InjectedFileFault::InjectedFileFault(FileOperation operation, std::function<void()> meanwhile,
                                     std::string path)
    : operation_(operation), errno_(0), meanwhile_(std::move(meanwhile)), path_(std::move(path)),
      previous_(CurrentFault()) {
    CurrentFault() = this;
}

InjectedFileFault::~InjectedFileFault() {
    // Faults must end in the reverse order of their making, as nested scopes do, or this would put
    // back a pointer to one already gone.
    CurrentFault() = previous_;
}

int InjectedFileFault::For(FileOperation operation, const std::string& path) {
    const InjectedFileFault* fault = CurrentFault();
    if (fault == nullptr || fault->operation_ != operation ||
        (!fault->path_.empty() && fault->path_ != path)) {
        return 0;
    }
    if (fault->meanwhile_) {
        fault->meanwhile_();
    }
    return fault->errno_;
}

} // namespace larkspan::platform

#include "platform/files/files.h"

#include "platform/errors/runtime_error.h"
#include "platform/files/directory.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace larkspan::platform {

namespace {

// Closes a descriptor when the operation that opened it ends, however it ends.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    [[nodiscard]] int Get() const { return fd_; }
    // Closes now and reports whether the close succeeded (a full disk can
    // show only here on some file systems).
    int Close() {
        int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

// A temporary file beside the file it is to become; removed when it goes
// away, unless it has become that file by then.
class TemporaryFile {
public:
    explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (!path_.empty()) {
            ::unlink(path_.c_str());
        }
    }
    [[nodiscard]] const std::string& Path() const { return path_; }
    // It is the file now (renamed into place): nothing to remove.
    void Placed() { path_.clear(); }

private:
    std::string path_;
};

bool HasZeroByte(const std::string& path) {
    return path.find('\0') != std::string::npos;
}

std::string DirectoryOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

void CheckNameToWrite(const std::string& path) {
    if (path.empty() || path.back() == '/' || HasZeroByte(path)) {
        throw RunTimeError(errors::BadFileName);
    }
}

// errno values that mean "no file has this name, nor could one".
bool MeansNoSuchName(int error) {
    return error == ENOENT || error == ENOTDIR || error == ENAMETOOLONG || error == EINVAL ||
           error == EILSEQ;
}

int Examine(const std::string& path, struct stat& status, bool followLinks) {
    if (int injected = InjectedFileFault::For(FileOperation::Examine, path)) {
        return injected;
    }
    const int result = followLinks ? ::stat(path.c_str(), &status) : ::lstat(path.c_str(), &status);
    return result == 0 ? 0 : errno;
}

// Writes the bytes into a new temporary file beside `near`, flushed to the
// disk, with `mode`. On failure the temporary file is gone again.
std::unique_ptr<TemporaryFile> WriteBeside(const std::string& near, std::string_view bytes,
                                           mode_t mode) {
    std::string pattern = near + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkstemp creates the file with mode 0600, so the data is never readable
    // by others, not even for a moment.
    Descriptor fd(::mkostemp(name.data(), O_CLOEXEC));
    if (fd.Get() < 0) {
        RaiseErrno(errno, ErrorContext::CreateOrWrite);
    }
    auto temporary = std::make_unique<TemporaryFile>(std::string(name.data()));
    if (int injected = InjectedFileFault::For(FileOperation::Write, near)) {
        RaiseErrno(injected, ErrorContext::CreateOrWrite);
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t put = ::write(fd.Get(), bytes.data() + done, bytes.size() - done);
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            RaiseErrno(errno, ErrorContext::CreateOrWrite);
        }
        done += static_cast<std::size_t>(put);
    }
    if (::fchmod(fd.Get(), mode) != 0 || ::fsync(fd.Get()) != 0 || fd.Close() != 0) {
        RaiseErrno(errno, ErrorContext::CreateOrWrite);
    }
    return temporary;
}

// Makes the rename of a file into its directory durable; the new content is
// in place either way.
void SyncDirectoryOf(const std::string& path) {
    Descriptor directory(::open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.Get() >= 0) {
        ::fsync(directory.Get());
    }
}

// The file a save of `path` replaces: the path itself, or, for a symbolic
// link, the file it leads to. Empty when nothing has the name yet.
std::string FileToReplace(const std::string& path) {
    struct stat status {};
    if (int error = Examine(path, status, false)) {
        if (error == ENOENT) {
            return {};
        }
        RaiseErrno(error, ErrorContext::CreateOrWrite);
    }
    std::string target = path;
    if (S_ISLNK(status.st_mode)) {
        std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                             &std::free);
        if (!resolved) {
            // A link to nothing is not followed into creating its target.
            RaiseErrno(errno, ErrorContext::CreateOrWrite);
        }
        target = resolved.get();
        if (int error = Examine(target, status, false)) {
            RaiseErrno(error, ErrorContext::CreateOrWrite);
        }
    }
    if (!S_ISREG(status.st_mode)) {
        throw RunTimeError(errors::BadFileName);
    }
    return target;
}

// Puts the temporary file in place under `path` only if nothing has that
// name: as one step where the file system offers it, else by a second link
// (which fails on a name taken just the same).
void PlaceWithoutReplacing(TemporaryFile& temporary, const std::string& path) {
    if (::renameat2(AT_FDCWD, temporary.Path().c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) ==
        0) {
        temporary.Placed();
        return;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        RaiseErrno(errno, ErrorContext::CreateOrWrite);
    }
    if (::link(temporary.Path().c_str(), path.c_str()) != 0) {
        RaiseErrno(errno, ErrorContext::CreateOrWrite);
    }
    // The temporary name goes when `temporary` does; the file stays as `path`.
}

InjectedFileFault*& CurrentFault() {
    static InjectedFileFault* current = nullptr;
    return current;
}

} // namespace

std::string HostPath(std::string_view dosPath) {
    std::string path(dosPath);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

bool NameExists(const std::string& path) {
    if (path.empty() || HasZeroByte(path)) {
        return false;
    }
    struct stat status {};
    const int error = Examine(path, status, false);
    if (error == 0) {
        return true;
    }
    if (MeansNoSuchName(error)) {
        return false;
    }
    RaiseErrno(error, ErrorContext::OpenForReading);
}

std::string CaseBlindName(const std::string& path) {
    if (NameExists(path)) {
        return path;
    }
    const auto slash = path.rfind('/');
    const std::string prefix =
        slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = path.substr(prefix.size());
    if (name.empty() || HasZeroByte(path)) {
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
        if (sameButCase(entry.name) && (best.empty() || entry.name < best)) {
            best = entry.name;
        }
    }
    return best.empty() ? path : prefix + best;
}

namespace {

// A file that could not be opened for reading. As on DOS, a missing folder
// is "path not found", not a missing file.
[[noreturn]] void RaiseReadError(int error, const std::string& path) {
    struct stat folder {};
    if (error == ENOENT &&
        (::stat(DirectoryOf(path).c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode))) {
        throw RunTimeError(errors::PathNotFound);
    }
    RaiseErrno(error, ErrorContext::OpenForReading);
}

} // namespace

std::string ReadRegularFile(const std::string& path, std::size_t limit, BeyondLimit beyond) {
    const bool keepStart = beyond == BeyondLimit::KeepStart;
    if (path.empty() || HasZeroByte(path)) {
        throw RunTimeError(errors::BadFileName);
    }
    // What the name leads to is looked at before it is opened, so that no
    // device is ever opened; the open itself never blocks, and what was
    // opened is looked at again in case the name changed meanwhile.
    struct stat status {};
    if (int error = Examine(path, status, true)) {
        RaiseReadError(error, path);
    }
    if (!S_ISREG(status.st_mode)) {
        throw RunTimeError(errors::BadFileName);
    }
    if (int injected = InjectedFileFault::For(FileOperation::OpenForReading, path)) {
        RaiseErrno(injected, ErrorContext::OpenForReading);
    }
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.Get() < 0) {
        RaiseReadError(errno, path);
    }
    if (::fstat(fd.Get(), &status) != 0) {
        RaiseErrno(errno, ErrorContext::OpenForReading);
    }
    if (!S_ISREG(status.st_mode) ||
        (!keepStart && status.st_size > 0 && static_cast<std::size_t>(status.st_size) > limit)) {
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

void ReplaceFile(const std::string& path, std::string_view bytes, mode_t mode) {
    CheckNameToWrite(path);
    const std::string target = FileToReplace(path);
    if (target.empty()) {
        CreateNewFile(path, bytes, mode);
        return;
    }
    auto temporary = WriteBeside(target, bytes, mode);
    if (::rename(temporary->Path().c_str(), target.c_str()) != 0) {
        RaiseErrno(errno, ErrorContext::CreateOrWrite);
    }
    temporary->Placed();
    SyncDirectoryOf(target);
}

void CreateNewFile(const std::string& path, std::string_view bytes, mode_t mode) {
    CheckNameToWrite(path);
    if (NameExists(path)) {
        throw RunTimeError(errors::PathFileAccess);
    }
    auto temporary = WriteBeside(path, bytes, mode);
    PlaceWithoutReplacing(*temporary, path);
    SyncDirectoryOf(path);
}

InjectedFileFault::InjectedFileFault(FileOperation operation, int errnoValue, std::string path)
    : operation_(operation), errno_(errnoValue), path_(std::move(path)), previous_(CurrentFault()) {
    CurrentFault() = this;
}

InjectedFileFault::~InjectedFileFault() {
    CurrentFault() = previous_;
}

int InjectedFileFault::For(FileOperation operation, const std::string& path) {
    const InjectedFileFault* fault = CurrentFault();
    if (fault == nullptr || fault->operation_ != operation ||
        (!fault->path_.empty() && fault->path_ != path)) {
        return 0;
    }
    return fault->errno_;
}

} // namespace larkspan::platform

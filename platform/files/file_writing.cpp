// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "platform/errors/runtime_error.h"
#include "platform/files/file_lock.h"
#include "platform/files/files.h"
#include "platform/files/internal/reach.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace larkspan::platform {

using internal::LastPart;
using internal::Reach;
using internal::Reached;

namespace {

// One disk sector: a write of no more than this at the start of a file is
// never split by a crash.
constexpr std::size_t kOneSector = 512;

// Tries at a fresh temporary name before giving up (each one random).
constexpr int kNameTries = 100;

// The letters of a temporary name's random part, and how many there are.
constexpr std::string_view kSigns =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kRandomLength = 8;

void CheckNameToWrite(const std::string& path) {
    if (path.empty() || path.back() == '/' || path.find('\0') != std::string::npos) {
        throw RunTimeError(errors::BadFileName);
    }
}

// Eight letters and digits nobody can guess, for a temporary name.
std::string RandomPart() {
    unsigned char noise[kRandomLength] = {};
    if (::getrandom(noise, sizeof noise, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof noise)) {
        // No entropy to be had this early: the clock and the process, which
        // a taken name then only sends round again.
        auto seed = static_cast<unsigned long long>(
                        std::chrono::steady_clock::now().time_since_epoch().count()) ^
                    (static_cast<unsigned long long>(::getpid()) << 32U);
        for (unsigned char& byte : noise) {
            byte = static_cast<unsigned char>(seed);
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        }
    }
    std::string part;
    for (unsigned char byte : noise) {
        part.push_back(kSigns[byte % kSigns.size()]);
    }
    return part;
}

// The name a file being written for `near` has while it is not yet in place:
// ".SMITH.QOV.Xk3mP9aQ" for SMITH.QOV.
std::string TemporaryName(const std::string& near) {
    return "." + near + "." + RandomPart();
}

bool IsTemporaryNameOf(std::string_view entry, const std::string& near) {
    if (entry.size() != near.size() + 2 + kRandomLength || entry.front() != '.' ||
        entry.substr(1, near.size()) != near || entry[near.size() + 1] != '.') {
        return false;
    }
    const std::string_view random = entry.substr(near.size() + 2);
    return random.find_first_not_of(kSigns) == std::string_view::npos;
}

// Whether some program holds a lock on the open file (a write of this
// program holds one on its file while it has a temporary name). A file
// system that keeps no locks holds none.
bool LockedByAnyone(int file) {
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET; // the whole file
    return ::fcntl(file, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}

// Whether a file found under a temporary name of this program is one it
// left: the user's own regular file with no other name, which no program
// is writing now.
bool IsLeftover(int folder, const char* name, const uid_t user) {
    struct stat named {};
    if (::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode) ||
        named.st_uid != user || named.st_nlink != 1) {
        return false;
    }
    constexpr int kLook = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    FileDescriptor file(::openat(folder, name, O_RDONLY | kLook));
    if (file.Get() < 0 && errno == EACCES) {
        file = FileDescriptor(::openat(folder, name, O_WRONLY | kLook)); // a write-only mode
    }
    struct stat opened {};
    if (file.Get() < 0 || ::fstat(file.Get(), &opened) != 0 || opened.st_dev != named.st_dev ||
        opened.st_ino != named.st_ino) {
        return false;
    }
    return !LockedByAnyone(file.Get());
}

// A write killed after its file was given a temporary name (between the
// link and the rename, or on a file system that cannot make unnamed files)
// leaves that file behind, whole or not. The next write of the same name
// removes such files: only names of this program's own pattern for this
// name, only the user's own, so that nothing anyone else made is touched.
// None of them is ever read.
void RemoveLeftovers(int folder, const std::string& near) {
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) {
        return; // a folder the user may not read: nothing can be found there
    }
    DIR* entries = ::fdopendir(listing);
    if (entries == nullptr) {
        ::close(listing);
        return;
    }
    const uid_t user = ::geteuid();
    while (const dirent* entry = ::readdir(entries)) {
        if (IsTemporaryNameOf(entry->d_name, near) && IsLeftover(folder, entry->d_name, user)) {
            // Best effort: a file that cannot be removed is left as it was.
            [[maybe_unused]] const int removed = ::unlinkat(folder, entry->d_name, 0);
        }
    }
    ::closedir(entries);
}

// A new file in a folder, written before it has a name: unnamed
// (O_TMPFILE), or where the file system cannot do that, under a random
// name that is removed again unless the file is put in place.
class TemporaryFile {
public:
    explicit TemporaryFile(int folder) : folder_(folder) {}
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (!name_.empty()) {
            ::unlinkat(folder_, name_.c_str(), 0);
        }
    }

    // 0, or the errno value of why no file could be made there. The file
    // is its owner's alone (0600) until it is finished.
    int Make(const std::string& near) {
        int unnamed = InjectedFileFault::For(FileOperation::MakeUnnamed, near);
        if (unnamed == 0) {
            file_ = FileDescriptor(::openat(folder_, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
            if (file_.Get() >= 0) {
                MarkInUse();
                return 0;
            }
            unnamed = errno;
        }
        if (unnamed != EOPNOTSUPP && unnamed != EISDIR) {
            return unnamed;
        }
        for (int attempt = 0; attempt < kNameTries; ++attempt) {
            std::string name = TemporaryName(near);
            file_ = FileDescriptor(::openat(
                folder_, name.c_str(), O_CREAT | O_EXCL | O_RDWR | O_NOFOLLOW | O_CLOEXEC, 0600));
            if (file_.Get() >= 0) {
                name_ = std::move(name);
                MarkInUse();
                return 0;
            }
            if (errno != EEXIST) {
                return errno;
            }
        }
        return EEXIST;
    }

    [[nodiscard]] int Fd() const { return file_.Get(); }
    [[nodiscard]] FileDescriptor TakeFile() { return std::move(file_); }

    // Gives the finished file `name` only if nothing has it: 0, or the
    // errno value (EEXIST: the name is taken).
    int PlaceNew(const std::string& name) {
        if (name_.empty()) {
            return LinkUnnamed(name);
        }
        if (::renameat2(folder_, name_.c_str(), folder_, name.c_str(), RENAME_NOREPLACE) == 0) {
            name_.clear();
            return 0;
        }
        if (errno != EINVAL && errno != ENOSYS) {
            return errno;
        }
        // A second link refuses a taken name just the same; the temporary
        // name goes with this object.
        return ::linkat(folder_, name_.c_str(), folder_, name.c_str(), 0) == 0 ? 0 : errno;
    }

    // Puts the finished file in place of `name`, which it replaces in one
    // step. An unnamed file needs a name to be renamed from: it has one
    // only between the two calls, when it is whole and on the disk.
    int PlaceOver(const std::string& name) {
        if (name_.empty()) {
            if (int error = LinkUnderTemporaryName(name)) {
                return error;
            }
        }
        if (::renameat(folder_, name_.c_str(), folder_, name.c_str()) != 0) {
            return errno;
        }
        name_.clear();
        return 0;
    }

private:
    // Held while this program writes the file, so that another write of
    // the same name never takes it for a leftover (the lock ends with the
    // process, however it ends). A file system that keeps no locks keeps
    // this one neither, and nothing is lost but that care.
    void MarkInUse() const { [[maybe_unused]] const int locked = FileLock::LockForWriting(Fd()); }

    int LinkUnderTemporaryName(const std::string& near) {
        int error = EEXIST;
        for (int attempt = 0; attempt < kNameTries && error == EEXIST; ++attempt) {
            std::string temporary = TemporaryName(near);
            error = LinkUnnamed(temporary);
            if (error == 0) {
                name_ = std::move(temporary);
            }
        }
        return error;
    }

    int LinkUnnamed(const std::string& name) const {
        const std::string self = "/proc/self/fd/" + std::to_string(file_.Get());
        if (::linkat(AT_FDCWD, self.c_str(), folder_, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            return 0;
        }
        if (errno != ENOENT) {
            return errno;
        }
        // No /proc: the call that needs more rights on older kernels.
        return ::linkat(file_.Get(), "", folder_, name.c_str(), AT_EMPTY_PATH) == 0 ? 0 : errno;
    }

    int folder_;
    FileDescriptor file_;
    std::string name_; // empty while unnamed, and once in place
};

// What is written: the bytes, the name they were asked for under (for
// the faults a test calls up), the time the file is to keep as its last
// change (none: now), and the data file's lock, which goes with the new
// file.
struct Writing {
    std::string_view bytes;
    const std::string& path;
    const timespec* modified = nullptr;
    FileLock* held = nullptr;
};

void WriteAll(int fd, std::string_view bytes, const std::string& path) {
    if (int injected = InjectedFileFault::For(FileOperation::Write, path)) {
        RaiseErrno(injected, ErrorContext::CreateOrWrite);
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            RaiseErrno(put < 0 ? errno : EIO, ErrorContext::CreateOrWrite);
        }
        done += static_cast<std::size_t>(put);
    }
}

// The finished file's mode and time, and its bytes on the disk.
void Finish(int fd, mode_t mode, const timespec* modified) {
    if (::fchmod(fd, mode) != 0) {
        RaiseErrno(errno, ErrorContext::CreateOrWrite);
    }
    if (modified != nullptr) {
        const timespec times[2] = {{0, UTIME_OMIT}, *modified};
        if (::futimens(fd, times) != 0) {
            RaiseErrno(errno, ErrorContext::CreateOrWrite);
        }
    }
    if (::fsync(fd) != 0) {
        RaiseErrno(errno, ErrorContext::CreateOrWrite);
    }
}

// Makes a name given or changed in the folder durable; the file is in
// place either way.
void SyncFolder(int folder) {
    FileDescriptor opened(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (opened.Get() >= 0) {
        ::fsync(opened.Get());
    }
}

FileIdentity IdentityOfOpen(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        RaiseErrno(errno, ErrorContext::CreateOrWrite);
    }
    return {status.st_dev, status.st_ino};
}

// A new file written whole, with its mode and time, on the disk; locked as
// the held file is, so that the lock can go with it.
void Fill(const TemporaryFile& temporary, const Writing& writing, mode_t mode) {
    WriteAll(temporary.Fd(), writing.bytes, writing.path);
    Finish(temporary.Fd(), mode, writing.modified);
    if (writing.held != nullptr) {
        if (int error = FileLock::LockForWriting(temporary.Fd())) {
            RaiseErrno(error, ErrorContext::Lock);
        }
    }
}

// The new file is in place: its name made durable, and the data file's
// lock held on it from now on.
void Settle(TemporaryFile& temporary, int folder, FileLock* held) {
    SyncFolder(folder);
    if (held != nullptr) {
        const FileIdentity identity = IdentityOfOpen(temporary.Fd());
        held->MovedTo(temporary.TakeFile(), identity);
    }
}

// Writes a new file into the reached folder under the reached name, which
// nothing may have (75 otherwise).
void CreateIn(const Reached& reached, const Writing& writing, mode_t mode) {
    RemoveLeftovers(reached.folder.Get(), reached.name);
    TemporaryFile temporary(reached.folder.Get());
    if (int error = temporary.Make(reached.name)) {
        RaiseErrno(error, ErrorContext::CreateOrWrite);
    }
    Fill(temporary, writing, mode);
    if (int error = temporary.PlaceNew(reached.name)) {
        RaiseErrno(error, ErrorContext::CreateOrWrite); // taken (EEXIST): 75
    }
    Settle(temporary, reached.folder.Get(), writing.held);
}

// A name with nothing there gets a new file; a link's target is never
// created.
void CreateMissing(const Reached& reached, const Writing& writing, mode_t mode) {
    if (reached.throughLink) {
        throw RunTimeError(errors::PathNotFound, reached.words);
    }
    CreateIn(reached, writing, mode);
}

// Gives the new file the old one's owner and group: false when this user
// may not (another user's file, a group the user is not in).
bool GiveOwner(int fd, const struct stat& old) {
    struct stat now {};
    if (::fstat(fd, &now) != 0) {
        RaiseErrno(errno, ErrorContext::CreateOrWrite);
    }
    if (now.st_uid == old.st_uid && now.st_gid == old.st_gid) {
        return true;
    }
    return ::fchown(fd, old.st_uid, old.st_gid) == 0;
}

// The file's bytes from `offset` to its end (`size`), or nothing when they
// cannot be read (a file this user may write but not read, say).
std::optional<std::string> ReadAt(int file, std::size_t offset, std::size_t size) {
    std::string content(size - std::min(size, offset), '\0');
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t got = ::pread(file, content.data() + done, content.size() - done,
                                    static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return std::nullopt;
        }
        done += static_cast<std::size_t>(got);
    }
    return content;
}

// When the file keeps its length and every byte that changes lies in its
// first sector, so that one write in place changes the file from the old
// bytes to the new: the old file's bytes of that sector, to be put back
// should the write come back short. Nothing otherwise: a file that grows or
// shrinks would need a second step (a cut, or a new size), and a crash
// between the two would leave neither the old file nor the new.
std::optional<std::string> InPlaceHead(int file, const struct stat& old, std::string_view bytes) {
    const auto oldSize = static_cast<std::size_t>(old.st_size);
    if (oldSize != bytes.size()) {
        return std::nullopt;
    }
    if (oldSize > kOneSector) {
        const std::optional<std::string> rest = ReadAt(file, kOneSector, oldSize);
        if (!rest || bytes.substr(kOneSector) != *rest) {
            return std::nullopt;
        }
    }
    return ReadAt(file, 0, std::min(oldSize, kOneSector));
}

void WriteInPlace(int file, const std::string& oldHead, const Writing& writing) {
    if (int injected = InjectedFileFault::For(FileOperation::Write, writing.path)) {
        RaiseErrno(injected, ErrorContext::CreateOrWrite);
    }
    const std::size_t count = std::min(writing.bytes.size(), kOneSector);
    ssize_t put;
    do {
        put = ::pwrite(file, writing.bytes.data(), count, 0);
    } while (put < 0 && errno == EINTR);
    if (put < 0 || static_cast<std::size_t>(put) != count) {
        // Cut short (a disk error half way): what was written is put back
        // as it was.
        const int error = put < 0 ? errno : ENOSPC;
        if (put > 0) {
            // Best effort: the error raised below is what counts.
            [[maybe_unused]] const ssize_t restored =
                ::pwrite(file, oldHead.data(), static_cast<std::size_t>(put), 0);
        }
        RaiseErrno(error, ErrorContext::CreateOrWrite);
    }
    if (writing.modified != nullptr) {
        const timespec times[2] = {{0, UTIME_OMIT}, *writing.modified};
        ::futimens(file, times);
    }
    if (::fsync(file) != 0) {
        RaiseErrno(errno, ErrorContext::CreateOrWrite);
    }
}

// The existing file opened to be written: the test of whether this user
// may write it at all. Read too where allowed, for the look at what changes.
FileDescriptor OpenToWrite(const Reached& reached) {
    FileDescriptor file;
    int error = internal::OpenReached(reached, O_RDWR, file);
    if (error == EACCES) {
        error = internal::OpenReached(reached, O_WRONLY, file);
    }
    if (error != 0) {
        RaiseErrno(error, ErrorContext::CreateOrWrite);
    }
    return file;
}

// Whom a replaced file is for: whoever it was for (its mode kept), or the
// user alone (the user's own file only, left 0600).
enum class Privacy { KeepMode, UserAlone };

// Only a regular file is written over.
void CheckIsFile(const Reached& reached) {
    if (!S_ISREG(reached.status.st_mode)) {
        throw RunTimeError(errors::BadFileName,
                           std::string("it is ") + (reached.throughLink ? "a link to " : "") +
                               internal::KindInWords(reached.status.st_mode) + ", not a file");
    }
}

// The data file held is the one still there.
void CheckStillHeld(const struct stat& old, const FileLock* held) {
    if (held != nullptr && held->Identity() != FileIdentity{old.st_dev, old.st_ino}) {
        throw RunTimeError(errors::FileInUse); // replaced by another program since it was held
    }
}

// A file for the user alone is the user's own: another user's file (one
// planted in a shared folder to read what is written into it) is refused.
void CheckUsersOwn(const struct stat& old) {
    if (!internal::UsersOwnFile(old.st_uid)) {
        throw RunTimeError(errors::PathFileAccess, "it is another user's file (it belongs to " +
                                                       internal::OwnerInWords(old.st_uid) +
                                                       "), and is not written into");
    }
}

// The file a write replaces, opened to be written.
struct OldFile {
    FileDescriptor file;
    struct stat status;
    mode_t mode; // what the file written in its place is given
    // Others may have opened a file they could read before it is made the
    // user's alone, and keep reading it: such a file gets a new one in its
    // place rather than the new bytes written into it.
    bool othersMayRead;
    // Its first sector where one write in place changes it from the old
    // bytes to the new (InPlaceHead).
    std::optional<std::string> head;
};

// Opens the file to be replaced; a file for the user alone is the user's
// alone (0600) from here on.
OldFile OpenOld(const Reached& reached, Privacy privacy, std::string_view bytes) {
    const struct stat& status = reached.status;
    const bool userAlone = privacy == Privacy::UserAlone;
    OldFile old{.file = OpenToWrite(reached),
                .status = status,
                .mode = userAlone ? mode_t{0600} : status.st_mode & 07777,
                .othersMayRead = userAlone && (status.st_mode & 077) != 0,
                .head = std::nullopt};
    if (userAlone && (status.st_mode & 07777) != 0600 && ::fchmod(old.file.Get(), 0600) != 0) {
        RaiseErrno(errno, ErrorContext::CreateOrWrite);
    }
    old.head = InPlaceHead(old.file.Get(), status, bytes);
    return old;
}

// Where one write changes the file from the old bytes to the new, it is
// written in place: nothing is made beside it, so a crash leaves nothing
// behind, and the file stays all it was (owner, group, mode, its place in
// the folder). A file with other names is replaced instead, so that a
// backup made of links keeps the old bytes.
bool InPlaceFirst(const OldFile& old) {
    return old.status.st_nlink == 1 && old.head && !old.othersMayRead;
}

// Makes the new file beside the old one, with the old one's owner and
// group. False where the folder refuses a new file or the owner cannot be
// given, and one write in place can do instead.
bool MakeBeside(TemporaryFile& temporary, const std::string& name, const OldFile& old) {
    const int made = temporary.Make(name);
    const bool folderRefuses = made == EACCES || made == EPERM || made == EROFS;
    if (made != 0 && !folderRefuses) {
        RaiseErrno(made, ErrorContext::CreateOrWrite);
    }
    if (!folderRefuses && GiveOwner(temporary.Fd(), old.status)) {
        return true;
    }
    if (old.head) {
        return false;
    }
    if (folderRefuses) {
        RaiseErrno(made, ErrorContext::CreateOrWrite);
    }
    // Too much changes for one write in place: the file is replaced all
    // the same and becomes this user's, its group kept where it can be.
    [[maybe_unused]] const int kept =
        ::fchown(temporary.Fd(), static_cast<uid_t>(-1), old.status.st_gid);
    return true;
}

// Renames the new file over the old one. False where the folder refuses
// that and one write in place can do instead: a sticky folder lets nobody
// rename over another user's file, though the file itself may be written.
bool PutOver(TemporaryFile& temporary, const std::string& name, const OldFile& old) {
    const int error = temporary.PlaceOver(name);
    if (error == 0) {
        return true;
    }
    if ((error == EPERM || error == EACCES) && old.head) {
        return false;
    }
    RaiseErrno(error, ErrorContext::CreateOrWrite);
}

// The old file replaced by a new one made beside it, in one step. False
// where the folder will not have that and one write in place does instead
// (the old file's head is then known).
bool ReplaceBeside(const Reached& reached, const OldFile& old, const Writing& writing) {
    TemporaryFile temporary(reached.folder.Get());
    if (!MakeBeside(temporary, reached.name, old)) {
        return false;
    }
    Fill(temporary, writing, old.mode);
    if (!PutOver(temporary, reached.name, old)) {
        return false;
    }
    Settle(temporary, reached.folder.Get(), writing.held);
    return true;
}

void ReplaceExisting(const Reached& reached, const Writing& writing, Privacy privacy) {
    CheckIsFile(reached);
    RemoveLeftovers(reached.folder.Get(), reached.name);
    CheckStillHeld(reached.status, writing.held);
    if (privacy == Privacy::UserAlone) {
        CheckUsersOwn(reached.status);
    }
    const OldFile old = OpenOld(reached, privacy, writing.bytes);
    // Either way in place, the old file's head is known.
    if (InPlaceFirst(old) || !ReplaceBeside(reached, old, writing)) {
        WriteInPlace(old.file.Get(), *old.head, writing);
    }
}

void Replace(const Writing& writing, mode_t modeIfNew, Privacy privacy) {
    CheckNameToWrite(writing.path);
    const Reached reached = Reach(writing.path, LastPart::Follow, ErrorContext::CreateOrWrite);
    if (reached.exists) {
        ReplaceExisting(reached, writing, privacy);
    } else {
        CreateMissing(reached, writing, modeIfNew);
    }
}

} // namespace

void ReplaceFile(const std::string& path, std::string_view bytes, mode_t modeIfNew,
                 FileLock* held) {
    Replace({.bytes = bytes, .path = path, .held = held}, modeIfNew, Privacy::KeepMode);
}

void ReplacePrivateFile(const std::string& path, std::string_view bytes) {
    Replace({.bytes = bytes, .path = path}, 0600, Privacy::UserAlone);
}

void CreateNewFile(const std::string& path, std::string_view bytes, mode_t mode) {
    CheckNameToWrite(path);
    const Reached reached = Reach(path, LastPart::Keep, ErrorContext::CreateOrWrite);
    if (reached.exists) {
        throw RunTimeError(errors::PathFileAccess);
    }
    CreateIn(reached, {.bytes = bytes, .path = path}, mode);
}

void CopyFileKeepingTime(const std::string& from, const std::string& to, std::size_t limit) {
    const std::string content = ReadRegularFile(from, limit);
    const Reached original = Reach(from, LastPart::Follow, ErrorContext::OpenForReading);
    if (!original.exists) {
        throw RunTimeError(errors::FileNotFound);
    }
    Replace({.bytes = content, .path = to, .modified = &original.status.st_mtim},
            original.status.st_mode & 0777, Privacy::KeepMode);
}

void MakeFolders(const std::string& path) {
    if (path.empty() || path.find('\0') != std::string::npos) {
        throw RunTimeError(errors::BadFileName);
    }
    for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string folder = path.substr(0, end);
        Reached reached = Reach(folder, LastPart::Follow, ErrorContext::CreateOrWrite);
        if (!reached.exists) {
            if (reached.throughLink) {
                RaiseErrno(ENOENT, ErrorContext::CreateOrWrite);
            }
            if (::mkdirat(reached.folder.Get(), reached.name.c_str(), 0700) == 0) {
                // The umask may have taken from it.
                [[maybe_unused]] const int modeSet =
                    ::fchmodat(reached.folder.Get(), reached.name.c_str(), 0700, 0);
            } else if (errno != EEXIST) {
                RaiseErrno(errno, ErrorContext::CreateOrWrite);
            }
            reached = Reach(folder, LastPart::Follow, ErrorContext::CreateOrWrite);
        }
        if (!reached.exists || !S_ISDIR(reached.status.st_mode)) {
            throw RunTimeError(errors::PathNotFound);
        }
        if (end == std::string::npos) {
            return;
        }
    }
}

namespace {

// Whose is it, for a printer port: 0 when what the name leads to may be
// printed to, else the errno value of the refusal. A plain file is a spool
// file that will hold a taxpayer's data: the user's own only. A named pipe
// (a spooler's) or a character device (a printer's) reached by a trusted
// link is what a port is for. Anything else, a block device above all
// (written from its first byte, it would lose what it holds), is no port.
int PortRefusal(const struct stat& status) {
    if (S_ISREG(status.st_mode)) {
        return internal::UsersOwnFile(status.st_uid) ? 0 : EACCES;
    }
    if (S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode)) {
        return 0;
    }
    return S_ISDIR(status.st_mode) ? EISDIR : EACCES;
}

// The port opened: what was opened is what counts (a file put in the
// name's place since it was looked at is looked at as it is). A spool file
// is left the user's alone (0600); a pipe or a device keeps its mode.
int CheckOpenedPort(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        return errno;
    }
    if (int refusal = PortRefusal(status)) {
        return refusal;
    }
    if (S_ISREG(status.st_mode) && (status.st_mode & 07777) != 0600 && ::fchmod(fd, 0600) != 0) {
        return errno;
    }
    return 0;
}

} // namespace

int OpenForAppending(const std::string& path, mode_t modeIfNew, FileDescriptor& opened) {
    constexpr int kFlags = O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW;
    for (int attempt = 0; attempt < 2; ++attempt) {
        Reached reached;
        if (int error = internal::TryReach(path, LastPart::Follow, reached)) {
            return error;
        }
        if (!reached.exists && reached.throughLink) {
            return ENOENT;
        }
        if (reached.exists) {
            if (int refusal = PortRefusal(reached.status)) {
                return refusal;
            }
        }
        const int flags = reached.exists ? kFlags : kFlags | O_CREAT | O_EXCL;
        int fd;
        do {
            fd = ::openat(reached.folder.Get(), reached.name.c_str(), flags, modeIfNew);
        } while (fd < 0 && errno == EINTR);
        if (fd >= 0) {
            FileDescriptor port(fd);
            if (int refusal = CheckOpenedPort(port.Get())) {
                return refusal;
            }
            opened = std::move(port);
            return 0;
        }
        if (errno == ELOOP) {
            return EACCES; // a link put there since it was looked at
        }
        if (errno != EEXIST && !(errno == ENOENT && reached.exists)) {
            return errno;
        }
        // Appeared or went meanwhile: look again at what is there now.
    }
    return EEXIST;
}

bool CanOpenForAppending(const std::string& path) {
    Reached reached;
    if (internal::TryReach(path, LastPart::Follow, reached) != 0) {
        return false;
    }
    if (!reached.exists) {
        return !reached.throughLink &&
               ::faccessat(reached.folder.Get(), ".", W_OK | X_OK, AT_EACCESS) == 0;
    }
    if (PortRefusal(reached.status) != 0) {
        return false;
    }
    int fd;
    do {
        fd = ::openat(reached.folder.Get(), reached.name.c_str(),
                      O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW);
    } while (fd < 0 && errno == EINTR);
    const FileDescriptor probe(fd);
    struct stat status {};
    return fd >= 0 && ::fstat(fd, &status) == 0 && PortRefusal(status) == 0;
}

} // namespace larkspan::platform

// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

#include <cstddef>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace larkspan::platform {

// Every name the program reads, writes or prints to is reached one part at
// a time, and a symbolic link on the way is followed only when it belongs
// to the user running the program or to root (the rule the kernel's
// protected_symlinks keeps in sticky folders). A link that belongs to
// anyone else is "Path/File Access Error" (75), and nothing is read or
// written through it: in a folder others may write to, nobody can plant a
// link that makes a save land in a file of theirs choosing.

// An open file of this operating system, closed when it goes away.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.Release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor();

    [[nodiscard]] int Get() const { return fd_; }
    // Hands the descriptor over; this object no longer closes it.
    int Release();
    // Closes now: 0, or the errno of a failed close (a full disk can show
    // only here on some file systems).
    int Close();

private:
    int fd_ = -1;
};

// A path as this operating system spells it: a "\" written by DOS (in a
// DataPath typed on DOS, say) separates directories as "/" does here.
std::string HostPath(std::string_view dosPath);

// True when anything at all has this name: a file of any kind, a directory,
// a link (one that points nowhere too). False when nothing has it, or when no
// file could (too long, a part of the path that is no directory). When the
// system cannot tell (no right to search a directory, a device error, a
// folder on the way reached through a link that is not trusted) the failure
// is the RunTimeError of its cause: a name that may exist is never taken for
// a missing one.
bool NameExists(const std::string& path);

// True when the name leads to a folder (through trusted links).
bool IsFolder(const std::string& path);

// The name of the existing file that `path` names whatever the case of the
// letters in its last part, as DOS found files: `path` itself when that
// exists; otherwise the name in the same directory that equals it but for
// the case of its letters (of several, the first in byte order, which puts
// capitals first); `path` again when there is none. Only ASCII letters fold.
std::string CaseBlindName(const std::string& path);

// Which file a name leads to (through trusted links): the same identity
// for two names is one file.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};
// Nothing when nothing is there (or the name cannot be reached).
std::optional<FileIdentity> IdentityOf(const std::string& path);

// The content of a regular file, opened without blocking so that a named
// pipe or a device can never hang the program, and read up to `limit`
// bytes. Missing: 53; in a folder that is not there: 76. Not a regular
// file, or longer than `limit`: 64 (the file is none this program can use).
// Others through the errno table. A reader that needs only the start of a
// file asks to keep it: a longer file then gives its first `limit` bytes,
// and the rest is left unread.
enum class BeyondLimit { Refuse, KeepStart };
std::string ReadRegularFile(const std::string& path, std::size_t limit,
                            BeyondLimit beyond = BeyondLimit::Refuse);

class FileLock;

// Replaces the content of a regular file so that it is never seen half
// written, and changes nothing about the file but its content: its mode,
// owner and group stay (root's save of a user's file leaves it the user's).
// A file the user may not write is refused (75) and stays as it was.
//
// Two ways, each of which leaves the old or the new content after a crash
// and no other file:
// - In place, where the file keeps its length and every byte that changes
//   lies in its first 512 bytes (one disk sector: a data file's record, a
//   settings line of the same length): those bytes in one write at the
//   start, then synced. A write of one sector is never split by a crash,
//   and nothing is made beside the file, so this works in a folder the user
//   may not write and for another user's file in a shared folder alike, and
//   the file keeps everything it is.
// - Otherwise (a change of length, larger changes, and a file with other
//   hard links, whose other names keep the old content, as a backup made of
//   links needs) by rename: the bytes go to an unnamed temporary file beside
//   it (O_TMPFILE; a named one only where the file system cannot make
//   unnamed files), given the old file's owner, group and mode, made whole
//   and flushed to the disk, and then renamed over the old file. A rename
//   needs a name to start from, so the complete file has one, ".NAME.xxxxxxxx",
//   between those two calls only; a crash there leaves it, and the next write
//   of the same name removes it (the user's own such files only, and none
//   that a live program is writing). Where the rename cannot keep the owner
//   or group (another user's file) and the change fits in place after all,
//   it is written in place; where it does not fit, a folder the user may not
//   write, or another user's file in a sticky folder, is refused (75) as a
//   read-only file is, and otherwise the file is replaced all the same and is
//   then the user's, its mode and (where the user may give it) its group
//   kept.
//
// A name that does not exist is created with `modeIfNew`, as CreateNewFile
// does; through a link to nothing it is refused and nothing is created. A
// link stays a link: its target gets the new content. A name that is no
// regular file is not replaced (64).
//
// With `held`, the file must be the one the lock holds (else "in use",
// 70), and the lock holds the new file afterwards, so there is no moment in
// which another program could take it. On any failure the old file is as
// it was and no temporary file is left; the failure is a RunTimeError.
void ReplaceFile(const std::string& path, std::string_view bytes, mode_t modeIfNew,
                 FileLock* held = nullptr);

// Writes a file that holds a taxpayer's data for the user alone (an output
// FILE, a PDF) as ReplaceFile does, and only into a file that is the
// user's own (root's, for root): another user's regular file, one planted
// in a shared folder to read what goes into it, is refused (75, its words
// naming whose it is) and left as it was. The file is left mode 0600, one
// of the user's own that was wider too; one that others could read gets a
// new file in its place rather than the bytes written into it, since who
// opened it before keeps reading it.
void ReplacePrivateFile(const std::string& path, std::string_view bytes);

// Creates the file with this content, whole or not at all, and never in place
// of anything: when the name is taken (even by a link that points nowhere,
// even by a file that appeared a moment ago) the creation fails with 75 and
// changes nothing. The file gets its name only once it is complete and on
// the disk, so a crash leaves no file at all (where the file system cannot
// make unnamed files, it may leave the program's own ".NAME.xxxxxxxx",
// which the next write of NAME removes). `mode` is the file's mode
// exactly (the umask does not take from it).
void CreateNewFile(const std::string& path, std::string_view bytes, mode_t mode);

// Copies a regular file (at most `limit` bytes) over `to` as ReplaceFile
// replaces files, the copy keeping the time the original was last changed,
// so that a later look can tell the two are the same. A new `to` gets the
// original's mode.
void CopyFileKeepingTime(const std::string& from, const std::string& to, std::size_t limit);

// Makes the folder and every missing folder above it, each with mode 0700
// (the umask does not widen or narrow it); folders that exist are left as
// they are. Failures are RunTimeErrors.
void MakeFolders(const std::string& path);

// Opens a printer port's file for writing at its end, without ever waiting
// (a named pipe nobody reads, a device that is busy): through trusted links
// only, as every name. A missing name is created with `modeIfNew`, and only
// where nothing has that name, so that a link put there meanwhile is not
// followed into creating a file elsewhere; a link to nothing is the errno
// ENOENT. What it leads to must be a port: a named pipe or a character
// device, opened as it is and never changed; or a plain file (a spool
// file, which will hold a taxpayer's data) that is the user's own (root's,
// for root), left mode 0600. Another user's file, a block device and
// anything else is EACCES (a folder EISDIR), as another user's link is.
// Gives the descriptor, or the errno value of the failure (for the port's
// own error table).
int OpenForAppending(const std::string& path, mode_t modeIfNew, FileDescriptor& opened);

// True when OpenForAppending would succeed now: the name leads to a port
// that opens for writing without waiting, or nothing has it and its folder
// lets a file be made. Creates nothing and changes nothing.
bool CanOpenForAppending(const std::string& path);

// The file operations a test can make fail.
enum class FileOperation {
    Examine,        // asking whether a name exists, and what it is
    OpenForReading, // opening a file to read it
    Write,          // writing a new file's bytes
    MakeUnnamed,    // making a file without a name (O_TMPFILE), for the name it is to have
};

// For tests: while it lives, `operation` fails with `errnoValue` on `path`
// (or on every path when it is empty), as the system would fail it. Tests run
// as root, whom file permissions never refuse; this is how a refusal is
// tested. One at a time; the last one made is the one in force.
class InjectedFileFault {
public:
    InjectedFileFault(FileOperation operation, int errnoValue, std::string path = {});
    // Another program acting at that moment: `meanwhile` runs just before
    // `operation` on `path`, which then goes ahead.
    InjectedFileFault(FileOperation operation, std::function<void()> meanwhile, std::string path);
    InjectedFileFault(const InjectedFileFault&) = delete;
    InjectedFileFault& operator=(const InjectedFileFault&) = delete;
    ~InjectedFileFault();

    // The errno value for `operation` on `path` now, or 0 when it is to go ahead.
    static int For(FileOperation operation, const std::string& path);

private:
    FileOperation operation_;
    int errno_;
    std::function<void()> meanwhile_;
    std::string path_;
    InjectedFileFault* previous_;
};

} // namespace larkspan::platform

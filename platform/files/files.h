#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace larkspan::platform {

// A path as this operating system spells it: a "\" written by DOS (in a
// DataPath typed on DOS, say) separates directories as "/" does here.
std::string HostPath(std::string_view dosPath);

// True when anything at all has this name: a file of any kind, a directory,
// a link (one that points nowhere too). False when nothing has it, or when no
// file could (too long, a part of the path that is no directory). When the
// system cannot tell (no right to search a directory, a device error) the
// failure is the RunTimeError of its cause: a name that may exist is never
// taken for a missing one.
bool NameExists(const std::string& path);

// The name of the existing file that `path` names whatever the case of the
// letters in its last part, as DOS found files: `path` itself when that
// exists; otherwise the name in the same directory that equals it but for
// the case of its letters (of several, the first in byte order, which puts
// capitals first); `path` again when there is none. Only ASCII letters fold.
std::string CaseBlindName(const std::string& path);

// The content of a regular file (links followed), opened without blocking so
// that a named pipe or a device can never hang the program, and read up to
// `limit` bytes. Missing: 53; in a folder that is not there: 76. Not a
// regular file, or longer than `limit`: 64 (the file is none this program can
// use). Others through the errno table. A reader that needs only the start
// of a file asks to keep it: a longer file then gives its first `limit`
// bytes, and the rest is left unread.
enum class BeyondLimit { Refuse, KeepStart };
std::string ReadRegularFile(const std::string& path, std::size_t limit,
                            BeyondLimit beyond = BeyondLimit::Refuse);

// Replaces the file's content so that it is never seen half written: the bytes
// go to a temporary file beside it, which is flushed to the disk and renamed
// over the old one. A symbolic link is followed: its target gets the new
// content (the temporary file lies beside the target) and the link stays a
// link. A file with several hard links gets a new file under this name only;
// its other names keep the old content, as they would after any replacing
// save. A name that is no regular file is not replaced (64). On any failure
// the old file is as it was and the temporary file is gone; the failure is a
// RunTimeError.
void ReplaceFile(const std::string& path, std::string_view bytes, mode_t mode);

// Creates the file with this content, whole or not at all, and never in place
// of anything: when the name is taken (even by a link that points nowhere,
// even by a file that appeared a moment ago) the creation fails with 75 and
// changes nothing. On any failure no file is left behind.
void CreateNewFile(const std::string& path, std::string_view bytes, mode_t mode);

// The file operations a test can make fail.
enum class FileOperation {
    Examine,        // asking whether a name exists, and what it is
    OpenForReading, // opening a file to read it
    Write,          // writing a new file's bytes
};

// For tests: while it lives, `operation` fails with `errnoValue` on `path`
// (or on every path when it is empty), as the system would fail it. Tests run
// as root, whom file permissions never refuse; this is how a refusal is
// tested. One at a time; the last one made is the one in force.
class InjectedFileFault {
public:
    InjectedFileFault(FileOperation operation, int errnoValue, std::string path = {});
    InjectedFileFault(const InjectedFileFault&) = delete;
    InjectedFileFault& operator=(const InjectedFileFault&) = delete;
    ~InjectedFileFault();

    // The errno value for `operation` on `path` now, or 0 when it is to go ahead.
    static int For(FileOperation operation, const std::string& path);

private:
    FileOperation operation_;
    int errno_;
    std::string path_;
    InjectedFileFault* previous_;
};

} // namespace larkspan::platform

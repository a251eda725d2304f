// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

// What the program asked of DOS and the BIOS, answered by this system: does a
// file exist, which files match a wildcard, where is the program's own file,
// what are the parts of a path, is a printer ready. None of them reports an
// error in any other way than its result.

#include "platform/console/console.h"
#include "platform/files/directory.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace larkspan::screen {

// Result codes of the directory search, as DOS gave them.
namespace dos {
inline constexpr int Found = 0;
inline constexpr int FileNotFound = 2;
inline constexpr int PathNotFound = 3;
inline constexpr int AccessDenied = 5;
inline constexpr int NoMoreFiles = 18;
inline constexpr int DriveNotReady = 21;
inline constexpr int GeneralFailure = 31;

// Search attribute and found attribute bit of a directory.
inline constexpr int DirectoryBit = 0x10;
} // namespace dos

// The search result code for how the directory could be opened or read.
int DosResultFor(platform::DirectoryStatus status);

// Whether anything has the name `path` (a file of any kind, a directory, a
// link even to nothing); whether the file could be opened does not matter.
// An empty path names nothing. When the system cannot tell (a directory
// that may not be searched, a device error), the RunTimeError of the cause:
// an existing file must never be taken for a missing one and created over.
// A "\" in the path separates directories.
[[nodiscard]] bool FileExists(const std::string& path);

// One wildcard search of a directory, with the state DOS kept in its disk
// transfer area. Each search object is independent of every other.
//
// The pattern is an optional directory ("\" or "/" separated; none is the
// current directory) and a name with DOS wildcards, matched against the names
// without regard to the case of their letters, as DOS matched: the name part
// and the extension part are matched separately; "?" matches any one character or none at the
// part's end, "*" matches the rest of its part, and whatever follows a "*" in
// that part is ignored. A pattern without "." finds names without extension
// only; "*.*" finds every name.
//
// Only names of the DOS 8.3 form are found: a name of 1 to 8 characters,
// optionally "." and an extension of 1 to 3, each character a printable one
// (codes 33 to 126) other than "\". The directory list shows 12 characters a
// name and the program opens only names it could have typed, so no other name
// could be shown or opened.
//
// Names are found in capitals, as DOS held them. Of several names that differ
// only in case, the one found is the one that its name in capitals opens
// (see record::DataFileName: the capitals, else the first in byte order), so
// each file is found once under the name that opens it.
//
// Search attribute 0 finds regular files only; with bit 10h directories
// too. Links count as what they point to. Entries come in the order the
// directory holds them; callers sort. The directory is read once, at find
// first: the search takes time in proportion to the names it holds.
class DirectorySearch {
public:
    // Result 0 with the first match; 2 when nothing matches, 3 when the
    // directory does not exist or the pattern is empty, 21 when its device
    // cannot be read (while it is opened or read), 5 when it may not be read.
    int FindFirst(const std::string& pattern, int attribute);
    // Result 0 with the next match; 18 when there is none (also after a
    // failed find first, or without one).
    int FindNext();

    // The name of the file last found, in capitals; empty when the last call
    // found nothing.
    [[nodiscard]] const std::string& FoundName() const { return foundName_; }
    // Its DOS attribute byte: 10h for a directory, 0 for an ordinary file.
    [[nodiscard]] int FoundAttribute() const { return foundAttribute_; }

private:
    struct Match {
        std::string name;
        int attribute = 0;
    };
    std::vector<Match> matches_; // what find first found, in the directory's order
    std::size_t next_ = 0;
    std::string foundName_;
    int foundAttribute_ = 0;
};

// How the directory search takes one name of its folder.
struct SearchedName {
    std::string stored;     // as the folder holds it
    bool shortForm = false; // of the DOS 8.3 form, and the pattern matches it
    bool opened = false; // of the names that differ from it only in case, the one its capitals open
    bool sharesName = false; // another name of the folder differs from it only in case
    // The search finds it (a file of the kind asked for): FoundName is its capitals.
    [[nodiscard]] bool Found() const { return shortForm && opened; }
};

// The names of a folder (in its order) as the search for `wildcard` (a name
// with DOS wildcards, without a folder) takes them, in one pass over them:
// what it finds, and why it passes over the rest.
std::vector<SearchedName> SearchNames(const std::vector<std::string>& names,
                                      std::string_view wildcard);

// The full path of the running program's file; empty when the system does not tell.
std::string ProgramPath();

struct PathParts {
    std::string drive;     // the drive letter, or empty
    std::string directory; // without its last separator; "\" or "/" for the root
    std::string name;
};

// Splits a path into drive letter, directory and file name. Both "\" and "/"
// separate directories; a ":" marks a drive only after a drive letter at the
// start (on this system a ":" anywhere else is part of a name).
PathParts SplitPath(std::string_view path);

} // namespace larkspan::screen

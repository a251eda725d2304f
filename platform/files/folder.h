// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

// A folder reached once, as every name is reached (through trusted links),
// then listed in one pass and its files read by their names in it: a file
// costs an open, a read and a close, not a walk of its whole path.

#include "platform/files/files.h"

#include <cstddef>
#include <string>
#include <vector>

namespace larkspan::platform {

// What a name in a folder is, to say why it could not be read as a file.
enum class NameKind {
    RegularFile,
    Folder,
    NamedPipe,
    Device,
    Socket,
    LinkToNothing,
    Missing, // gone since the folder was listed
};

class OpenFolder {
public:
    // The folder `path` (empty: the current one). No such folder, or a name
    // that is no folder: 76; other failures as a file opened for reading.
    explicit OpenFolder(const std::string& path);

    // Every name it holds but "." and "..", in the order it keeps them; a
    // failed read is its RunTimeError.
    [[nodiscard]] std::vector<std::string> Names() const;

    // The content of the regular file `name` in it, with ReadRegularFile's
    // limit and errors (missing 53; no regular file, or longer than `limit`,
    // 64). A link is followed as every link is, through trusted links only.
    [[nodiscard]] std::string ReadFile(const std::string& name, std::size_t limit) const;

    // What `name` is, a link followed: for the words of a failed read.
    [[nodiscard]] NameKind KindOf(const std::string& name) const;

private:
    [[nodiscard]] std::string PathOf(const std::string& name) const;

    std::string path_; // as given, for the names read through links
    FileDescriptor folder_;
};

} // namespace larkspan::platform

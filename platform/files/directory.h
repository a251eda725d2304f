// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

// Reading a directory one entry at a time, and where the running program's
// own file is.

#include <dirent.h>
#include <string>

namespace larkspan::platform {

// How opening or reading a directory went.
enum class DirectoryStatus {
    Ok,
    End,            // no further entries
    PathNotFound,   // no such directory, or a part of the path is no directory
    AccessDenied,   // the directory may not be read
    DeviceNotReady, // the device holding it cannot be read
    OtherFailure,
};

// The status for an errno value from opening or reading a directory.
DirectoryStatus DirectoryStatusFor(int errnoValue);

enum class EntryKind {
    File,      // a regular file, or a link to one
    Directory, // a directory, or a link to one
    Other,     // pipes, devices, sockets, dangling links, ".", ".."
};

struct DirectoryEntry {
    std::string name;
    EntryKind kind = EntryKind::Other;
};

// An open directory, read in the order the file system keeps it. Only the
// entry just read is held, never the whole listing. Closed when the reader
// goes away.
class DirectoryReader {
public:
    DirectoryReader() = default;
    DirectoryReader(const DirectoryReader&) = delete;
    DirectoryReader& operator=(const DirectoryReader&) = delete;
    ~DirectoryReader() { Close(); }

    // Closes any directory open before. An empty path is the current directory.
    DirectoryStatus Open(const std::string& path);
    // Ok with the next entry in `entry`; End after the last one (the
    // directory is then closed); DeviceNotReady and the like on a read error.
    DirectoryStatus Next(DirectoryEntry& entry);
    void Close();
    [[nodiscard]] bool IsOpen() const { return directory_ != nullptr; }

private:
    DIR* directory_ = nullptr;
};

// The full path of the running program's file; empty when the system does not tell.
std::string ExecutablePath();

} // namespace larkspan::platform

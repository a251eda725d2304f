// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

// Inside platform/files only: reaching a name through the symbolic links
// this program trusts, and the folder that then holds it.

#include "platform/errors/runtime_error.h"
#include "platform/files/files.h"

#include <string>
#include <sys/stat.h>

namespace larkspan::platform::internal {

// Whether the last part of a path is itself followed when it is a link.
enum class LastPart {
    Follow, // reading, replacing, printing: what the name leads to
    Keep,   // creating, asking what has the name: the name itself
};

// Where a path led: the folder that holds the name (open, for the *at
// calls, so that what was checked is what is used) and the name in it.
struct Reached {
    FileDescriptor folder;
    std::string name;
    bool exists = false;
    // A link led here: a name that does not exist then is a link's target,
    // which is never created.
    bool throughLink = false;
    // What the name is when it exists; never a link when followed.
    struct stat status {};
    // What stopped the walk or leaves nothing at its end, in words for the
    // messages that name the file: another user's link refused, a link to
    // nothing. Empty when the errno value says it all.
    std::string words;
};

// Whose is it: a file that takes a taxpayer's data is written only when it
// is the user's own (root's, for root).
bool UsersOwnFile(uid_t owner);

// A user as the messages name one: the login name, else "user N".
std::string OwnerInWords(uid_t owner);

// What a name that is no regular file is, for the messages: "a named
// pipe", "a folder", "a character device", ...
std::string KindInWords(mode_t mode);

// Walks the path one part at a time. A symbolic link on the way (or at its
// end, when followed) is followed only when it belongs to the running user
// or to root, the rule the kernel's protected_symlinks keeps in sticky
// folders; any other link is EACCES, and nothing behind it is looked at.
// 0 when the walk reached the last part (which may not exist); otherwise
// the errno value that stopped it: ENOENT or ENOTDIR for a folder missing
// on the way, EINVAL for an empty path or one holding a zero byte.
int TryReach(const std::string& path, LastPart last, Reached& reached);

// Opens the name reached (one that exists) with `flags`, never following a
// link and never waiting for a device or pipe: 0, or the errno value of the
// failure. A link, or another file, put in its place since it was reached
// is ESTALE: what is opened is always what was checked, and a reader may
// look again.
int OpenReached(const Reached& reached, int flags, FileDescriptor& opened);

// The same, with the failure raised: a folder missing on the way is "path
// not found" (76) in every context, other failures go through the errno
// table in `context`; the error carries the walk's words.
Reached Reach(const std::string& path, LastPart last, ErrorContext context);

} // namespace larkspan::platform::internal

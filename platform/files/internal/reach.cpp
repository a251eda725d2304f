// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "platform/files/internal/reach.h"

#include <cerrno>
#include <deque>
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace larkspan::platform::internal {

namespace {

// As many links as the kernel follows in one path before it says ELOOP.
constexpr int kMostLinks = 40;

// Room for one entry of the user database (name, home, shell...).
constexpr std::size_t kUserEntryBytes = 16384;

// The parts of a path, in order, without the empty ones ("a//b/" is a, b),
// put before the parts still to walk.
void PushParts(std::deque<std::string>& parts, const std::string& path) {
    // Collected first and inserted in one go, since pushing each to the front would reverse them.
    // With "c" still to walk, a target "../a//b" leaves "..", "a", "b", "c".
    std::vector<std::string> found;
    std::size_t start = 0;
    while (start < path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string::npos) {
            slash = path.size();
        }
        if (slash > start) {
            found.push_back(path.substr(start, slash - start));
        }
        start = slash + 1;
    }
    parts.insert(parts.begin(), found.begin(), found.end());
}

int OpenFolder(int at, const char* name, FileDescriptor& folder) {
    FileDescriptor opened(::openat(at, name, O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (opened.Get() < 0) {
        return errno;
    }
    // Assigned only after the open succeeded, because `at` may be the descriptor that `folder`
    // holds: the move closes it, and a failure leaves it in place.
    folder = std::move(opened);
    return 0;
}

int LinkText(int link, std::string& text) {
    text.assign(256, '\0');
    for (;;) {
        // The empty name makes the call read the link that the descriptor itself refers to, so a
        // swap of the name cannot change the answer.
        const ssize_t got = ::readlinkat(link, "", text.data(), text.size());
        if (got < 0) {
            return errno;
        }
        // readlinkat cuts a long target without an error, so a completely filled buffer may be
        // incomplete: a 256-byte target is read again with 512.
        if (static_cast<std::size_t>(got) < text.size()) {
            text.resize(static_cast<std::size_t>(got));
            return text.empty() ? ENOENT : 0;
        }
        text.resize(text.size() * 2);
    }
}

// Why a link on the walk was not followed, naming it and whose it is.
std::string RefusedLinkWords(const std::string& shown, bool isTheName, uid_t owner) {
    return (isTheName ? std::string("it") : shown + " on the way") +
           " is another user's link (it belongs to " + OwnerInWords(owner) +
           "), and is not followed";
}

// Whose is it: a link is followed when it is the user's own or root's.
bool TrustedLinkOwner(uid_t owner) {
    return owner == 0 || owner == ::geteuid();
}

} // namespace

bool UsersOwnFile(uid_t owner) {
    return owner == ::geteuid();
}

std::string OwnerInWords(uid_t owner) {
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(kUserEntryBytes);
    if (::getpwuid_r(owner, &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_name != nullptr && *found->pw_name != '\0') {
        return found->pw_name;
    }
    return "user " + std::to_string(owner);
}

std::string KindInWords(mode_t mode) {
    switch (mode & S_IFMT) {
    case S_IFREG:
        return "a file";
    case S_IFDIR:
        return "a folder";
    case S_IFIFO:
        return "a named pipe";
    case S_IFCHR:
        return "a character device";
    case S_IFBLK:
        return "a block device";
    case S_IFSOCK:
        return "a socket";
    case S_IFLNK:
        return "a link";
    default:
        return "no file";
    }
}

namespace {

// Where a walk along a path is: the parts still to walk, the links
// followed, and as text for the words, the folder reached so far and the
// last link followed.
struct Walk {
    std::deque<std::string> parts;
    int links = 0;
    std::string walked;
    std::string lastLink;
    // How many parts of the path came after the last link: a name missing
    // before them is one the link led to.
    std::size_t afterLastLink = 0;
};

// The words for a name that is missing where a link led: "X is a link to
// Y, which does not exist".
void SayMissing(const Walk& walk, const std::string& name, bool isLast, Reached& reached) {
    if (walk.lastLink.empty() || walk.parts.size() < walk.afterLastLink) {
        return;
    }
    reached.words = walk.links == 1 && isLast && reached.throughLink ? "it" : walk.lastLink;
    reached.words += " is a link to ";
    reached.words += walk.walked;
    reached.words += name;
    reached.words += ", which does not exist";
}

// Follows the link `link` (named `name`, its status `status`): its target's
// parts are walked next. 0, or the errno value that ends the walk.
int FollowLink(int link, const struct stat& status, const std::string& name, bool isLast,
               Walk& walk, Reached& reached) {
    if (!TrustedLinkOwner(status.st_uid)) {
        reached.words =
            RefusedLinkWords(walk.walked + name, isLast && walk.links == 0, status.st_uid);
        return EACCES;
    }
    if (++walk.links > kMostLinks) {
        return ELOOP;
    }
    std::string target;
    if (int error = LinkText(link, target)) {
        return error;
    }
    const bool fromTheTop = target.front() == '/';
    if (fromTheTop) {
        if (int error = OpenFolder(AT_FDCWD, "/", reached.folder)) {
            return error;
        }
    }
    walk.lastLink = walk.walked + name;
    walk.afterLastLink = walk.parts.size();
    if (fromTheTop) {
        walk.walked = "/";
    }
    PushParts(walk.parts, target);
    reached.throughLink = reached.throughLink || isLast;
    return 0;
}

// The walk's last part, which exists and is no link to follow.
int Arrive(std::string name, const struct stat& status, bool mustBeFolder, Reached& reached) {
    if (mustBeFolder && !S_ISDIR(status.st_mode)) {
        return ENOTDIR;
    }
    reached.name = std::move(name);
    reached.exists = true;
    reached.status = status;
    return 0;
}

} // namespace

int TryReach(const std::string& path, LastPart last, Reached& reached) {
    reached = Reached{};
    if (path.empty() || path.find('\0') != std::string::npos) {
        return EINVAL;
    }
    if (int injected = InjectedFileFault::For(FileOperation::Examine, path)) {
        return injected;
    }
    if (int error = OpenFolder(AT_FDCWD, path.front() == '/' ? "/" : ".", reached.folder)) {
        return error;
    }
    const bool mustBeFolder = path.back() == '/';
    Walk walk;
    PushParts(walk.parts, path);
    walk.walked = path.front() == '/' ? "/" : "";
    while (!walk.parts.empty()) {
        std::string name = std::move(walk.parts.front());
        walk.parts.pop_front();
        const bool isLast = walk.parts.empty();
        if (name == ".") {
            continue;
        }
        if (name == "..") {
            if (int error = OpenFolder(reached.folder.Get(), "..", reached.folder)) {
                return error;
            }
            walk.walked += "../";
            continue;
        }
        FileDescriptor part(
            ::openat(reached.folder.Get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (part.Get() < 0) {
            const int error = errno;
            if (error == ENOENT) {
                SayMissing(walk, name, isLast, reached);
            }
            if (error == ENOENT && isLast) {
                reached.name = std::move(name);
                return 0;
            }
            return error;
        }
        // What was opened is looked at, not the name again: a link put in
        // its place meanwhile changes nothing.
        struct stat status {};
        if (::fstat(part.Get(), &status) != 0) {
            return errno;
        }
        if (S_ISLNK(status.st_mode) && !(isLast && last == LastPart::Keep)) {
            if (int error = FollowLink(part.Get(), status, name, isLast, walk, reached)) {
                return error;
            }
            continue;
        }
        if (isLast) {
            return Arrive(std::move(name), status, mustBeFolder, reached);
        }
        if (!S_ISDIR(status.st_mode)) {
            return ENOTDIR;
        }
        reached.folder = std::move(part);
        walk.walked += name + "/";
    }
    // The path ended in "." or ".." (or a link to such): the folder itself.
    reached.name = ".";
    reached.exists = true;
    return ::fstat(reached.folder.Get(), &reached.status) == 0 ? 0 : errno;
}

int OpenReached(const Reached& reached, int flags, FileDescriptor& opened) {
    FileDescriptor file(::openat(reached.folder.Get(), reached.name.c_str(),
                                 flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.Get() < 0) {
        return errno == ELOOP ? EACCES : errno;
    }
    struct stat status {};
    if (::fstat(file.Get(), &status) != 0) {
        return errno;
    }
    if (status.st_dev != reached.status.st_dev || status.st_ino != reached.status.st_ino) {
        return ESTALE;
    }
    opened = std::move(file);
    return 0;
}

Reached Reach(const std::string& path, LastPart last, ErrorContext context) {
    Reached reached;
    if (int error = TryReach(path, last, reached)) {
        if (error == ENOENT || error == ENOTDIR) {
            throw RunTimeError(errors::PathNotFound, reached.words);
        }
        throw RunTimeError(RunTimeCodeFor(error, context), reached.words);
    }
    return reached;
}

} // namespace larkspan::platform::internal

// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "platform/files/own_folder.h"

#include <cstring>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace larkspan::platform {

namespace fs = std::filesystem;

namespace {

std::string UserName(uid_t user) {
    const passwd* entry = ::getpwuid(user);
    return entry != nullptr ? std::string(entry->pw_name) : std::to_string(user);
}

std::string GroupName(gid_t group) {
    const struct group* entry = ::getgrgid(group);
    return entry != nullptr ? std::string(entry->gr_name) : std::to_string(group);
}

// Whether nobody but `user` is in the group: no other name among its
// members, and no other account whose first group it is. A group the
// system does not list is the user's own only when it is the user's first
// group, for nobody can say who else is in it.
bool GroupOfTheUserAlone(gid_t group, uid_t user) {
    const passwd* self = ::getpwuid(user);
    const std::string name = self != nullptr ? std::string(self->pw_name) : std::string();
    const gid_t first = self != nullptr ? self->pw_gid : ::getegid();
    const struct group* entry = ::getgrgid(group);
    if (entry == nullptr && group != first) {
        return false;
    }
    if (entry != nullptr) {
        for (char* const* member = entry->gr_mem; *member != nullptr; ++member) {
            if (name.empty() || name != *member) {
                return false;
            }
        }
    }
    bool alone = true;
    ::setpwent();
    while (const passwd* account = ::getpwent()) {
        if (account->pw_gid == group && account->pw_uid != user) {
            alone = false;
            break;
        }
    }
    ::endpwent();
    return alone;
}

// Where the folder is, judged: the folder itself (when `itself`) or one
// above it.
std::optional<std::string> WhyFolderIsOthers(const fs::path& folder, const struct stat& status,
                                             bool itself, uid_t user) {
    const std::string shown = folder.string();
    if (status.st_uid != user && status.st_uid != 0) {
        return shown + " belongs to user " + UserName(status.st_uid);
    }
    const bool rootsSticky = !itself && status.st_uid == 0 && (status.st_mode & S_ISVTX) != 0;
    if ((status.st_mode & S_IWOTH) != 0 && !rootsSticky) {
        return shown + " can be written by all users" +
               (itself ? std::string() : std::string(" and is no sticky folder of root's"));
    }
    if ((status.st_mode & S_IWGRP) != 0 && !rootsSticky &&
        !GroupOfTheUserAlone(status.st_gid, user)) {
        return shown + " can be written by the group " + GroupName(status.st_gid) +
               ", which has members other than you";
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> WhyOthersMayChange(const fs::path& folder) {
    const uid_t user = ::geteuid();
    std::error_code error;
    const fs::path absolute = fs::absolute(folder, error).lexically_normal();
    if (error) {
        return std::nullopt; // the folder cannot be had at all, which is told where it is made
    }
    // The links on the way, as written, and the deepest part that exists.
    fs::path reached;
    fs::path existing;
    for (const fs::path& part : absolute) {
        reached /= part;
        struct stat status {};
        if (::lstat(reached.c_str(), &status) != 0) {
            break;
        }
        if (S_ISLNK(status.st_mode) && status.st_uid != user && status.st_uid != 0) {
            return reached.string() + " is a link of user " + UserName(status.st_uid);
        }
        existing = reached;
    }
    if (existing.empty()) {
        return std::nullopt;
    }
    // The folders that really hold it, up to the root.
    fs::path real = fs::canonical(existing, error);
    if (error) {
        return std::nullopt;
    }
    bool itself = existing == absolute;
    for (;;) {
        struct stat status {};
        if (::stat(real.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
            if (auto why = WhyFolderIsOthers(real, status, itself, user)) {
                return why;
            }
        }
        if (real == real.root_path()) {
            return std::nullopt;
        }
        real = real.parent_path();
        itself = false;
    }
}

} // namespace larkspan::platform

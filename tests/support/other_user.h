// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

// Parts of a test run as users other than root. The tests run as root, whom
// the kernel lets read and write every file; a rule about other users'
// files (links, owners, read-only files) is seen only by a process that has
// dropped to an unprivileged user. The users need no entry in /etc/passwd:
// the kernel knows them by number.

#include "tests/support/child_process.h"

#include <functional>
#include <grp.h>
#include <optional>
#include <string>
#include <unistd.h>

namespace larkspan::testing {

// Two users who share a folder through a group, as a team does.
inline constexpr uid_t kAlice = 4101;
inline constexpr uid_t kBob = 4102;
inline constexpr gid_t kAliceGroup = 4201; // each one's own group
inline constexpr gid_t kBobGroup = 4202;
inline constexpr gid_t kTeam = 4100; // the group both are in

// The own group of kAlice or kBob.
inline gid_t OwnGroupOf(uid_t user) {
    return user == kAlice ? kAliceGroup : kBobGroup;
}

// Giving a file to another user and becoming one take root. Where the tests
// run as an ordinary user (a package built by a build daemon, a developer's
// own account), a case that needs them is skipped with this reason.
inline bool MayActAsOtherUsers() {
    return ::geteuid() == 0;
}
inline constexpr const char* kNeedsRoot = "acting as other users needs root";

// Runs `body` in a child that is `user` (its own group first, kTeam beside
// it, and no capability left) and gives its result as ResultInChild does;
// 255 when the child could not become that user.
inline std::optional<int> ResultAsUser(uid_t user, const std::function<int()>& body,
                                       unsigned seconds = 10) {
    return ResultInChild(
        [&] {
            const gid_t own = OwnGroupOf(user);
            const gid_t groups[] = {kTeam};
            if (::setgroups(1, groups) != 0 || ::setresgid(own, own, own) != 0 ||
                ::setresuid(user, user, user) != 0 || ::geteuid() != user) {
                return 255;
            }
            return body();
        },
        seconds);
}

// Gives a file, a folder or a link itself (never what a link leads to) to
// `user` and `group`, as if that user had made it.
inline bool GiveTo(const std::string& path, uid_t user, gid_t group) {
    return ::lchown(path.c_str(), user, group) == 0;
}

} // namespace larkspan::testing

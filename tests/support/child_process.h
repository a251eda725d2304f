// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

#include <functional>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

namespace larkspan::testing {

// Runs `body` in a child process and gives its result (0 to 255), or nothing
// when the child did not end by itself within `seconds` (it is then killed)
// or was ended by a signal. For what must not hang the test program, and for
// limits that must end with the process that set them.
inline std::optional<int> ResultInChild(const std::function<int()>& body, unsigned seconds = 10) {
    const pid_t child = ::fork();
    if (child < 0) {
        return std::nullopt;
    }
    if (child == 0) {
        ::alarm(seconds); // SIGALRM ends a child that hangs
        ::_exit(body() & 0xFF);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return std::nullopt;
    }
    return WEXITSTATUS(status);
}

} // namespace larkspan::testing

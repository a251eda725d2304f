// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

#include <string>

namespace larkspan::platform {

// The command interpreter: $SHELL, or /bin/sh when it is unset or empty.
std::string ShellProgram();

// Runs `program` with no arguments in a child process on the terminal and
// waits until it ends. Meanwhile Ctrl+C and Ctrl+\ typed in it are for it,
// and a Ctrl+Z stops it, not us; the child gets the usual actions of the
// signals we ignore. Afterwards our process group is in front of the
// terminal on `fd` again. Returns 0, or the errno of why it could not be
// started.
int RunOnTerminal(const std::string& program, int fd);

} // namespace larkspan::platform

// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace larkspan::shell {

// The exit statuses of the program (its manual page lists them).
inline constexpr int kExitDone = 0;   // ended through Exit, or --help / --version
inline constexpr int kExitFailed = 1; // could not start or go on; see standard error
inline constexpr int kExitUsage = 2;  // the command line was wrong

// Where a command writes: its output, and its messages.
struct CommandStreams {
    std::FILE* out = stdout;
    std::FILE* err = stderr;
    std::FILE* in = stdin; // read by --import -
};

// One thing the command line can ask for besides the screens. A command is
// one row of the table in command_line.cpp: its option, what follows it in
// the usage, one line for --help, a paragraph for --help (may be empty), and
// what it does with the arguments after the option (returns the exit status).
struct Command {
    std::string_view option;
    std::string_view operands;
    std::string_view summary;
    std::string_view details;
    // Takes the arguments after the option; a command without operands is
    // refused them before it runs.
    int (*run)(std::span<const std::string_view> operands, const CommandStreams& streams);
};

// What the command line asks for: the screens (no command), a command with
// its operands, or nothing but a usage error.
struct Invocation {
    const Command* command = nullptr;
    std::vector<std::string_view> operands;
    std::string error; // not empty: the command line was wrong
};

// Reads the arguments after the program's name.
Invocation ParseCommandLine(std::span<const std::string_view> arguments);

// The commands the program knows, in the order --help lists them.
std::span<const Command> Commands();

// The short spelling of a command's option ("-h" for "--help"), or empty.
std::string_view ShortOption(const Command& command);

// "usage: larkspan ..." with one line per command.
std::string UsageText();

// The program's name and version, as --version prints it.
std::string VersionText();

// Writes "larkspan: <error>" and the usage to `err`; returns kExitUsage.
int ReportUsageError(std::string_view error, std::FILE* err);

// Runs what `invocation` asks for and returns its exit status; empty when
// it asks for the screens.
std::optional<int> RunInvocation(const Invocation& invocation, const CommandStreams& streams = {});

} // namespace larkspan::shell

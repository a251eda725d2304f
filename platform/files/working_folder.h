// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace larkspan::platform {

// Where the program may work: the current directory, the user's own folder
// and the folders that may hold the installed copy of the program's files.
struct FolderPlaces {
    // For this process ".": the settings file is looked for there, which
    // needs no name for the folder (a path too long for getcwd has none).
    std::filesystem::path current;
    // Why the current directory cannot be named, when it cannot: the
    // program then never moves away from it, since what the user named
    // from there could no longer be found.
    std::string currentUnnamed;
    // $XDG_DATA_HOME/larkspan, else ~/.local/share/larkspan; empty when
    // neither variable names a folder.
    std::optional<std::filesystem::path> own;
    // The first of these that holds the settings file is the installed copy.
    std::vector<std::filesystem::path> installed;
};

// The folder the program works in, and what it has to tell the user.
struct WorkingFolder {
    std::filesystem::path path;
    // Said once, on standard error: the own folder was made just now.
    std::string notice;
    // Why the own folder could not be had; the program then stays where it
    // is and reports the missing settings file as ever.
    std::string problem;
};

// The current directory when it holds `settingsFile`, or anything at all
// of that name (a settings file that cannot be used is reported there,
// never passed over for another folder's), or when it cannot be named.
// Otherwise the own
// folder, made (mode 0700) when missing and brought up to date from the
// installed copy: the settings file copied only when it is not there yet,
// every other file (rate tables, help) whenever the installed one differs
// in size or time. The current directory again when there is no own folder
// or neither it nor an installed copy holds the settings file, and when
// someone else could change what the own folder holds (WhyOthersMayChange):
// the problem then says which folder and why.
WorkingFolder ChooseWorkingFolder(const FolderPlaces& places, std::string_view settingsFile);

// Whether a notice must be read before the program goes on: the screens
// wait for Enter, where standard input and `err` are a terminal; a command
// goes on.
enum class NoticeReading { kGoOn, kUntilEnter };

// Chooses the working folder of this process (its places: its current
// directory, its environment, and for the installed copy share/larkspan
// beside the bin folder of the program's own file), makes it the current
// directory and writes its notice and problem to `err`, each after
// "larkspan: ", broken between words into lines of at most 80 columns. For
// the screens and for every command that reads the program's files.
void EnterWorkingFolder(std::string_view settingsFile, std::FILE* err,
                        NoticeReading reading = NoticeReading::kGoOn);

} // namespace larkspan::platform

// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "platform/files/working_folder.h"

#include "platform/errors/runtime_error.h"
#include "platform/errors/shown_bytes.h"
#include "platform/files/files.h"
#include "platform/files/own_folder.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <unistd.h>

namespace larkspan::platform {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFolderName = "larkspan";

std::optional<fs::path> FolderFromVariable(const char* name) {
    const char* value = std::getenv(name);
    // Relative values are to be ignored, as the XDG rules say.
    if (value == nullptr || *value != '/') {
        return std::nullopt;
    }
    return fs::path(value);
}

bool HoldsFile(const fs::path& folder, std::string_view name) {
    std::error_code error;
    return fs::is_regular_file(folder / name, error);
}

// Anything at all has the name there: a file, a folder, a pipe, a link.
bool HoldsName(const fs::path& folder, std::string_view name) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(folder / name, error);
    return !error && status.type() != fs::file_type::not_found;
}

// The most an installed file may hold: the help file and the rate tables
// are a few kilobytes.
constexpr std::size_t kMostInstalledBytes = std::size_t{16} << 20U;

// Copies `from` over `to` whole or not at all, so that the program never
// reads a half-copied table and a crash leaves no temporary file; the copy
// keeps the time of the installed file, which tells later starts that it is
// up to date.
void CopyWhole(const fs::path& from, const fs::path& to) {
    CopyFileKeepingTime(from.string(), to.string(), kMostInstalledBytes);
}

bool UpToDate(const fs::path& installed, const fs::path& own) {
    std::error_code error;
    if (!fs::is_regular_file(own, error)) {
        return false;
    }
    return fs::file_size(installed) == fs::file_size(own) &&
           fs::last_write_time(installed) == fs::last_write_time(own);
}

void FillFrom(const fs::path& installed, const fs::path& own, std::string_view settingsFile) {
    for (const fs::directory_entry& entry : fs::directory_iterator(installed)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        const fs::path target = own / entry.path().filename();
        if (entry.path().filename() == settingsFile) {
            // The user's settings are never overwritten.
            if (!fs::exists(target)) {
                CopyWhole(entry.path(), target);
            }
        } else if (!UpToDate(entry.path(), target)) {
            CopyWhole(entry.path(), target);
        }
    }
}

// A terminal's usual width, which a message on it keeps to.
constexpr std::size_t kMessageWidth = 80;
constexpr std::string_view kGoesOn = "  "; // the start of a message's next line

// `text` in lines of at most kMessageWidth columns, broken between words;
// a word longer than a line (a long path) stands whole on its own.
std::string WrappedAtWords(std::string_view text) {
    std::string out;
    std::size_t column = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        const std::string_view word = text.substr(at, end - at);
        at = end + 1;
        if (column > 0 && column + 1 + word.size() > kMessageWidth) {
            out += '\n';
            out += kGoesOn;
            column = kGoesOn.size();
        } else if (column > 0) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
    }
    return out;
}

// The places of this process: its current directory, its environment, and
// for the installed copy share/larkspan beside the bin folder of the
// program's own file (/proc/self/exe), so that an installed tree works
// wherever it is put. No prefix is compiled in: a program built here never
// finds another copy installed on the machine.
FolderPlaces PlacesOfThisProcess() {
    FolderPlaces places;
    places.current = ".";
    std::error_code error;
    const fs::path named = fs::current_path(error);
    if (error || named.empty()) {
        places.currentUnnamed = error.message();
    }
    if (auto data = FolderFromVariable("XDG_DATA_HOME")) {
        places.own = *data / kFolderName;
    } else if (auto home = FolderFromVariable("HOME")) {
        places.own = *home / ".local" / "share" / kFolderName;
    }
    // The program's own file, its links followed: bin/larkspan of the tree
    // it was installed in, wherever that tree was put or moved.
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (!error) {
        places.installed.push_back(self.parent_path().parent_path() / "share" / kFolderName);
    }
    return places;
}

} // namespace

WorkingFolder ChooseWorkingFolder(const FolderPlaces& places, std::string_view settingsFile) {
    WorkingFolder stay{places.current, {}, {}};
    if (HoldsName(places.current, settingsFile) || !places.own) {
        return stay;
    }
    if (!places.currentUnnamed.empty()) {
        stay.problem = "the current folder cannot be named (" + places.currentUnnamed +
                       "), so the program does not leave it for " + places.own->string();
        return stay;
    }
    const fs::path& own = *places.own;
    // A folder someone else could change is never worked in: its settings
    // and data files could be anyone's.
    auto othersMayChange = [&] {
        const std::optional<std::string> why = WhyOthersMayChange(own);
        if (why) {
            stay.problem = "will not work in " + own.string() + ": " + *why;
        }
        return why.has_value();
    };
    if (othersMayChange()) {
        return stay;
    }
    const fs::path* installed = nullptr;
    for (const fs::path& candidate : places.installed) {
        if (HoldsFile(candidate, settingsFile)) {
            installed = &candidate;
            break;
        }
    }
    if (installed == nullptr) {
        if (HoldsFile(own, settingsFile)) {
            return {own, {}, {}};
        }
        stay.problem = "no installed copy of the program's files to fill " + own.string() + " from";
        return stay;
    }
    try {
        bool made = false;
        if (!fs::exists(own)) {
            // Only its owner may read it, nor any folder made above it: the
            // data files hold social security numbers.
            MakeFolders(own.string());
            made = true;
            // Another user may have made a part of it first.
            if (othersMayChange()) {
                return stay;
            }
        }
        FillFrom(*installed, own, settingsFile);
        WorkingFolder folder{own, {}, {}};
        if (made) {
            folder.notice = "made your folder " + own.string() +
                            " with the settings and rate tables; the program works there "
                            "when started where there is no " +
                            std::string(settingsFile);
        }
        return folder;
    } catch (const fs::filesystem_error& error) {
        stay.problem = "cannot prepare " + own.string() + ": " + error.code().message();
        return stay;
    } catch (const RunTimeError& error) {
        stay.problem = "cannot prepare " + own.string() + ": " + error.what();
        return stay;
    }
}

void EnterWorkingFolder(std::string_view settingsFile, std::FILE* err, NoticeReading reading) {
    const WorkingFolder folder = ChooseWorkingFolder(PlacesOfThisProcess(), settingsFile);
    for (const std::string& line : {folder.problem, folder.notice}) {
        if (!line.empty()) {
            std::fprintf(err, "%s\n", WrappedAtWords("larkspan: " + ShownText(line)).c_str());
        }
    }
    // The screens would cover the notice at once: on a terminal it stays
    // until the user has read it.
    if (!folder.notice.empty() && reading == NoticeReading::kUntilEnter &&
        isatty(STDIN_FILENO) == 1 && isatty(fileno(err)) == 1) {
        std::fputs("Press Enter to begin.", err);
        std::fflush(err);
        char byte = 0;
        while (read(STDIN_FILENO, &byte, 1) == 1) {
            if (byte == '\n') {
                break;
            }
        }
    }
    // Where the folder cannot be entered the program stays where it is, and
    // the settings file is then reported missing there.
    std::error_code error;
    fs::current_path(folder.path, error);
}

} // namespace larkspan::platform

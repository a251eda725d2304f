// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

// What the tests of the commands beside the screens share: the real
// program run without a terminal in a folder of its own that holds the
// shipped settings, rate tables and help, its output caught in a file, a
// pipe or a pseudo-terminal, as root or as another user, and what it left
// in the folder.

#include "record/tax_file.h"
#include "tests/e2e/terminal_harness.h"
#include "tests/reports/report_cases.h"
#include "tests/support/other_user.h"
#include "tests/support/temp_dir.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace larkspan::e2e {

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Where the program's standard output goes.
enum class Out {
    File,     // a file in the folder
    FullDisk, // /dev/full
    Pipe,     // a pipe the test reads
    Terminal, // a pseudo-terminal the test reads, in raw mode so that the
              // bytes arrive as the program wrote them
};

// How the program is run besides its arguments.
struct Way {
    Out out = Out::File;
    uid_t user = 0;               // 0: as root, as the tests run
    const char* locale = nullptr; // LC_ALL, when set
    const char* input = nullptr;  // standard input's bytes, when not /dev/null
};

// Reads a descriptor to its end (a terminal ends with EIO once the last
// writer has gone).
inline std::string ReadToEnd(int fd) {
    std::string bytes;
    char piece[4096];
    for (;;) {
        const ssize_t got = ::read(fd, piece, sizeof piece);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return bytes;
        }
        bytes.append(piece, static_cast<std::size_t>(got));
    }
}

// The program to run as `user`. Another user may not reach the build tree
// (a clone in a private folder), so it runs a copy in a folder anyone can
// search, made once.
inline std::string ProgramFor(uid_t user) {
    namespace fs = std::filesystem;
    if (user == 0) {
        return Terminal::LarkspanBinary().string();
    }
    static const testing::TempDir folder;
    static const std::string copy = [] {
        const fs::path path = folder.Path() / "larkspan";
        fs::copy_file(Terminal::LarkspanBinary(), path);
        fs::permissions(folder.Path(), fs::perms::owner_all | fs::perms::group_read |
                                           fs::perms::group_exec | fs::perms::others_read |
                                           fs::perms::others_exec);
        fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
        return path.string();
    }();
    return copy;
}

// The program's folder: the shipped settings, rate tables and help, and
// SMITH.QOV holding the worked example.
class CommandFolder : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        for (const auto& entry : fs::directory_iterator(fs::path(LARKSPAN_SOURCE_DIR) / "data")) {
            fs::copy_file(entry.path(), dir_.Path() / entry.path().filename());
        }
        record::TaxFile::OpenTaxFile(dir_.File("SMITH.QOV"))
            .WriteTaxRecord(reports::cases::WorkedExample());
    }

    // Runs larkspan with `arguments` in the folder, standard input from
    // /dev/null and no terminal anywhere.
    Outcome Run(const std::vector<std::string>& arguments, Way way = {}) const {
        namespace fs = std::filesystem;
        const bool toFile = way.out == Out::File;
        const std::string out = way.out == Out::FullDisk ? "/dev/full" : dir_.File(".stdout");
        const std::string err = dir_.File(".stderr");
        const std::string in = dir_.File(".stdin");
        if (way.input != nullptr) {
            testing::WriteBytes(in, way.input);
        }
        const std::string program = ProgramFor(way.user);
        int reader = -1;
        int writer = -1;
        if (way.out == Out::Pipe) {
            int ends[2];
            EXPECT_EQ(::pipe(ends), 0);
            reader = ends[0];
            writer = ends[1];
        } else if (way.out == Out::Terminal) {
            termios raw{};
            ::cfmakeraw(&raw);
            EXPECT_EQ(::openpty(&reader, &writer, nullptr, &raw, nullptr), 0);
        }
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::setsid(); // no controlling terminal
            // Its own folder, where it goes without QOV90.CFG here, is the test's too.
            ::setenv("XDG_DATA_HOME", dir_.File("xdg").c_str(), 1);
            if (way.locale != nullptr) {
                ::setenv("LC_ALL", way.locale, 1);
            }
            if (::chdir(dir_.Path().c_str()) != 0) {
                ::_exit(126);
            }
            ::dup2(::open(way.input != nullptr ? in.c_str() : "/dev/null", O_RDONLY), STDIN_FILENO);
            ::dup2(writer >= 0 ? writer : ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600),
                   STDOUT_FILENO);
            ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666), STDERR_FILENO);
            if (reader >= 0) {
                ::close(reader);
            }
            if (way.user != 0) {
                // Its own group first and the team's beside it, as in
                // ResultAsUser.
                const gid_t own = testing::OwnGroupOf(way.user);
                const gid_t groups[] = {testing::kTeam};
                if (::setgroups(1, groups) != 0 || ::setresgid(own, own, own) != 0 ||
                    ::setresuid(way.user, way.user, way.user) != 0) {
                    ::_exit(125);
                }
            }
            std::vector<char*> argv{const_cast<char*>(program.c_str())};
            for (const std::string& argument : arguments) {
                argv.push_back(const_cast<char*>(argument.c_str()));
            }
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        std::string read;
        if (reader >= 0) {
            ::close(writer);
            read = ReadToEnd(reader);
            ::close(reader);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        Outcome outcome{WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status),
                        toFile ? testing::ReadBytes(out) : read, testing::ReadBytes(err)};
        if (toFile) {
            fs::remove(out);
        }
        fs::remove(err);
        fs::remove(in);
        return outcome;
    }

    [[nodiscard]] std::vector<std::string> Files() const {
        namespace fs = std::filesystem;
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_.Path())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    testing::TempDir dir_;
};

} // namespace larkspan::e2e

// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

// What the whole-process benchmarks share: a folder of the program's own
// (the shipped settings, rate tables and help), the built program beside
// the benchmark, and a run of a command in that folder.

#include "record/tax_file.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace larkspan::bench {

class ProgramFolder {
public:
    ProgramFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "larkspan-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        path_ = pattern;
        for (const auto& entry : std::filesystem::directory_iterator(
                 std::filesystem::path(LARKSPAN_SOURCE_DIR) / "data")) {
            std::filesystem::copy_file(entry.path(), path_ / entry.path().filename());
        }
        // The program beside this benchmark's folder in the build tree.
        program_ = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() /
                   "larkspan";
    }
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;
    ~ProgramFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    void Write(const std::string& name, const record::TaxRecord& record) const {
        record::TaxFile::OpenTaxFile(File(name)).WriteTaxRecord(record);
    }

    // Runs the command in the folder with its standard output into `out`
    // (truncated first); aborts unless it succeeds.
    void Run(const std::vector<std::string>& command, const std::string& out) const {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, path_.c_str());
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::vector<char*> argv;
        std::vector<std::string> words = command;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        pid_t pid = 0;
        const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        if (spawned != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0) {
            std::abort();
        }
    }

    [[nodiscard]] std::string File(const std::string& name) const {
        return (path_ / name).string();
    }
    [[nodiscard]] const std::filesystem::path& Path() const { return path_; }
    [[nodiscard]] const std::filesystem::path& Program() const { return program_; }

private:
    std::filesystem::path path_;
    std::filesystem::path program_;
};

} // namespace larkspan::bench

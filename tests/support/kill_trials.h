// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

// Crash trials: work that writes files is killed (SIGKILL, which nothing
// can catch or clean up after) at random moments, and what it leaves is
// checked after each kill.

#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <signal.h>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace larkspan::testing {

// Runs `work(0)`, `work(1)`, ... without end in a child, kills the child
// between 0 and `latest` after it began, and calls `check` once the child is
// gone; `trials` times. The moments come from `seed`, so a failing trial
// can be made again.
inline void KillTrials(int trials, std::chrono::microseconds latest,
                       const std::function<void(int round)>& work,
                       const std::function<void(int trial)>& check, unsigned seed = 1990) {
    std::mt19937 moments(seed);
    std::uniform_int_distribution<long> after(0, static_cast<long>(latest.count()));
    for (int trial = 0; trial < trials; ++trial) {
        int ready[2];
        if (::pipe(ready) != 0) {
            return;
        }
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(ready[0]);
            const char begun = 'b';
            [[maybe_unused]] const ssize_t told = ::write(ready[1], &begun, 1);
            for (int round = 0;; ++round) {
                work(round);
            }
        }
        ::close(ready[1]);
        char begun = 0;
        [[maybe_unused]] const ssize_t heard = ::read(ready[0], &begun, 1);
        ::close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(after(moments)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        check(trial);
    }
}

// A file written by rename has a name of its own between the moment it is
// whole and the rename: ".NAME." and eight letters or digits. A kill there
// leaves it until the next write of NAME removes it.
inline bool IsLeftoverOf(std::string_view entry, std::string_view name) {
    constexpr std::size_t kRandom = 8;
    if (entry.size() != name.size() + 2 + kRandom || !entry.starts_with('.') ||
        entry.substr(1, name.size()) != name || entry[name.size() + 1] != '.') {
        return false;
    }
    for (const char c : entry.substr(name.size() + 2)) {
        const bool letterOrDigit =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!letterOrDigit) {
            return false;
        }
    }
    return true;
}

// The names in `folder` that are none of `names` and, where `leftovers`
// allows them, no leftover of one of them either: what must not be there.
inline std::vector<std::string> OtherNames(const std::filesystem::path& folder,
                                           const std::vector<std::string>& names, bool leftovers) {
    std::vector<std::string> others;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string found = entry.path().filename().string();
        bool known = false;
        for (const std::string& name : names) {
            known = known || found == name || (leftovers && IsLeftoverOf(found, name));
        }
        if (!known) {
            others.push_back(found);
        }
    }
    return others;
}

} // namespace larkspan::testing

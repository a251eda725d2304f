// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

// Another program at work on a data file: a child process that holds the
// file as Data Entry holds it, for as long as this object lives.

#include "platform/errors/runtime_error.h"
#include "platform/files/file_lock.h"

#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace larkspan::testing {

class HeldByAnotherProgram {
public:
    explicit HeldByAnotherProgram(const std::string& path) {
        int toChild[2];
        int fromChild[2];
        if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) {
            return;
        }
        child_ = ::fork();
        if (child_ == 0) {
            ::close(toChild[1]);
            ::close(fromChild[0]);
            char said = 'e';
            try {
                const platform::FileLock held = platform::FileLock::Take(path);
                said = 'h';
                [[maybe_unused]] const ssize_t told = ::write(fromChild[1], &said, 1);
                char ignored = 0;
                // Until the parent lets go.
                [[maybe_unused]] const ssize_t released = ::read(toChild[0], &ignored, 1);
            } catch (const platform::RunTimeError&) {
                [[maybe_unused]] const ssize_t told = ::write(fromChild[1], &said, 1);
            }
            ::_exit(0);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        release_ = toChild[1];
        char said = 0;
        holding_ = ::read(fromChild[0], &said, 1) == 1 && said == 'h';
        ::close(fromChild[0]);
    }
    HeldByAnotherProgram(const HeldByAnotherProgram&) = delete;
    HeldByAnotherProgram& operator=(const HeldByAnotherProgram&) = delete;
    ~HeldByAnotherProgram() {
        if (release_ >= 0) {
            ::close(release_);
        }
        if (child_ > 0) {
            int status = 0;
            ::waitpid(child_, &status, 0);
        }
    }

    // True once the other program holds the file.
    [[nodiscard]] bool Holding() const { return holding_; }

private:
    pid_t child_ = -1;
    int release_ = -1;
    bool holding_ = false;
};

} // namespace larkspan::testing

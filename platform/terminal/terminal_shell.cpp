// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "platform/terminal/terminal_shell.h"

#include "platform/terminal/terminal_signals.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace larkspan::platform {

namespace {

// While the command interpreter runs: Ctrl+C and Ctrl+\ typed in it are
// for it, and a Ctrl+Z stops it, not us. Puts our own settings back when it
// goes out of scope.
class ShellSignals {
public:
    ShellSignals() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        for (std::size_t i = 0; i < kSignals.size(); ++i) {
            sigaction(kSignals[i], &ignore, &ours_[i]);
        }
    }
    ~ShellSignals() {
        for (std::size_t i = 0; i < kSignals.size(); ++i) {
            sigaction(kSignals[i], &ours_[i], nullptr);
        }
        // A stop meant for the shell is not one for us.
        terminal_signals::TakeSuspend();
    }
    ShellSignals(const ShellSignals&) = delete;
    ShellSignals& operator=(const ShellSignals&) = delete;

    // In the child before it becomes the shell: an ignored signal would stay
    // ignored across exec, so the shell gets the usual actions. Async-signal-safe.
    static void DefaultsInChild() {
        for (int signal : kSignals) {
            ::signal(signal, SIG_DFL);
        }
        terminal_signals::PutBackIgnoredInChild();
    }

private:
    static constexpr std::array kSignals = {SIGINT, SIGQUIT, SIGTSTP};
    std::array<struct sigaction, kSignals.size()> ours_{};
};

// Runs `program` with no arguments in a child process and waits until it
// ends, under ShellSignals. Returns 0, or the errno of why it could not be
// started.
int SpawnAndWait(const std::string& program) {
    // The child reports a failed exec through this pipe; a successful exec
    // closes it unwritten.
    std::array<int, 2> report = {-1, -1};
    if (pipe2(report.data(), O_CLOEXEC) != 0) {
        return errno;
    }
    const pid_t child = fork();
    if (child < 0) {
        const int error = errno;
        close(report[0]);
        close(report[1]);
        return error;
    }
    if (child == 0) {
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        ShellSignals::DefaultsInChild();
        std::array<char*, 2> argv = {const_cast<char*>(program.c_str()), nullptr};
        execvp(argv[0], argv.data());
        const int error = errno;
        [[maybe_unused]] ssize_t n = write(report[1], &error, sizeof error);
        _exit(127);
    }
    close(report[1]);
    int failure = 0;
    int error = 0;
    ssize_t got = 0;
    do {
        got = read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    if (got == static_cast<ssize_t>(sizeof error)) {
        failure = error;
    }
    close(report[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return failure;
}

// A shell with job control may leave its own process group in front of
// the terminal: ours goes back in front.
void TakeForeground(int fd) {
    if (tcgetpgrp(fd) == getpgrp()) {
        return;
    }
    sigset_t ttou;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &ttou, &previous);
    tcsetpgrp(fd, getpgrp());
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

} // namespace

std::string ShellProgram() {
    const char* fromEnvironment = std::getenv("SHELL");
    return fromEnvironment != nullptr && *fromEnvironment != '\0' ? fromEnvironment : "/bin/sh";
}

int RunOnTerminal(const std::string& program, int fd) {
    int failure = 0;
    {
        const ShellSignals forTheShell;
        failure = SpawnAndWait(program);
    }
    TakeForeground(fd);
    return failure;
}

} // namespace larkspan::platform

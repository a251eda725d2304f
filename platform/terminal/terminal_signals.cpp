// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "platform/terminal/terminal_signals.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace larkspan::platform::terminal_signals {

namespace {

// Every signal whose default action ends the process is one of three kinds.
// Asked to end (and the signals of timers, limits and power that end a
// process nobody prepared for them): noted, the program ends at its next
// wait with the terminal restored. The real-time signals are of this kind
// too (see ForEachEndSignal).
constexpr std::array kEndSignals = {SIGINT,  SIGTERM,   SIGHUP,    SIGQUIT, SIGUSR1,
                                    SIGUSR2, SIGALRM,   SIGVTALRM, SIGPROF, SIGXCPU,
                                    SIGPWR,  SIGSTKFLT, SIGIO};
// A fault: the terminal is restored in the handler, then the signal takes
// its course.
constexpr std::array kCrashSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
// Ignored, so that the write that went wrong fails with its errno (EPIPE,
// EFBIG) and becomes the run-time error of its cause, the file or printer
// left as the failed operation leaves it.
constexpr std::array kIgnoredSignals = {SIGPIPE, SIGXFSZ};
constexpr int kMaxSignal = 65;

// Everything the handlers read is prepared before they are installed.
int ttyFd = -1;
termios savedModes{};
std::array<char, 512> restoreBytes{};
std::size_t restoreLength = 0;
std::array<int, 2> wakePipe = {-1, -1};
volatile sig_atomic_t terminalTaken = 0;
volatile sig_atomic_t pendingEnd = 0;
volatile sig_atomic_t pendingResize = 0;
volatile sig_atomic_t pendingSuspend = 0;
std::array<struct sigaction, kMaxSignal> previous{};
bool installed = false;

// The crash handler's own stack: a stack overflow leaves none to run a
// handler on, and the terminal would stay in the program's modes. Ample
// for write() and tcsetattr(), and for the largest signal frame a
// processor of today pushes.
constexpr std::size_t kCrashStackSize = std::size_t{64} * 1024;
alignas(16) std::array<unsigned char, kCrashStackSize> crashStack{};
// The alternate stack this thread had before, put back on Uninstall.
stack_t previousStack{};
bool ownStack = false;

void Wake() {
    const int saved = errno;
    const char byte = 0;
    // A full pipe already holds a wake-up; nothing is lost.
    [[maybe_unused]] ssize_t n = write(wakePipe[1], &byte, 1);
    errno = saved;
}

// Async-signal-safe: write() and tcsetattr() only.
void EmergencyRestore() {
    if (terminalTaken == 0) {
        return;
    }
    terminalTaken = 0;
    std::size_t done = 0;
    while (done < restoreLength) {
        ssize_t n = write(ttyFd, restoreBytes.data() + done, restoreLength - done);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) {
                continue;
            }
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    tcsetattr(ttyFd, TCSADRAIN, &savedModes);
}

void OnEnd(int signal) {
    if (pendingEnd != 0) {
        // Asked again and the program has not ended: end now.
        EmergencyRestore();
        ::signal(signal, SIG_DFL);
        raise(signal);
        return;
    }
    pendingEnd = signal;
    Wake();
}

void OnResize(int) {
    pendingResize = 1;
    Wake();
}

void OnSuspend(int) {
    pendingSuspend = 1;
    Wake();
}

void OnCrash(int signal) {
    EmergencyRestore();
    // Let whatever handled the signal before (the default action, or a
    // sanitizer's report) have it now.
    sigaction(signal, &previous[static_cast<std::size_t>(signal)], nullptr);
    raise(signal);
}

void Handle(int signal, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    sigaction(signal, &action, &previous[static_cast<std::size_t>(signal)]);
}

void PutBack(int signal) {
    sigaction(signal, &previous[static_cast<std::size_t>(signal)], nullptr);
}

// Gives the crash handlers a stack of their own, unless the thread has one
// already (a sanitizer's, say), which serves as well.
void UseCrashStack() {
    if (sigaltstack(nullptr, &previousStack) != 0 || (previousStack.ss_flags & SS_DISABLE) == 0) {
        return;
    }
    stack_t own{};
    own.ss_sp = crashStack.data();
    own.ss_size = crashStack.size();
    ownStack = sigaltstack(&own, nullptr) == 0;
}

void PutBackStack() {
    if (ownStack) {
        sigaltstack(&previousStack, nullptr);
        ownStack = false;
    }
}

template <typename Action> void ForEachEndSignal(Action action) {
    for (int signal : kEndSignals) {
        action(signal);
    }
    for (int signal = SIGRTMIN; signal <= SIGRTMAX && signal < kMaxSignal; ++signal) {
        action(signal);
    }
}

} // namespace

void SetRestoreSequence(const std::string& restore) {
    terminalTaken = 0;
    restoreLength = std::min(restore.size(), restoreBytes.size());
    std::memcpy(restoreBytes.data(), restore.data(), restoreLength);
}

void Install(int fd, const termios& saved) {
    if (installed) {
        return;
    }
    ttyFd = fd;
    savedModes = saved;
    terminalTaken = 0;
    if (wakePipe[0] < 0) {
        if (pipe2(wakePipe.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
            wakePipe = {-1, -1};
        }
    }
    pendingEnd = 0;
    pendingResize = 0;
    pendingSuspend = 0;
    ForEachEndSignal([](int signal) { Handle(signal, OnEnd, 0); });
    for (int signal : kIgnoredSignals) {
        Handle(signal, SIG_IGN, 0);
    }
    Handle(SIGWINCH, OnResize, SA_RESTART);
    Handle(SIGTSTP, OnSuspend, SA_RESTART);
    UseCrashStack();
    for (int signal : kCrashSignals) {
        Handle(signal, OnCrash, SA_RESETHAND | SA_NODEFER | SA_ONSTACK);
    }
    installed = true;
}

void Uninstall() {
    if (!installed) {
        return;
    }
    ForEachEndSignal(PutBack);
    for (int signal : kIgnoredSignals) {
        PutBack(signal);
    }
    PutBack(SIGWINCH);
    PutBack(SIGTSTP);
    for (int signal : kCrashSignals) {
        PutBack(signal);
    }
    PutBackStack();
    installed = false;
}

void PutBackIgnoredInChild() {
    if (!installed) {
        return;
    }
    for (int signal : kIgnoredSignals) {
        PutBack(signal);
    }
}

void SetTerminalTaken(bool taken) {
    terminalTaken = taken ? 1 : 0;
}

int WakeFd() {
    return wakePipe[0];
}

void DrainWake() {
    std::array<char, 64> sink{};
    while (read(wakePipe[0], sink.data(), sink.size()) > 0) {
    }
}

int PendingTermination() {
    return pendingEnd;
}

bool TakeResize() {
    if (pendingResize == 0) {
        return false;
    }
    pendingResize = 0;
    return true;
}

bool TakeSuspend() {
    if (pendingSuspend == 0) {
        return false;
    }
    pendingSuspend = 0;
    return true;
}

void RaiseDefault(int signal) {
    ::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
}

} // namespace larkspan::platform::terminal_signals

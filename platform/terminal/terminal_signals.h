// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

#include <string>
#include <termios.h>

namespace larkspan::platform::terminal_signals {

// The signal side of the terminal back end. The handlers only note what
// arrived and wake the waiting program through a pipe; the program itself
// then restores the terminal and ends (or suspends, or redraws). A crash
// signal, and a second request to end while the first is not yet taken up,
// restore the terminal from inside the handler with nothing but write() of
// a prepared sequence and tcsetattr() of the saved modes, then let the signal
// take its usual course. The crash handlers run on a stack of their own, so
// that a stack overflow restores the terminal too.

// Installs the handlers. `saved` is the terminal's mode before the program
// took it, put back on `fd` on the emergency path.
void Install(int fd, const termios& saved);
// What the emergency path writes to the terminal first. Set while the
// terminal is not taken, so that no handler reads it half copied.
void SetRestoreSequence(const std::string& restore);
// Puts the handlers that were there before back.
void Uninstall();
// In a child process before it runs another program: an ignored signal
// stays ignored across exec, so the ones ignored here are put back as the
// program found them. Async-signal-safe.
void PutBackIgnoredInChild();

// Whether the emergency path may touch the terminal: not while the terminal
// is handed to another program, nor once it is restored.
void SetTerminalTaken(bool taken);

// The read end of the wake-up pipe, readable after any signal noted here.
int WakeFd();
// Empties the wake-up pipe.
void DrainWake();

// The first signal that asks the program to end (SIGINT, SIGTERM, SIGHUP,
// SIGQUIT, and every other one whose default action ends a process, but
// for the faults and for SIGPIPE and SIGXFSZ, which are ignored), else 0.
int PendingTermination();
// True once per terminal resize (SIGWINCH) since the last call.
bool TakeResize();
// True once per suspend request (SIGTSTP) since the last call.
bool TakeSuspend();

// Restores the default action of `signal` and raises it, so that the
// process ends with the status that signal gives. Returns only if the
// signal does not end the process.
void RaiseDefault(int signal);

} // namespace larkspan::platform::terminal_signals

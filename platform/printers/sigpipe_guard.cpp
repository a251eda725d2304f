// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "platform/printers/sigpipe_guard.h"

#include <cerrno>
#include <ctime>
#include <pthread.h>

namespace larkspan::platform {

namespace {

// Blocks SIGPIPE in the calling thread while the guard lives, then takes off one that arrived
// meanwhile before the saved mask returns, since unblocking first would deliver it.
sigset_t PipeOnly() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    return set;
}

} // namespace

SigpipeHeldBack::SigpipeHeldBack() {
    const sigset_t pipeOnly = PipeOnly();
    pthread_sigmask(SIG_BLOCK, &pipeOnly, &previous_);
    sigset_t pending;
    sigpending(&pending);
    wasPending_ = sigismember(&pending, SIGPIPE) == 1;
}

SigpipeHeldBack::~SigpipeHeldBack() {
    // The wait below can change errno, and the caller may still need its write's EPIPE.
    const int savedErrno = errno;
    if (!wasPending_) {
        const sigset_t pipeOnly = PipeOnly();
        const timespec zero{0, 0};
        // A zero timeout only polls: with nothing pending it fails with EAGAIN, which ends the
        // loop.
        while (sigtimedwait(&pipeOnly, nullptr, &zero) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    errno = savedErrno;
}

} // namespace larkspan::platform

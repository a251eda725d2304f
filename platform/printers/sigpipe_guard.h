// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

#include <csignal>

namespace larkspan::platform {

// Holds SIGPIPE back for its lifetime, so that writing to a reader that went
// away (a spooler, the print system) is the error EPIPE rather than the end
// of the program. A SIGPIPE raised meanwhile is taken off again; one pending
// before is left alone.
class SigpipeHeldBack {
public:
    SigpipeHeldBack();
    SigpipeHeldBack(const SigpipeHeldBack&) = delete;
    SigpipeHeldBack& operator=(const SigpipeHeldBack&) = delete;
    ~SigpipeHeldBack();

private:
    sigset_t previous_{};
    bool wasPending_ = false;
};

} // namespace larkspan::platform

// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

#include <chrono>

namespace larkspan::platform {

// The milliseconds the environment variable `name` gives, a whole number
// from `least` to `most`; `fallback` when it is unset, empty or anything
// else, so that a mistyped value never makes a wait unbounded or nil.
std::chrono::milliseconds MillisecondsFromEnvironment(const char* name,
                                                      std::chrono::milliseconds fallback,
                                                      long least, long most);

} // namespace larkspan::platform

// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

#include "platform/errors/runtime_error.h"

#include <functional>
#include <optional>

namespace larkspan::testing {

// The run-time error code the action raises, or nothing when it raises none.
// Any other exception goes on to the test, which then fails with it.
inline std::optional<int> RunTimeErrorCode(const std::function<void()>& action) {
    try {
        action();
    } catch (const platform::RunTimeError& error) {
        return error.Code();
    }
    return std::nullopt;
}

} // namespace larkspan::testing

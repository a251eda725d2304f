// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "platform/console/environment.h"

#include <cerrno>
#include <cstdlib>

namespace larkspan::platform {

// Reads a wait length from an environment variable, handing back the caller's fallback unless the
// whole text parses as a decimal number within the bounds.
std::chrono::milliseconds MillisecondsFromEnvironment(const char* name,
                                                      std::chrono::milliseconds fallback,
                                                      long least, long most) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') {
        return fallback;
    }
    char* end = nullptr;
    // strtol sets errno on overflow but leaves it alone on success, so a stale error would reject
    // a good value.
    errno = 0;
    const long ms = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || ms < least || ms > most) {
        return fallback;
    }
    return std::chrono::milliseconds(ms);
}

} // namespace larkspan::platform

// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

// The standard streams of a command run beside the screens.

#include <cstdio>
#include <string>
#include <string_view>

namespace larkspan::platform {

// True when the stream goes to a terminal (not a file or a pipe).
bool StreamIsTerminal(std::FILE* stream);

// Writes all the bytes and flushes them: 0, or the errno value of the
// failure. A reader that went away (a closed pipe) is EPIPE, not the end
// of the program.
int WriteToStream(std::FILE* stream, std::string_view bytes);

// Reads the stream to its end into `bytes`, but no more than `limit` bytes:
// 0, the errno value of the failure, or EFBIG for a stream that holds more.
int ReadFromStream(std::FILE* stream, std::size_t limit, std::string& bytes);

} // namespace larkspan::platform

#pragma once

// The standard streams of a command run beside the screens.

#include <cstdio>
#include <string_view>

namespace larkspan::platform {

// True when the stream goes to a terminal (not a file or a pipe).
bool StreamIsTerminal(std::FILE* stream);

// Writes all the bytes and flushes them: 0, or the errno value of the
// failure. A reader that went away (a closed pipe) is EPIPE, not the end
// of the program.
int WriteToStream(std::FILE* stream, std::string_view bytes);

} // namespace larkspan::platform

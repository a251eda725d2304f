// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "platform/files/output_stream.h"

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace larkspan::platform {

bool StreamIsTerminal(std::FILE* stream) {
    return ::isatty(::fileno(stream)) == 1;
}

int WriteToStream(std::FILE* stream, std::string_view bytes) {
    // The command ends right after its output; a signal for a reader that
    // went away would end it without the line that says why.
    std::signal(SIGPIPE, SIG_IGN);
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), stream) != bytes.size() ||
        std::fflush(stream) != 0) {
        return errno != 0 ? errno : EIO;
    }
    return 0;
}

int ReadFromStream(std::FILE* stream, std::size_t limit, std::string& bytes) {
    bytes.clear();
    char piece[4096];
    for (;;) {
        errno = 0;
        const std::size_t got = std::fread(piece, 1, sizeof piece, stream);
        bytes.append(piece, got);
        if (bytes.size() > limit) {
            return EFBIG;
        }
        if (got < sizeof piece) {
            return std::ferror(stream) != 0 ? (errno != 0 ? errno : EIO) : 0;
        }
    }
}

} // namespace larkspan::platform

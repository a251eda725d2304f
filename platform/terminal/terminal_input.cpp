// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "platform/terminal/terminal_input.h"

#include <array>
#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace larkspan::platform {

void TerminalInput::Arrived(std::string_view bytes, Clock::time_point when, bool wokeForThem) {
    if (bytes.empty()) {
        return;
    }
    decoder_.Feed(bytes);
    lastArrival_ = wokeForThem ? when : emptyAt_;
    // A read takes all there is: the input is empty again.
    emptyAt_ = when;
}

std::vector<Key> TerminalInput::Keys(Clock::time_point now) {
    return decoder_.Decode(now - lastArrival_ >= escapeDelay_);
}

std::optional<TerminalInput::Clock::time_point> TerminalInput::SettlesAt() const {
    if (!decoder_.Pending()) {
        return std::nullopt;
    }
    return lastArrival_ + escapeDelay_;
}

bool ReadTerminal(int fd, int wakeFd, std::optional<TerminalInput::Clock::duration> timeout,
                  TerminalInput& input) {
    using Clock = TerminalInput::Clock;
    std::array<pollfd, 2> wanted = {pollfd{fd, POLLIN, 0}, pollfd{wakeFd, POLLIN, 0}};
    // First a look without waiting: bytes found now came while the program
    // was busy; bytes a wait wakes for came as it woke.
    int ready = poll(wanted.data(), wanted.size(), 0);
    bool wokeForThem = false;
    if (ready == 0) {
        input.SawEmpty(Clock::now());
        if (timeout && *timeout <= Clock::duration::zero()) {
            return true;
        }
        int timeoutMs = -1;
        if (timeout) {
            timeoutMs =
                static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(*timeout).count());
        }
        ready = poll(wanted.data(), wanted.size(), timeoutMs);
        wokeForThem = true;
    }
    if (ready <= 0 || (wanted[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
        return true; // time up, or a signal: the caller looks at both
    }
    std::array<char, 4096> buffer{};
    const ssize_t n = read(fd, buffer.data(), buffer.size());
    if (n > 0) {
        input.Arrived(std::string_view(buffer.data(), static_cast<std::size_t>(n)), Clock::now(),
                      wokeForThem);
        return true;
    }
    // End of input, or an error other than an interruption: the terminal has
    // gone and no key will ever come.
    return n < 0 && (errno == EINTR || errno == EAGAIN);
}

} // namespace larkspan::platform

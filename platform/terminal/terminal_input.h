#pragma once

#include "platform/console/keys.h"
#include "platform/terminal/key_decoder.h"

#include <chrono>
#include <optional>
#include <string_view>
#include <vector>

namespace larkspan::platform {

// The terminal's input: the bytes as they are read, turned into keys by the
// key decoder. A lone Esc is the Esc key once the escape delay has passed
// since it was read without the rest of a key's sequence.
class TerminalInput {
public:
    using Clock = std::chrono::steady_clock;

    TerminalInput(InputEncoding encoding, Clock::duration escapeDelay)
        : decoder_(encoding), escapeDelay_(escapeDelay) {}

    // Bytes read at `when`.
    void Arrived(std::string_view bytes, Clock::time_point when);
    // The keys of the bytes so far, as they stand at `now`.
    std::vector<Key> Keys(Clock::time_point now);
    // When the bytes held back for the rest of a sequence become keys by
    // themselves; empty when none are held.
    [[nodiscard]] std::optional<Clock::time_point> SettlesAt() const;

private:
    KeyDecoder decoder_;
    Clock::duration escapeDelay_;
    Clock::time_point lastArrival_{};
};

// Reads what the terminal on `fd` sent, waiting at most `timeout` for it
// (none: without limit, zero: not at all), or until `wakeFd` is readable
// (a signal). False when the terminal has gone.
bool ReadTerminal(int fd, int wakeFd, std::optional<TerminalInput::Clock::duration> timeout,
                  TerminalInput& input);

} // namespace larkspan::platform

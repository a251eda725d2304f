// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

#include "platform/console/keys.h"
#include "platform/terminal/key_decoder.h"

#include <chrono>
#include <optional>
#include <string_view>
#include <vector>

namespace larkspan::platform {

// The terminal's input: the bytes as they arrive, turned into keys by the
// key decoder, with the escape delay counted from the moment the bytes
// arrived. A lone Esc is the Esc key once the delay has passed since it
// came without the rest of a key's sequence.
//
// The moment bytes arrived is known exactly when a wait woke for them. Bytes
// found waiting came at some moment since the input was last seen empty;
// the earliest one is taken, because a terminal sends a key's sequence in
// one piece: an Esc found alone after the program was busy for longer than
// the delay (a printer taking its bytes slowly) is the Esc key at once.
class TerminalInput {
public:
    using Clock = std::chrono::steady_clock;

    TerminalInput(InputEncoding encoding, Clock::duration escapeDelay)
        : decoder_(encoding), escapeDelay_(escapeDelay) {}

    // The input was looked at `when` and held nothing.
    void SawEmpty(Clock::time_point when) { emptyAt_ = when; }
    // Bytes read at `when`: `wokeForThem` when a wait ended as they came,
    // else they were found waiting.
    void Arrived(std::string_view bytes, Clock::time_point when, bool wokeForThem);
    // The keys of the bytes so far, as they stand at `now`.
    std::vector<Key> Keys(Clock::time_point now);
    // When the bytes held back for the rest of a sequence become keys by
    // themselves; empty when none are held.
    [[nodiscard]] std::optional<Clock::time_point> SettlesAt() const;

private:
    KeyDecoder decoder_;
    Clock::duration escapeDelay_;
    Clock::time_point emptyAt_{};
    Clock::time_point lastArrival_{};
};

// Reads what the terminal on `fd` sent, waiting at most `timeout` for it
// (none: without limit, zero: not at all), or until `wakeFd` is readable
// (a signal). False when the terminal has gone.
bool ReadTerminal(int fd, int wakeFd, std::optional<TerminalInput::Clock::duration> timeout,
                  TerminalInput& input);

} // namespace larkspan::platform

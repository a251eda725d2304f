// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
// The terminal's input and its escape delay, on a clock of the test's own:
// the delay is counted from the moment the bytes arrived.

#include "platform/terminal/terminal_input.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace larkspan::platform;
using namespace std::chrono_literals;
using Clock = TerminalInput::Clock;

// Replays scripted events into a TerminalInput: SawEmpty and Arrived feed it times and bytes, and
// Keys is asked at chosen moments what has been decoded so far. The second test asks SettlesAt for
// the deadline itself. Every time is passed in, so nothing here sleeps and both sides of the delay
// can be hit to the millisecond.
constexpr auto kDelay = 25ms;

// One thing that happens to the input, at a time in milliseconds.
struct Event {
    // FoundWaiting and WokeFor both deliver bytes and differ only in whether the arrival time is
    // exact. Bytes found waiting may have come at any time since the input was last seen empty, so
    // their delay counts from then.
    enum Kind { SeenEmpty, FoundWaiting, WokeFor, Look } kind;
    // Counted from the start of the case, not from the previous event.
    int ms;
    std::string bytes;          // FoundWaiting, WokeFor
    // Left empty, it demands that the look gives no key at all, which is how a held Esc is
    // checked.
    std::vector<Key> keys = {}; // Look: the keys it gives
};

struct Case {
    const char* name;
    std::vector<Event> events;
};

const Key kEsc = keys::Char(keys::Esc);
const Key kUp = keys::Ext(keys::Up);

TEST(TerminalInput, TheEscapeDelayCountsFromTheMomentTheBytesArrived) {
    // With a delay of 25 ms, an Esc found at 10 after an empty look at 0 is due at 25, not 35; one
    // that woke a wait at 500 is due at 525. The looks one millisecond earlier must give nothing.
    const Case cases[] = {
        {"an Esc found waiting long after the input was last empty is the Esc key at once",
         {{Event::SeenEmpty, 0, ""},
          {Event::FoundWaiting, 200, "\x1b"},
          {Event::Look, 200, "", {kEsc}}}},
        {"an Esc found waiting just after is held until its delay has passed",
         {{Event::SeenEmpty, 0, ""},
          {Event::FoundWaiting, 10, "\x1b"},
          {Event::Look, 10, ""},
          {Event::Look, 24, ""},
          {Event::Look, 25, "", {kEsc}}}},
        {"an Esc a wait woke for is held for the delay from then",
         {{Event::SeenEmpty, 0, ""},
          {Event::WokeFor, 500, "\x1b"},
          {Event::Look, 500, ""},
          {Event::Look, 524, ""},
          {Event::Look, 525, "", {kEsc}}}},
        {"the rest of a key within the delay makes it that key",
         {{Event::SeenEmpty, 0, ""},
          {Event::WokeFor, 500, "\x1b"},
          {Event::Look, 510, ""},
          {Event::WokeFor, 520, "[A"},
          {Event::Look, 600, "", {kUp}}}},
        {"a key's sequence found whole after a long wait is that key, not Esc and letters",
         {{Event::SeenEmpty, 0, ""},
          {Event::FoundWaiting, 900, "\x1b[A"},
          {Event::Look, 900, "", {kUp}}}},
        {"an Esc whose rest came after the delay is the Esc key, then typing",
         {{Event::WokeFor, 0, "\x1b"},
          {Event::Look, 30, "", {kEsc}},
          {Event::WokeFor, 40, "[A"},
          {Event::Look, 40, "", {keys::Char('['), keys::Char('A')}}}},
    };
    for (const Case& c : cases) {
        // A new input for each case, so that no held byte or earlier time carries over.
        TerminalInput input(InputEncoding::Utf8, kDelay);
        const Clock::time_point start{};
        for (const Event& e : c.events) {
            const Clock::time_point at = start + std::chrono::milliseconds(e.ms);
            switch (e.kind) {
            case Event::SeenEmpty:
                input.SawEmpty(at);
                break;
            case Event::FoundWaiting:
            case Event::WokeFor:
                input.Arrived(e.bytes, at, e.kind == Event::WokeFor);
                break;
            case Event::Look:
                // Keys hands each key out once: in the last case the look at 40 expects only '['
                // and 'A', the Esc having been taken at 30.
                EXPECT_EQ(input.Keys(at), e.keys) << c.name << ", at " << e.ms << " ms";
                break;
            }
        }
    }
}

TEST(TerminalInput, SaysWhenAHeldEscBecomesTheEscKey) {
    TerminalInput input(InputEncoding::Utf8, kDelay);
    const Clock::time_point start{};
    EXPECT_FALSE(input.SettlesAt().has_value());
    input.SawEmpty(start);
    input.Arrived("\x1b", start + 10ms, false);
    // An ASSERT, because the lines below dereference the optional.
    ASSERT_TRUE(input.SettlesAt().has_value());
    EXPECT_EQ(*input.SettlesAt(), start + kDelay) << "from when it was last seen empty";
    EXPECT_TRUE(input.Keys(start + 10ms).empty());
    // The deadline is inclusive: asking at exactly that moment already gives the Esc, and
    // afterwards nothing is left to settle.
    EXPECT_EQ(input.Keys(*input.SettlesAt()), std::vector<Key>{kEsc});
    EXPECT_FALSE(input.SettlesAt().has_value());
}

} // namespace

// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

#include "platform/console/console.h"

#include <deque>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace larkspan::platform {

// Thrown when the program waits for a key and the script has none left. No
// program code catches it, so a test ends exactly where its script ends.
class ScriptExhausted : public std::logic_error {
public:
    ScriptExhausted() : std::logic_error("the key script ran out while the program waited") {}
};

// A sound the program made.
struct Sound {
    enum class Kind { Beep, Tone } kind = Kind::Beep;
    int hertz = 0;
    int ticks = 0;
    friend bool operator==(const Sound&, const Sound&) = default;
};

// The back end for tests: keys come from a script, sounds and printer output
// are recorded, and the clock moves on at once instead of waiting.
class ScriptedConsole final : public Console {
public:
    // A script step at which every timed wait runs to its limit and a poll
    // finds no key; a plain wait for a key passes over it.
    static constexpr Key kIdle{0xFF, 0xFF};

    ScriptedConsole& Press(Key key);
    // By its code: the ordinary keys Backspace, Tab, Enter and Esc by their
    // character codes (Press(keys::Enter)), any other code as the scan code
    // of an extended key (Press(keys::Up)). Of the extended keys only Alt+]
    // has one of those four codes (Esc's 27) as its scan code: press it as
    // Press(keys::Ext(27)).
    ScriptedConsole& Press(std::uint8_t code) {
        bool ordinary = code == keys::Backspace || code == keys::Tab || code == keys::Enter ||
                        code == keys::Esc;
        return Press(ordinary ? keys::Char(code) : keys::Ext(code));
    }
    // An ordinary key by its character: Press('y').
    ScriptedConsole& Press(char character) {
        return Press(keys::Char(static_cast<unsigned char>(character)));
    }
    // Each character of text as an ordinary key.
    ScriptedConsole& Type(std::string_view text);
    ScriptedConsole& Idle() { return Press(kIdle); }

    [[nodiscard]] std::size_t KeysLeft() const { return script_.size(); }
    [[nodiscard]] const std::vector<Sound>& Sounds() const { return sounds_; }
    void ClearSounds() { sounds_.clear(); }
    // Time the program spent sleeping or in timed waits that ran out.
    [[nodiscard]] std::chrono::microseconds Elapsed() const { return elapsed_; }

    // Printer ports 1 to 3 are ready unless a test says otherwise.
    void SetPrinterReady(int port, bool ready) { printerReady_[port] = ready; }
    // Everything written to port LPTn.
    [[nodiscard]] std::string PrinterOutput(int port) const;
    // What each run on port LPTn was named, in order; and where a run on it
    // says it went (nothing unless a test says so).
    [[nodiscard]] std::vector<PrintRunName> PrintRuns(int port) const;
    void SetPrinterDelivered(int port, Delivery where) {
        printerDelivered_[port] = std::move(where);
    }

    void SetToday(Date today) { today_ = today; }
    [[nodiscard]] int ShellRuns() const { return shellRuns_; }
    // Called with the page each time the program waits for a key.
    std::function<void(const ScreenPage&)> onWait;
    // Called in place of the command interpreter.
    std::function<void()> onShell;

    std::optional<Key> PollKey() override;
    Key WaitKey() override;
    std::optional<Key> WaitKeyFor(std::chrono::milliseconds limit) override;
    void Sleep(std::chrono::microseconds duration) override { elapsed_ += duration; }
    void Present() override {}
    void Beep() override { sounds_.push_back(Sound{}); }
    void Tone(int hertz, int ticks) override {
        sounds_.push_back(Sound{Sound::Kind::Tone, hertz, ticks});
    }
    Date Today() override { return today_; }
    bool PrinterReady(int port) override;
    std::unique_ptr<PrinterChannel> OpenPrinter(int port) override;
    void RunCommandShell() override;

private:
    std::deque<Key> script_;
    std::vector<Sound> sounds_;
    std::chrono::microseconds elapsed_{0};
    std::map<int, bool> printerReady_;
    std::map<int, std::string> printerOutput_;
    std::map<int, std::vector<PrintRunName>> printRuns_;
    std::map<int, Delivery> printerDelivered_;
    Date today_{1990, 12, 31};
    int shellRuns_ = 0;
};

} // namespace larkspan::platform

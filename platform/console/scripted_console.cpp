// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "platform/console/scripted_console.h"

#include "platform/errors/runtime_error.h"

namespace larkspan::platform {

namespace {

// Plays back a queue of keys in place of a keyboard and keeps printer output in memory by port.
// Press and Type append to the queue; PollKey, WaitKey and WaitKeyFor take from its front, each
// treating an idle step differently. Printer channels write straight into the console's own maps,
// so PrinterOutput and PrintRuns see a run before it ends, and the console must outlive its
// channels.
class ScriptedPrinter final : public PrinterChannel {
public:
    ScriptedPrinter(std::string& sink, std::vector<PrintRunName>& runs, Delivery delivered)
        : sink_(sink), runs_(runs), delivered_(std::move(delivered)) {}
    void Name(const PrintRunName& run) override { runs_.push_back(run); }
    void Write(std::string_view bytes) override { sink_.append(bytes); }
    [[nodiscard]] Delivery Delivered() const override { return delivered_; }

private:
    std::string& sink_;
    std::vector<PrintRunName>& runs_;
    Delivery delivered_;
};

} // namespace

ScriptedConsole& ScriptedConsole::Press(Key key) {
    script_.push_back(key);
    return *this;
}

ScriptedConsole& ScriptedConsole::Type(std::string_view text) {
    for (char c : text) {
        script_.push_back(keys::Char(static_cast<unsigned char>(c)));
    }
    return *this;
}

std::string ScriptedConsole::PrinterOutput(int port) const {
    auto found = printerOutput_.find(port);
    return found == printerOutput_.end() ? std::string() : found->second;
}

std::vector<PrintRunName> ScriptedConsole::PrintRuns(int port) const {
    auto found = printRuns_.find(port);
    return found == printRuns_.end() ? std::vector<PrintRunName>() : found->second;
}

std::optional<Key> ScriptedConsole::PollKey() {
    if (script_.empty()) {
        return std::nullopt;
    }
    Key key = script_.front();
    script_.pop_front();
    // The idle step is used up by this one poll; the next poll sees whatever follows it.
    if (key == kIdle) {
        return std::nullopt;
    }
    return key;
}

Key ScriptedConsole::WaitKey() {
    if (onWait) {
        onWait(Video());
    }
    // Idle steps add no elapsed time here, and a script holding nothing else counts as run out.
    while (!script_.empty() && script_.front() == kIdle) {
        script_.pop_front();
    }
    if (script_.empty()) {
        throw ScriptExhausted();
    }
    Key key = script_.front();
    script_.pop_front();
    return key;
}

std::optional<Key> ScriptedConsole::WaitKeyFor(std::chrono::milliseconds limit) {
    if (onWait) {
        onWait(Video());
    }
    if (script_.empty()) {
        throw ScriptExhausted();
    }
    Key key = script_.front();
    script_.pop_front();
    if (key == kIdle) {
        // Two idle steps under a 500 ms limit add one second; a real key adds nothing.
        elapsed_ += limit;
        return std::nullopt;
    }
    return key;
}

bool ScriptedConsole::PrinterReady(int port) {
    if (port < 1 || port > 3) {
        return false;
    }
    auto found = printerReady_.find(port);
    return found == printerReady_.end() || found->second;
}

std::unique_ptr<PrinterChannel> ScriptedConsole::OpenPrinter(int port) {
    if (port < 1 || port > 3) {
        throw RunTimeError(errors::BadFileName);
    }
    // References into a std::map survive later insertions, so opening another port does not
    // disturb this channel. The delivery is copied, so it stays as set at opening.
    return std::make_unique<ScriptedPrinter>(printerOutput_[port], printRuns_[port],
                                             printerDelivered_[port]);
}

void ScriptedConsole::RunCommandShell() {
    ++shellRuns_;
    if (onShell) {
        onShell();
    }
}

} // namespace larkspan::platform

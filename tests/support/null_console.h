// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

// A console that does nothing: no keys (a wait ends the test as the scripted
// console's does), no sound, no printers. A hand-written fake derives from it
// and overrides only what its test looks at.

#include "platform/console/console.h"
#include "platform/console/scripted_console.h"

namespace larkspan::testing {

class NullConsole : public platform::Console {
public:
    std::optional<platform::Key> PollKey() override { return std::nullopt; }
    platform::Key WaitKey() override { throw platform::ScriptExhausted(); }
    std::optional<platform::Key> WaitKeyFor(std::chrono::milliseconds /*limit*/) override {
        return std::nullopt;
    }
    void Sleep(std::chrono::microseconds /*duration*/) override {}
    void Present() override {}
    void Beep() override {}
    void Tone(int /*hertz*/, int /*ticks*/) override {}
    platform::Date Today() override { return {}; }
    bool PrinterReady(int /*port*/) override { return false; }
    std::unique_ptr<platform::PrinterChannel> OpenPrinter(int /*port*/) override { return nullptr; }
    void RunCommandShell() override {}
};

} // namespace larkspan::testing

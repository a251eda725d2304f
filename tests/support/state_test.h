// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

// A program state on the scripted console, as start-up leaves it on a colour
// screen, with every page the program waited on. Tests of any part that
// draws on the program state derive their fixture from it.

#include "platform/console/scripted_console.h"
#include "screen/video.h"
#include "state/program_state.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace larkspan::testing {

class StateTest : public ::testing::Test {
protected:
    StateTest() {
        // A colour screen: every slot holds its own colour.
        for (std::size_t slot = 0; slot < state.colorMap.size(); ++slot) {
            state.colorMap.at(slot) = static_cast<int>(slot);
        }
        state.versionLabel = "90.2B";
        screen::DisplayMode(console.Video(), 0);
        console.SetToday({1990, 4, 15});
        console.onWait = [this](const platform::ScreenPage& page) { waits.push_back(page); };
    }

    // Runs the operation until it returns (true) or the script runs out
    // while it waits for a key (false).
    static bool RunsToItsEnd(const std::function<void()>& operation) {
        try {
            operation();
            return true;
        } catch (const platform::ScriptExhausted&) {
            return false;
        }
    }

    [[nodiscard]] const platform::ScreenPage& Page() const { return console.Video(); }

    platform::ScriptedConsole console;
    state::ProgramState state{console};
    std::vector<platform::ScreenPage> waits;
};

} // namespace larkspan::testing

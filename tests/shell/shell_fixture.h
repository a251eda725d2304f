#pragma once

#include "platform/cp437.h"
#include "platform/scripted_console.h"
#include "screen/video.h"
#include "shell/startup.h"
#include "state/program_state.h"
#include "tests/support/screen_expect.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace larkspan::shell {

// A frame line of a window `width` cells wide inside, from its left corner:
// the corners, the fill, and `text` laid over it from `offset` cells right of
// the left corner. Corner, fill and text are glyphs as the screen shows them.
inline std::string FrameLine(const std::string& left, const std::string& fill,
                             const std::string& right, int width, const std::string& text = "",
                             int offset = 1) {
    std::string line = platform::Cp437FromUtf8(left);
    const std::string fillCode = platform::Cp437FromUtf8(fill);
    line += std::string(static_cast<std::size_t>(width), fillCode.at(0));
    line += platform::Cp437FromUtf8(right);
    const std::string inset = platform::Cp437FromUtf8(text);
    line.replace(static_cast<std::size_t>(offset), inset.size(), inset);
    return platform::Utf8FromCp437(line);
}

// A program state on the scripted console, with the colour map and values
// start-up gives it, and every page the program waited on.
class ShellTest : public ::testing::Test {
protected:
    ShellTest() {
        state.ColorMap = ColorMapFor(0);
        state.VersionLabel = "90.2B";
        state.FastVideo = -1;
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

} // namespace larkspan::shell

// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

#include "platform/console/cp437.h"
#include "platform/console/scripted_console.h"
#include "screen/video.h"
#include "shell/startup.h"
#include "state/program_state.h"
#include "tests/support/screen_expect.h"
#include "tests/support/state_test.h"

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

// A program state on the scripted console, with the colour map start-up
// gives a colour screen.
class ShellTest : public testing::StateTest {
protected:
    ShellTest() { state.colorMap = state::ColorMapFor(0); }
};

} // namespace larkspan::shell

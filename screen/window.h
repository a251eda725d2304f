// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

#include "platform/console/console.h"

#include <optional>
#include <string>

namespace larkspan::screen {

// The five frame styles by the lines they draw.
enum class Frame : int {
    Blank = 0,           // a border of blanks in the window's colours
    Single = 1,          // single line all round
    Double = 2,          // double line all round
    DoubleSides = 3,     // double sides, single top and bottom
    DoubleTopBottom = 4, // single sides, double top and bottom
};

// The shadows the program's windows cast.
enum class Shadow : int {
    None = 0,
    Black = -1,          // lower left, black on black: hides what is under it
    GreyLowerLeft = -2,  // lower left, dark grey: what is under it stays readable
    GreyLowerRight = -3, // lower right, dark grey
};

// What one framed window is: its interior, frame, colours, shadow and title.
struct WindowSpec {
    int top = 0;    // first interior row
    int left = 0;   // first interior column
    int bottom = 0; // last interior row
    int right = 0;  // last interior column
    Frame frame = Frame::Blank;
    int foreground = 0; // colour of frame and interior text
    int background = 0; // colour of frame and interior
    Shadow shadow = Shadow::None;
    std::string title{}; // set into the top frame line; empty for none
    // The title's colour (0 to 31) on the background; none: the frame's colour.
    std::optional<int> titleColour{};
};

// Draws the window at once: frame, cleared interior, title, shadow, and
// hides the cursor. Whatever lies beyond the screen's edges is clipped (a
// frame line never runs on into the next row); a window with bottom < top or
// right < left draws nothing.
void WINDOW(platform::Console& console, const WindowSpec& window);

} // namespace larkspan::screen

// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

#include "platform/console/console.h"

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

// The shadows the program's windows cast. A shadow of shade characters in a
// given attribute (a positive Shadow) is drawn by WINDOW but used by no window.
enum class Shadow : int {
    None = 0,
    Black = -1,          // lower left, black on black: hides what is under it
    GreyLowerLeft = -2,  // lower left, dark grey: what is under it stays readable
    GreyLowerRight = -3, // lower right, dark grey
};

// The thirteen parameters of one framed window, in their order.
struct WindowSpec {
    int Top = 0;          // first interior row
    int Left = 0;         // first interior column
    int Bottom = 0;       // last interior row
    int Right = 0;        // last interior column
    int FrameStyle = 0;   // 0 blank, 1 single, 2 double, 3 double sides, 4 double top and bottom
    int Foreground = 0;   // colour of frame and interior text
    int Background = 0;   // colour of frame and interior
    int OpeningDelay = 0; // 0 at once; else grows from the centre, waiting this many retraces
    int Shadow = 0;       // 0 none, -1 black, -2 grey lower left, -3 lower right, >0 shade char
    int TitleColour = -1; // -1 frame colour; 0-31 foreground on Background; 32+ whole attribute
    std::string Title;    // set into the top frame line; empty for none
    int VideoPage = 0;
    int FastVideo = -1;
};

// Draws the window: frame, cleared interior, title, shadow, and hides the
// cursor. Writes back FrameStyle (0 when out of range), Title (empty), Shadow
// (0) and OpeningDelay (0). Whatever lies beyond the screen's edges is
// clipped (a frame line never runs on into the next row); a window with
// Bottom < Top or Right < Left draws nothing. VideoPage and FastVideo are
// carried for the callers but change nothing: a terminal has no retrace.
void WINDOW(platform::Console& console, WindowSpec& window);

} // namespace larkspan::screen

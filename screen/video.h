// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

// The video and keyboard primitives: everything the program writes on the
// screen goes through these, straight into the video page, one row string at
// a time. Positions are 1-based. Cells that would fall outside the 80 x 25
// page are never written.

#include "platform/console/console.h"
#include "platform/console/screen_page.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace larkspan::screen {

using platform::Cell;
using platform::CellGrid;
using platform::Console;
using platform::Key;
using platform::ScreenPage;

// flag 0: sixteen background colours, no blinking; not 0: blinking text.
void DisplayMode(ScreenPage& page, int flag);

// (background AND 15) x 16 + (foreground AND 16) x 8 + (foreground AND 15).
// A bright background together with a blinking foreground (16 to 31) sets
// bit 7 once; it does not carry out of the byte.
std::uint8_t Attribute(int foreground, int background);

// A colour pair as the colour statements take it.
struct ColourPair {
    int foreground = 0;
    int background = 0;
};

// foreground = attribute AND 15, background = attribute / 16.
[[nodiscard]] ColourPair AttributeDecode(int attribute);

// Cells of the rectangle, or -1 when bottom < top or right < left.
int AreaSize(int top, int left, int bottom, int right);

void SaveScreen(CellGrid& buffer, const ScreenPage& page);
void RestoreScreen(const CellGrid& buffer, ScreenPage& page);

// The rectangle's cells, row by row. Cells off the page are kept as blanks in
// the buffer and never written back. A buffer shorter than the rectangle
// fills only as many cells as it holds.
void SaveArea(std::vector<Cell>& buffer, const ScreenPage& page, int top, int left, int bottom,
              int right);
void RestoreArea(const std::vector<Cell>& buffer, ScreenPage& page, int top, int left, int bottom,
                 int right);

// Sets the attribute of every cell of the rectangle, keeping the characters.
void ColorArea(ScreenPage& page, int top, int left, int bottom, int right, std::uint8_t attribute);

// Writes the CP437 characters of text from (row, column) on, each with the
// attribute, continuing on the next row past column 80. Does not move the
// cursor. Characters that would land before row 1, column 1 or after row 25,
// column 80 are dropped.
void WriteText(ScreenPage& page, std::string_view text, int row, int column,
               std::uint8_t attribute);

// Draws text in big letters: each character an 8 x 8 pattern whose set bits
// become the fill character (the first of fill, or 219 when fill is empty)
// in the attribute. Cells of clear bits keep what they held; cells beyond the
// page's edges are dropped. The patterns are those of screen/internal/font8x8.h.
void BigText(ScreenPage& page, std::string_view text, std::string_view fill, int row, int column,
             std::uint8_t attribute);

// A key if one is waiting, else {0, 0}.
Key ReadKey(Console& console);
// Waits for a key and reads it.
Key WaitKey(Console& console);

} // namespace larkspan::screen

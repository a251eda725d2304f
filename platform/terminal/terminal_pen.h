// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

#include "platform/terminal/colour_fallback.h"
#include "platform/terminal/terminal_capabilities.h"

#include <string>

namespace larkspan::platform {

// The terminal's pen: the look its next character is written in, and where
// it goes, as far as the bytes sent so far have set them. The frame
// writer's own part (frame_writer.h): nothing else writes to the terminal.
struct Pen {
    bool lookKnown = false;
    CellLook look;
    bool lineDrawing = false; // the line-drawing set is on
    bool placeKnown = false;
    int row = 0; // 0-based, on the terminal
    int column = 0;

    // Appends to `out` what puts the pen in `look`, the line-drawing set on
    // or off, with the fewest bytes: only what changes, in one SGR sequence
    // where the terminal takes several in one.
    void SetLook(std::string& out, const CellLook& look, bool lineDrawing,
                 const TerminalCapabilities& caps);
    // Plain attributes, the terminal's own colours, the line-drawing set
    // off: as the terminal is handed to another program.
    void Reset(std::string& out, const TerminalCapabilities& caps);
    // Appends the shortest move to (row, column): cup, or, from a known
    // place, a move along the row, or CR LF to the start of the next.
    void MoveTo(std::string& out, int toRow, int toColumn, const TerminalCapabilities& caps);
    // The bytes MoveTo appends, without moving.
    [[nodiscard]] std::string Move(int toRow, int toColumn, const TerminalCapabilities& caps) const;
    // A character was written: the pen moves on, and at the last column of
    // a terminal `columns` wide its place is unknown (waiting to wrap).
    void Advance(int cells, int columns);
};

// The colour rule: the bytes that set a foreground or background colour,
// given as a terminal (ANSI) colour number 0-15, or -1 for the terminal's
// own colour (op sets both); empty where the palette has no colours.
std::string ColourSequence(int ansiColour, bool background, const TerminalCapabilities& caps);

} // namespace larkspan::platform

// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

#include "platform/console/screen_page.h"
#include "platform/terminal/colour_fallback.h"
#include "platform/terminal/terminal_capabilities.h"
#include "platform/terminal/terminal_pen.h"

#include <array>
#include <string>
#include <vector>

namespace larkspan::platform {

// The frame writer: the one code that turns the page into the bytes a
// terminal is sent. What it writes depends on nothing but what the
// terminal shows now (TerminalView), the page, and the terminal's
// description (TerminalCapabilities): the first frame, every change, the
// whole page again after a resize, a shell or a stop, the picture handed to
// the shell and the one left at the end.
//
// One glyph rule (GlyphOf) and one colour rule (LookFor, then the pen's
// colour sequences) for every one of them.

// What one cell of the terminal shows. A blank (a space, 0x00 or 0xFF, or
// text the colour of its background) shows only its background and
// whether it is in reverse video: its other attributes are dropped, so that
// two blanks that look the same compare equal.
struct ShownCell {
    char32_t glyph = ' '; // a code point where the terminal speaks UTF-8, else a byte
    CellLook look;
    bool lineDrawing = false; // glyph is a character of the line-drawing set

    [[nodiscard]] bool Blank() const { return glyph == ' ' && !lineDrawing; }
    friend bool operator==(const ShownCell&, const ShownCell&) = default;
};

// What a page cell shows on this terminal: the glyph rule and the colour rule.
ShownCell ShownCellOf(const Cell& cell, bool blinking, const TerminalCapabilities& caps);

// What the terminal shows now, as far as the bytes written have set it; the
// writer keeps it up to date.
struct TerminalView {
    int rows = 0; // the terminal's size
    int columns = 0;
    int top = 0; // where the page's first cell is on it (0-based)
    int left = 0;
    // False: anything may be on the terminal, and the next frame draws it all.
    bool cellsKnown = false;
    std::array<ShownCell, kScreenCells> cells{};
    Pen pen;
    // The cursor: -1 not known, 0 hidden, 1 normal, 2 very visible (the
    // block where the terminal has no shapes); the DECSCUSR shape last set.
    int cursorMode = -1;
    int cursorShape = -1;
    bool shapeChanged = false; // the shape must be put back at the end
    // The page last written, so that a frame with no change costs nothing.
    CellGrid lastCells{};
    bool lastBlinking = false;
    int lastCursorRow = 0;
    int lastCursorColumn = 0;
    bool lastCursorVisible = false;
    CursorShape lastCursorShape = CursorShape::Line;
    int lastReadingRow = 0;
    int lastReadingColumn = 0;
};

// The bytes that make the terminal show `page`, and `view` updated to what
// it then shows. Only the cells that differ are sent where the view knows
// the terminal's cells; else the terminal is cleared and the page drawn
// whole. The terminal's cursor is left where the page's cursor is when it
// shows, else on the page's reading place when it has one. Empty when
// nothing changed.
std::string WriteFrame(TerminalView& view, const ScreenPage& page,
                       const TerminalCapabilities& caps);

// Which picture: for the shell, or the last one.
enum class PictureCursor {
    // The terminal cleared, and the cursor where the page has it, in the
    // page's console colours: the shell goes on there in them, as it did on
    // the PC.
    AtPageCursor,
    // The user's lines, down to the cursor, scrolled up into the terminal's
    // scrollback before the clear (nothing of theirs is wiped), and the
    // cursor at the start of the row below the last row that shows
    // anything, in plain attributes: the program has ended.
    BelowText,
};

// The page as a picture on the terminal's normal screen, for another
// program to go on below: room made as `cursor` says, the whole page at
// the terminal's top-left, the cursor placed.
std::string WritePicture(const ScreenPage& page, const TerminalCapabilities& caps, int rows,
                         int columns, PictureCursor cursor);

// A notice in place of the page, one line per entry from the top-left, in
// the terminal's own colours, the cursor hidden; the page is drawn whole
// next time.
std::string WriteNotice(TerminalView& view, const std::vector<std::string>& lines,
                        const TerminalCapabilities& caps);

} // namespace larkspan::platform

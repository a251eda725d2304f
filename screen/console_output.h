// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

// The ordinary console output of the old runtime: the current colours, the
// cursor, screen clears and text printed at the cursor.

#include "platform/console/screen_page.h"

#include <string_view>

namespace larkspan::screen {

using platform::ScreenPage;

// Sets the colours that printed text and screen clears use. A foreground of
// 16 to 31 is the blinking (or, with blinking off, bright-background) form.
void Color(ScreenPage& page, int foreground, int background);

// Fills the page with blanks in the current colours and homes the cursor.
void Cls(ScreenPage& page);

// Moves the cursor; a position off the page is taken to the nearest edge.
void Locate(ScreenPage& page, int row, int column);
void ShowCursor(ScreenPage& page, bool visible);
void SetCursorShape(ScreenPage& page, platform::CursorShape shape);

// Where a screen reader is to read while the cursor is hidden (the first
// letter of a menu's lit item, the start of a window's question), for as
// long as the guard lives; then the page's place is the one it had before,
// so a window that closes takes its place with it. The cursor itself stays
// where it is.
class ReadingPlace {
public:
    // Keeps the page's place, to put it back at the end.
    explicit ReadingPlace(ScreenPage& page);
    // And reads at (row, column) from now on.
    ReadingPlace(ScreenPage& page, int row, int column);
    ~ReadingPlace();
    ReadingPlace(const ReadingPlace&) = delete;
    ReadingPlace& operator=(const ReadingPlace&) = delete;

    // A place off the page is no place: the reader reads where the last
    // change was drawn.
    void MoveTo(int row, int column);
    void Clear();

private:
    ScreenPage& page_;
    int oldRow_;
    int oldColumn_;
};

// Writes text at the cursor in the current colours and moves the cursor
// behind it (to column 80 of the last row at most).
void Print(ScreenPage& page, std::string_view text);

// Moves the cursor to column 1 of the next row (the last row at most).
void NewLine(ScreenPage& page);

} // namespace larkspan::screen

// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

// FLDEDIT: the one-line editor through which every typed value passes.

#include "platform/console/console.h"

#include <string>

namespace larkspan::screen {

// Which keys end an edit besides Enter and Esc, which always do.
enum class EndKeys {
    EnterAndEscOnly, // every other key that could end it is refused
    AlsoMoves,       // Tab, F1 to F10, Home, Up, PgUp, End, Down and PgDn end it too
};

// Where a field stands: its first cell and its width in cells.
struct FieldPlace {
    int row = 1;
    int column = 1;
    int width = 0;
};

// An edit's end: the key that ended it (Enter, Esc and Tab as ordinary keys,
// the others as extended ones) and the text as edited, whatever the key.
struct Edited {
    platform::Key key;
    std::string text;
};

// Edits text in the field, in foreground on background (colours already
// taken from the colour map), and returns when a key ends the edit.
//
// The colours stay set afterwards; the cursor is left hidden, a line, where
// the edit ended. The field and the cell behind it are kept on the row: a
// field that would reach column 80 or beyond is that much narrower, and an
// initial text longer than the field is cut to it.
[[nodiscard]] Edited EditField(platform::Console& console, FieldPlace place, int foreground,
                               int background, std::string text, EndKeys endKeys);

} // namespace larkspan::screen

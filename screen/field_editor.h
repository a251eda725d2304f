// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

// FLDEDIT: the one-line editor through which every typed value passes.

#include "platform/console/console.h"

#include <string>

namespace larkspan::screen {

// Edits text in the field of `width` cells at (row, column), in foreground on
// background (colours already taken from the colour map), and returns when a
// key ends the edit. exitKey in: non-zero lets Tab, F1 to F10, Home, Up, PgUp,
// End, Down and PgDn end the edit (else they are refused); Enter and Esc
// always end it. exitKey out: 13 Enter, 27 Esc, 9 Tab, or the scan code of
// the extended key. text out: the text as edited, whatever the key.
//
// The colours stay set afterwards; the cursor is left hidden, a line, where
// the edit ended. The field and the cell behind it are kept on the row: a
// field that would reach column 80 or beyond is that much narrower, and an
// initial text longer than the field is cut to it.
void EditField(platform::Console& console, int row, int column, int width, int foreground,
               int background, int& exitKey, std::string& text);

} // namespace larkspan::screen

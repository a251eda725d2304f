// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

// DIRWMENU: the scrolling list of the files that match a pattern, from which
// the user picks one.

#include "platform/console/console.h"

#include <string>

namespace larkspan::screen {

// The fifteen arguments of the list, in their order.
struct DirMenuSpec {
    std::string Pattern;     // in: the search pattern; out: the chosen name, or empty
    int SearchAttribute = 0; // 0 ordinary files; 10h directories too
    int Top = 0;             // first list row
    int Left = 0;            // first interior column; the interior is 14 columns wide
    int Bottom = 0;          // last list row
    int FrameStyle = 0;      // as for WINDOW; written back as WINDOW leaves it
    int FrameAttribute = 0;  // frame and background
    int NormalAttribute = 0; // entries off the bar
    int BarAttribute = 0;    // the highlighted entry
    int TitleColour = -1;    // as for WINDOW
    std::string Title;       // as for WINDOW; empty afterwards
    int OpeningDelay = 0;    // as for WINDOW; 0 afterwards
    int Shadow = 0;          // as for WINDOW; 0 afterwards
    int VideoPage = 0;
    int FastVideo = -1;
};

// At most this many names are listed: the first ones in sorted order, of
// every name the search finds.
inline constexpr int kDirMenuMaxEntries = 1000;

// Shows the sorted names that match Pattern in a framed list, lets the user
// move the bar over them and leaves the chosen name (as found, such as
// SMITH.QOV) in Pattern, or an empty text after Esc. Every cell under the
// window and its shadow is put back before it returns. A directory's name
// carries a "\" behind it.
void DIRWMENU(platform::Console& console, DirMenuSpec& menu);

} // namespace larkspan::screen

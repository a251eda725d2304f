// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

// DIRWMENU: the scrolling list of the files that match a pattern, from which
// the user picks one.

#include "platform/console/console.h"
#include "screen/window.h"

#include <optional>
#include <string>

namespace larkspan::screen {

// What the list is: the files it shows, where it stands and its colours.
struct DirMenuSpec {
    std::string pattern{};   // the search pattern
    int searchAttribute = 0; // 0 ordinary files; 10h directories too
    int top = 0;             // first list row
    int left = 0;            // first interior column; the interior is 14 columns wide
    int bottom = 0;          // last list row
    Frame frame = Frame::Blank;
    int frameAttribute = 0;           // frame and background
    int normalAttribute = 0;          // entries off the bar
    int barAttribute = 0;             // the highlighted entry
    std::optional<int> titleColour{}; // as for WINDOW
    std::string title{};              // as for WINDOW
    Shadow shadow = Shadow::None;
};

// At most this many names are listed: the first ones in sorted order, of
// every name the search finds.
inline constexpr int kDirMenuMaxEntries = 1000;

// Shows the sorted names that match the pattern in a framed list, lets the
// user move the bar over them and returns the chosen name (as found, such as
// SMITH.QOV), or nothing after Esc. Every cell under the window and its
// shadow is put back before it returns. A directory's name carries a "\"
// behind it.
[[nodiscard]] std::optional<std::string> DIRWMENU(platform::Console& console,
                                                  const DirMenuSpec& menu);

} // namespace larkspan::screen

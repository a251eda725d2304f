// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

// The help windows of the data entry form. Their texts live in the help file
// beside the program, read afresh for every request; only the property-life
// question's help is built in.

#include "state/program_state.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace larkspan::entry {

inline constexpr const char* kHelpFileName = "QOVE90.HLP";
inline constexpr int kHelpTopics = 27;
// The markers of topics 2 to 26 are looked for within this many lines; topic
// 27's text follows the 126th line.
inline constexpr int kHelpSearchLines = 126;
// The most of the help file that is read: its topics lie in its first 133
// lines (129 as shipped, of some 60 characters each); the rest of a longer
// file is left unread.
inline constexpr std::size_t kMostHelpBytes = std::size_t{64} * 1024;

struct HelpTopic {
    std::string_view title;
    int lines;  // text lines of the topic in the help file
    int bottom; // last interior row of its window (the first is row 10)
};

// Topic 1 to 27.
const HelpTopic& HelpTopicFor(int topic);

// The text lines of a topic, found in the help file's content as the help
// reader finds them: topic 1 from line 2 and topic 27 from line 127 by their
// places; topics 2 to 26 after the first line within the first 126 that is
// exactly the topic's number, or after line 126 when none is. Lines end with
// CR LF (a lone CR or LF ends one too). A file that ends before the topic's
// lines have been read is the run-time error "input past end" (62).
std::vector<std::string> HelpTopicText(std::string_view content, int topic);

// The help window of a topic over the screen, until a key is pressed; the
// screen is then put back from the Dialog buffer. The file is read up to
// kMostHelpBytes; a topic beyond that is one the file ends before. A help
// file that cannot give the topic (missing: 53; ending too soon: 62; no
// regular file: 64) shows the error window of its run-time error instead,
// and after a key the screen is put back all the same: the form goes on
// with everything typed and its file still chosen.
void ShowFieldHelp(state::ProgramState& state, int topic);

// The property-life question's own help, over the Box buffer.
void ShowPropertyLifeHelp(state::ProgramState& state);

} // namespace larkspan::entry

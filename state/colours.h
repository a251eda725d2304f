// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

// The program's colours: the colour map that turns the 16 slots into
// colours, and the roles the screens draw in, each a pair of slots.

#include <array>

namespace larkspan::state {

// The 16 colour slots. Every colour on the screen is the colour in one slot.
using ColorMapSlots = std::array<int, 16>;

// A pair of colour slots, foreground on background: what the tables write
// as f/b ("1/7" is Slots{1, 7}).
struct Slots {
    int foreground = 0;
    int background = 0;
};

// What each slot holds on a colour display and on a monochrome one, and
// whether Configure System's switch between the two sets it at once (the
// others follow at the next start).
struct SlotColour {
    int colour;
    int monochrome;
    bool switchedAtOnce;
};
inline constexpr std::array<SlotColour, 16> kColorMapTable{{
    {0, 0, true},   // 0 black
    {1, 0, true},   // 1 blue
    {2, 7, true},   // 2 green
    {3, 7, true},   // 3 cyan
    {4, 7, true},   // 4 red
    {5, 7, false},  // 5 magenta
    {6, 7, false},  // 6 brown
    {7, 7, true},   // 7 light grey
    {8, 0, false},  // 8 dark grey
    {9, 15, false}, // 9 light blue
    {10, 15, false},
    {11, 15, false},
    {12, 15, false},
    {13, 15, false},
    {14, 15, true}, // 14 yellow
    {15, 15, true}, // 15 white
}};

// The whole map, as start-up fills it: for a colour display (monochrome 0)
// or a monochrome one.
ColorMapSlots ColorMapFor(int monochrome);

// Configure System's switch: the map with the slots it sets at once set,
// the others as they were.
ColorMapSlots SwitchedColorMap(ColorMapSlots map, bool monochrome);

// The colour roles: what every pair of slots on the screens is for. The
// screens name the role, never the slots.
namespace roles {

// Menus, and the file list drawn like one.
inline constexpr Slots kMenu{0, 3};    // the window, its title and the items
inline constexpr Slots kMenuBar{1, 7}; // the highlight bar

// The grey dialogs.
inline constexpr Slots kDialog{0, 7};          // the window and its plain text
inline constexpr Slots kDialogText{1, 7};      // what it tells or asks: headings, prompts, notices
inline constexpr Slots kDialogKey{15, 7};      // the letters that answer it
inline constexpr Slots kAnswer{15, 1};         // the answer being typed into its field
inline constexpr Slots kFileNamePrompt{1, 15}; // the file selection's "Enter File Name,"

// Errors, warnings, help and the exit.
inline constexpr Slots kErrorBox{15, 4};    // the window, its title, message and caption
inline constexpr Slots kErrorText{14, 4};   // the lines of a box of the form
inline constexpr Slots kWarningBox{4, 7};   // a red-framed grey box: a file that does not
                                            // exist, the SSN hint, the property's life
inline constexpr Slots kHelpBox{15, 2};     // the window, its title and " Any Key Exits Help "
inline constexpr Slots kHelpText{0, 2};     // the lines of a help window
inline constexpr Slots kExitBox{15, 6};     // the exit confirmation
inline constexpr Slots kExitKey{14, 6};     // its "Y"
inline constexpr Slots kAfterExitKey{3, 1}; // in force once its key is read

// The main screen, and data entry's rows around the form.
inline constexpr Slots kTitleBar{7, 1};      // row 1
inline constexpr Slots kTitleBarText{15, 1}; // the program's name and the date on it
inline constexpr Slots kBackdrop{7, 8};      // the grey panel under the menu
inline constexpr Slots kKeyLine{0, 2};       // row 24: "F1 Help", "F2 File"
inline constexpr Slots kFileNameLine{3, 0};  // row 25: the chosen data file
inline constexpr Slots kBottomLine{7, 0};    // labels on black (the version); a cleared screen
inline constexpr Slots kBottomNotice{14, 0}; // words to act on, on black: "Press Any Key to
                                             // Continue", "ESC to Exit"; the farewell line
inline constexpr Slots kInForce{7, 1};       // left in force when a function returns to the menu

// The data entry form.
inline constexpr Slots kFormPanel{7, 3};
inline constexpr Slots kFormLabel{0, 3};
inline constexpr Slots kFormDimmedLabel{11, 3}; // a field that does not apply
inline constexpr Slots kFormValue{1, 3};        // the values; in force over the form
inline constexpr Slots kFormEdit{1, 7};         // the field being edited
inline constexpr Slots kDayCareEdit{7, 1};      // a field of the Day Care Info window
inline constexpr Slots kPercentageBox{15, 7};   // the Home Office Percentage window

// The title, introduction and farewell screens.
inline constexpr Slots kTitlePanel{7, 7};
inline constexpr Slots kTitleWord{4, 7}; // "LARKSPAN" in big letters
inline constexpr Slots kTitleYear{1, 7}; // "1990" in big letters
inline constexpr Slots kTitleMark{0, 7}; // "tm"
inline constexpr Slots kIntro{0, 3};     // the panel and its text
inline constexpr Slots kIntroName{1, 3}; // "L A R K S P A N "
inline constexpr Slots kIntroBright{15, 3};
inline constexpr Slots kFarewell{2, 0};      // "Thank You!" in big letters
inline constexpr Slots kFarewellClear{3, 0}; // the screen it is drawn on

} // namespace roles

} // namespace larkspan::state

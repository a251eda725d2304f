// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "shell/startup.h"

#include "screen/console_output.h"
#include "screen/video.h"

namespace larkspan::shell {

using screen::Frame;
using state::At;
using state::DrawWindow;
using state::ProgramState;
using state::SetSlotColours;
using state::SlotAttribute;
using state::WriteInSlots;
namespace roles = state::roles;

// Draws only: the caller clears the screen beforehand and waits for the key afterwards, as StartUp
// does. The panel goes first because the big words and the mark are placed inside its area.
void ShowTitleScreen(ProgramState& state) {
    DrawWindow(state, {.top = 2,
                       .left = 2,
                       .bottom = 22,
                       .right = 79,
                       .frame = Frame::Blank,
                       .colours = roles::kTitlePanel});
    screen::BigText(state.Video(), "LARKSPAN", "", 5, 9, SlotAttribute(state, roles::kTitleWord));
    screen::BigText(state.Video(), "1990", "", 17, 24, SlotAttribute(state, roles::kTitleYear));
    WriteInSlots(state, "tm", At{17, 60}, roles::kTitleMark);
    // Row 24 lies below the panel, which ends at row 22, so these two texts take the bottom line's
    // roles and not the panel's.
    WriteInSlots(state, "Press Any Key to Continue", At{24, 28}, roles::kBottomNotice);
    WriteInSlots(state, "VR 1990.2B", At{24, 70}, roles::kBottomLine);
}

void ShowIntroductionScreen(ProgramState& state) {
    DrawWindow(state, {.top = 2,
                       .left = 2,
                       .bottom = 24,
                       .right = 79,
                       .frame = Frame::Blank,
                       .colours = roles::kIntro});
    struct Line {
        int row;
        int column;
        state::Slots colours;
        const char* text;
    };
    // Rows 4 to 6 are one running paragraph broken by hand ("simpli-" / "fying"), so a change of
    // wording in one row has to be carried into the next. The spaced name fills columns 30 to 45,
    // which is why the year starts at 47. Row 25 is outside the window, whose last row is 24.
    static constexpr Line kLines[] = {
        {2, 30, roles::kIntroName, "L A R K S P A N "},
        {2, 47, roles::kIntroBright, "1990"},
        {4, 4, roles::kIntro, "LARKSPAN 1990 is a program to help you with your taxes by simpli-"},
        {5, 4, roles::kIntro,
         "fying the method of figuring your tax liability and or deductions. This"},
        {6, 4, roles::kIntro, "program also tells you where to deduct various expenses."},
        {15, 21, roles::kIntroBright, "This version is updated on law changes thru Dec 31, 1990."},
        {16, 4, roles::kIntro, "See the user's manual for information on updates."},
        {25, 29, roles::kIntroBright, "Press Any Key To Begin"},
    };
    for (const Line& line : kLines) {
        WriteInSlots(state, line.text, At{line.row, line.column}, line.colours);
    }
}

void StartUp(ProgramState& state) {
    screen::DisplayMode(state.Video(), 0);
    // Chosen before anything is drawn, since both screens name their colours by role.
    state.colorMap = state::ColorMapFor(state.settings.Monochrome);
    state.versionLabel = "90" + state.settings.VersionSuffix;

    screen::Cls(state.Video());
    ShowTitleScreen(state);
    WaitForAnyKey(state);

    // Set ahead of the clear, so that the clear runs with these colours current and not those the
    // title screen used last.
    SetSlotColours(state, roles::kBottomLine);
    screen::Cls(state.Video());
    ShowIntroductionScreen(state);
    WaitForAnyKey(state);

    SetSlotColours(state, roles::kBottomLine);
    screen::Cls(state.Video());
}

} // namespace larkspan::shell

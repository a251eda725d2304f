// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "shell/exit_confirmation.h"

#include "screen/console_output.h"
#include "screen/video.h"
#include "shell/startup.h"

namespace larkspan::shell {

using screen::Frame;
using screen::Shadow;
using state::At;
using state::Buffer;
using state::DrawWindow;
using state::ProgramState;
using state::SetSlotColours;
using state::SlotAttribute;
using state::WriteInSlots;
namespace roles = state::roles;
// Draws the exit question over the menu and turns one key into the yes or no that Dispatch acts
// on. What is left on the screen hangs on the saved picture: on no it goes back when the function
// returns, on yes it is released first so that the closing picture stays.
bool ConfirmExit(ProgramState& state) {
    state::SavedScreen menu(state, Buffer::Shell);
    DrawWindow(state, {.top = 9,
                       .left = 16,
                       .bottom = 12,
                       .right = 43,
                       .frame = Frame::DoubleTopBottom,
                       .colours = roles::kExitBox,
                       .shadow = Shadow::GreyLowerLeft,
                       .title = " Exit to DOS ",
                       .titleSlot = roles::kExitBox.foreground});
    // Text and cell are named because FirstLetter needs both again below. The text opens with a
    // blank at column 17, so its first letter stands at column 18.
    constexpr std::string_view kQuestion = " If you wish to exit this";
    constexpr At kQuestionAt{9, 17};
    WriteInSlots(state, kQuestion, kQuestionAt, roles::kExitBox);
    WriteInSlots(state, " program, press ", At{10, 17}, roles::kExitBox);
    WriteInSlots(state, "Y", At{10, 33}, roles::kExitKey);
    WriteInSlots(state, ", else", At{10, 34}, roles::kExitBox);
    WriteInSlots(state, " any other key to return", At{11, 17}, roles::kExitBox);
    WriteInSlots(state, " to the program.", At{12, 17}, roles::kExitBox);

    // Declared outside the block, so that the key outlives the reading position.
    platform::Key answer;
    {
        const state::ReadingAt reading(state, state::FirstLetter(kQuestion, kQuestionAt));
        answer = WaitForAnyKey(state);
    }
    SetSlotColours(state, roles::kAfterExitKey);
    if (!state::IsLetter(answer, 'Y')) {
        return false;
    }
    // The farewell takes the whole screen: the menu is not put back.
    menu.Release();
    screen::DisplayMode(state.Video(), 0);
    // Cls is given no colour of its own, so the colours are set before it.
    SetSlotColours(state, roles::kFarewellClear);
    screen::Cls(state.Video());
    screen::BigText(state.Video(), "Thank You!", "", 10, 1, SlotAttribute(state, roles::kFarewell));
    WriteInSlots(state, " for trying Larkspan 1990", At{18, 28}, roles::kBottomNotice);
    return true;
}

} // namespace larkspan::shell

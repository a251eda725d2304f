// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "shell/command_shell.h"

#include "screen/console_output.h"

namespace larkspan::shell {

using state::SetSlotColours;
namespace roles = state::roles;

void RunCommandShell(state::ProgramState& state) {
    // The interpreter runs as a child process: whatever directory the user
    // goes to there, the program's own stays as it was, so nothing has to
    // be changed back afterwards.
    SetSlotColours(state, roles::kBottomLine);
    screen::Cls(state.Video());
    screen::Color(state.Video(), state.Colour(roles::kBottomNotice.foreground),
                  state.Video().background);
    screen::Locate(state.Video(), 2, 1);
    screen::Print(state.Video(), "Operating System Shell.  Enter EXIT to return to program.");
    screen::NewLine(state.Video());
    screen::Color(state.Video(), state.Colour(roles::kBottomLine.foreground),
                  state.Video().background);
    state.console.RunCommandShell();
}

} // namespace larkspan::shell

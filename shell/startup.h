// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

#include "state/program_state.h"

namespace larkspan::shell {

// Everything from the settings on to the main screen: display mode, colour
// map, the program's own values, the title screen and the introduction
// screen, each held until a key is pressed. The settings must be in `state`.
void StartUp(state::ProgramState& state);

void ShowTitleScreen(state::ProgramState& state);
void ShowIntroductionScreen(state::ProgramState& state);

using state::WaitForAnyKey;

} // namespace larkspan::shell

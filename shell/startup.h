#pragma once

#include "core/program_state.h"

namespace larkspan::shell {

// The colour map for a colour display (monochrome 0) or a monochrome one.
core::ColorMapSlots ColorMapFor(int monochrome);

// Everything from the settings on to the main screen: display mode, colour
// map, the program's own values, the title screen and the introduction
// screen, each held until a key is pressed. The settings must be in `state`.
void StartUp(core::ProgramState& state);

void ShowTitleScreen(core::ProgramState& state);
void ShowIntroductionScreen(core::ProgramState& state);

// Waits for any key, which is used up; it is kept in LastKey.
void WaitForAnyKey(core::ProgramState& state);

} // namespace larkspan::shell

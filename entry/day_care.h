// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

// The Day Care Info window: the hours and weeks of care of a daycare provider.

#include "state/program_state.h"

namespace larkspan::entry {

// Shows the window over the Box buffer and edits the hours and the weeks
// until the window is closed.
void DayCareWindow(state::ProgramState& state);

} // namespace larkspan::entry

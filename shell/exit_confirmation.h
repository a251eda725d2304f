// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

#include "state/program_state.h"

namespace larkspan::shell {

// Asks whether to leave the program. On "Y" draws the closing picture and
// returns true; any other key puts the screen back and returns false.
bool ConfirmExit(state::ProgramState& state);

} // namespace larkspan::shell

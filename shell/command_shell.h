// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

#include "state/program_state.h"

namespace larkspan::shell {

// Lets the user work at the system's command prompt until EXIT, then comes
// back. The main menu saves and restores its screen around it.
void RunCommandShell(state::ProgramState& state);

} // namespace larkspan::shell

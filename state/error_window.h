// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

// The window of a run-time error, shared by the one error handler of the
// main menu and by the field help, whose file errors never leave the form.

#include "state/program_state.h"

namespace larkspan::state {

// True for the errors the program plans for, each with a message of its
// own; any other code is unplanned and shows the OOPS window.
bool IsPlannedError(int code);

// The beep and the error's window over the screen. It saves and restores
// no screen, drops no file and waits for no key: its caller does what its
// place in the program needs, then waits for any key, with a screen reader reading from where it
// returns: the start of the message.
[[nodiscard]] At ShowErrorWindow(ProgramState& state, int code);

} // namespace larkspan::state

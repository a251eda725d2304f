// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

#include "state/program_state.h"

#include <optional>

namespace larkspan::reports {

// Print Reports, main menu item 3 (module QOVWS90): the menu of the five
// choices and the print runs it starts, with the Prepare Printer window,
// the readiness check, the page pause and cancelling with Esc. The record
// is read afresh from the chosen data file for every run. Returns with the
// colours set to slot 7 on slot 1; the caller restores its screen.
void PrintReports(state::ProgramState& state);

// Print Input Form, main menu item 1: the blank paper form, with its own
// window, help, page pause and readiness check. Restores the screen the
// main menu saved in the Function buffer when it ends, however it ends.
// Returns the key that closed the message of where the run went, where it
// is meant for the main menu (any key but Esc, Enter and the space bar).
std::optional<platform::Key> PrintInputForm(state::ProgramState& state);

} // namespace larkspan::reports

// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

#include "state/program_state.h"

#include <functional>
#include <optional>

namespace larkspan::shell {

// The functions the main menu starts. Each runs as a modal dialog on the
// program state and returns to the menu; one left empty does nothing, but
// for "2", which then starts the data entry form.
struct MenuFunctions {
    // "1"; the key that closed its last message, for the menu to act on
    std::function<std::optional<platform::Key>(state::ProgramState&)> printInputForm;
    std::function<void(state::ProgramState&)> dataEntry;       // "2", after the file check
    std::function<void(state::ProgramState&)> printReports;    // "3", after the file check
    std::function<void(state::ProgramState&)> configureSystem; // "4"
    std::function<void(state::ProgramState&)> selectFile;      // F2, and the file check
};

// The functions of the program itself, as the main menu starts them: the
// blank input form, data entry, Print Reports, Configure System and the
// file selection.
MenuFunctions ProgramFunctions();

// Draws the whole main screen (without the highlight).
void DrawMainScreen(state::ProgramState& state);

// Row 25, columns 1 to 12: the chosen data file's name, or blanks.
void DrawFileNameLine(state::ProgramState& state);

// The one loop of the program: draws the main screen, moves the highlight,
// dispatches the choices and reports every run-time error they raise.
// Returns when the user has confirmed the exit, with the closing picture on
// the page.
void RunMainMenu(state::ProgramState& state, const MenuFunctions& functions);

// The main menu's help window.
void ShowMainMenuHelp(state::ProgramState& state);

} // namespace larkspan::shell

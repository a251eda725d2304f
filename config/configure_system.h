// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

// QOVCFG90: the Configure System menu, where the user changes the five user
// settings. Each change is made at once in memory and in the settings file.

#include "state/program_state.h"

#include <string>

namespace larkspan::config {

// Item 4 of the main menu: the menu window, its help and the five dialogs,
// until Esc. The settings file in the current directory is rewritten after
// each setting that really changed; a failed rewrite is a RunTimeError, and
// the changed value stays in memory. After a switch between colour and
// monochrome the colour-change flag is set, for the main menu to redraw.
void ConfigureSystem(state::ProgramState& state);

// The same, with the settings file at `settingsPath`.
void ConfigureSystem(state::ProgramState& state, const std::string& settingsPath);

// What the File Path dialog's field shows for a stored path: the path itself
// when it fits the field. A longer one is shown without its closing "\"
// (acceptance puts it back), and cut to the field when even that is too long.
std::string ShownDataPath(const std::string& dataPath);

// The DataPath an accepted File Path answer gives: without leading and
// trailing blanks, and with a closing "\" when it is longer than one
// character and has none.
std::string AcceptedDataPath(const std::string& answer);

} // namespace larkspan::config

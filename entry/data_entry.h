// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

// QOVE90: the data entry form, on which the user types the taxpayer's facts.

#include "state/program_state.h"

namespace larkspan::entry {

// Reads the record of the chosen data file, shows it on the form, lets the
// user edit its fields in their cycle until Esc, and saves it when the user
// answers "Y" at the save prompt ("N" leaves the file as it was). Every file
// failure (the data file, the help file) is a RunTimeError that leaves the
// form without saving.
void DataEntry(state::ProgramState& state);

} // namespace larkspan::entry

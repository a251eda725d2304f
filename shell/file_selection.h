// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

#include "state/program_state.h"

#include <string>

namespace larkspan::shell {

// Asks for the taxpayer's data file: a typed name, or one picked from the
// list of data files, and offers to create a file that does not exist.
// Leaves the choice in currentFileName (empty when the user declined to
// create the file; as it was after Esc) and redraws the file name line.
void SelectFile(state::ProgramState& state);

// The name the program keeps for an answer: without blanks around it, cut at
// the first "." among its first 12 characters, in upper case.
std::string AcceptedFileName(std::string answer);

} // namespace larkspan::shell

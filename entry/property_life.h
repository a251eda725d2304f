// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

// The question after the straight-line answer: which recovery period was
// chosen for a home placed in service from 1981 to 1986.

#include "state/program_state.h"

namespace larkspan::entry {

// Asks for the life period when straight-line depreciation is chosen for a
// home of a property class, and keeps asking until an accepted period is
// given (or Esc over a non-zero answer leaves the stored one). Returns the
// key that ended the last answer, or `fieldExitKey` when nothing was asked.
platform::Key PropertyLifeQuestion(state::ProgramState& state, platform::Key fieldExitKey);

} // namespace larkspan::entry

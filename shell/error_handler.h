// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

#include "state/program_state.h"

namespace larkspan::shell {

// The one error handler: shows the message of a run-time error, waits for a
// key and puts back the screen it covered; the caller then draws the main
// screen anew. After a bad file name or an unplanned error no data file is
// chosen any more.
void ReportRunTimeError(state::ProgramState& state, int code);

} // namespace larkspan::shell

// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "shell/error_handler.h"

#include "platform/errors/runtime_error.h"
#include "state/colours.h"
#include "state/error_window.h"

namespace larkspan::shell {

using state::Buffer;
using state::ProgramState;

// Shows one run-time error over whatever is on the screen and holds it there until a key comes.
void ReportRunTimeError(ProgramState& state, int code) {
    const state::SavedScreen saved(state, Buffer::Function);
    const state::ReadingAt reading(state, state::ShowErrorWindow(state, code));
    // With the name cleared, FileCheck asks for a file again before Data Entry or Print Reports.
    if (code == platform::errors::BadFileName || !state::IsPlannedError(code)) {
        state.currentFileName.clear();
    }
    WaitForAnyKey(state);
    SetSlotColours(state, state::roles::kInForce);
}

} // namespace larkspan::shell

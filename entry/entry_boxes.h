// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

// The boxes by which the data entry form refuses an entry, and its two other
// small windows: the social security number hint and the save prompt.

#include "entry/entry_rules.h"
#include "state/program_state.h"

namespace larkspan::entry {

// Beeps, shows the refusal's box over `buffer` until a key is pressed, and
// puts the screen back. The form's boxes use the Box buffer; inside the Day
// Care Info window, which holds the form's picture there, the Dialog buffer.
void ShowRefusal(state::ProgramState& state, Refusal refusal,
                 state::Buffer buffer = state::Buffer::Box);

// Beeps and shows the conflict's box over the Dialog buffer until a key is pressed.
void ShowRentConflict(state::ProgramState& state, int conflict);

// The hint over the social security number field, drawn over the Box
// buffer; it stays until the returned guard puts the form back, once the
// number has been taken.
[[nodiscard]] state::SavedScreen ShowSsnHint(state::ProgramState& state);

// What the user answered at the save prompt.
enum class SaveAnswer { Return, Save, Discard };

// Beeps and asks "Save this Input?" over the Box buffer until R, Y or N (either
// case) is pressed; every other key beeps. The screen is put back for
// Return only: the other answers leave the form.
SaveAnswer AskToSave(state::ProgramState& state);

} // namespace larkspan::entry

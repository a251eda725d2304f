// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

// What every edit of the data entry form shares: the call of the field
// editor with the form's end keys, and the first text of a numeric field.

#include "screen/field_editor.h"
#include "state/program_state.h"

#include <optional>
#include <string>

namespace larkspan::entry {

// Edits text in the field of `width` cells at `at`, in the colour slots
// given; the navigation and function keys end the edit as Enter and Esc do.
[[nodiscard]] screen::Edited EditInForm(state::ProgramState& state, state::At at, int width,
                                        state::Slots colours, std::string text);

// The first text of a numeric field `width` cells wide: the number with its
// leading blank (" 12", " 999.5"); without the blank when only the blank is
// too much ("10000", "999.5" in five cells). A value that does not fit even
// so (only a damaged file holds one) has no text: the field starts empty,
// and an empty text then keeps the stored value.
std::optional<std::string> NumberForField(double value, int width);

} // namespace larkspan::entry

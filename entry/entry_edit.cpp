// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "entry/entry_edit.h"

#include "core/number_format.h"
#include "screen/field_editor.h"

namespace larkspan::entry {

int EditInForm(state::ProgramState& state, state::At at, int width, state::Slots colours,
               std::string& text) {
    state.EditExitKey = state::kEntryExitKeys;
    screen::EditField(state.console, at.row, at.column, width, state.Colour(colours.foreground),
                      state.Colour(colours.background), state.EditExitKey, text);
    return state.EditExitKey;
}

std::optional<std::string> NumberForField(double value, int width) {
    std::string text = core::NumberText(value);
    if (static_cast<int>(text.size()) > width && text.front() == ' ') {
        text.erase(0, 1);
    }
    if (static_cast<int>(text.size()) > width) {
        return std::nullopt;
    }
    return text;
}

} // namespace larkspan::entry

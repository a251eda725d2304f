// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "entry/entry_edit.h"

#include "core/number_format.h"
#include "screen/field_editor.h"

#include <utility>

namespace larkspan::entry {

screen::Edited EditInForm(state::ProgramState& state, state::At at, int width, state::Slots colours,
                          std::string text) {
    return screen::EditField(state.console, {.row = at.row, .column = at.column, .width = width},
                             state.Colour(colours.foreground), state.Colour(colours.background),
                             std::move(text), screen::EndKeys::AlsoMoves);
}

std::optional<std::string> NumberForField(double value, int width) {
    std::string text = core::NumberText(value);
    // Only a blank is given up, never a digit or a sign. In five cells " 10000" is one too long
    // and becomes "10000".
    if (static_cast<int>(text.size()) > width && text.front() == ' ') {
        text.erase(0, 1);
    }
    // Still too long without the blank: " 100000" leaves six characters for five cells. No text is
    // given rather than a cut one, which would read as another number.
    if (static_cast<int>(text.size()) > width) {
        return std::nullopt;
    }
    return text;
}

} // namespace larkspan::entry

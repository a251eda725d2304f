// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "entry/property_life.h"

#include "core/numeric_value.h"
#include "entry/entry_edit.h"
#include "entry/entry_rules.h"
#include "entry/field_help.h"

#include <cmath>
#include <string>

namespace larkspan::entry {

namespace {

using state::At;
using state::Buffer;
using state::ProgramState;
namespace roles = state::roles;

namespace keys = platform::keys;

// The life period's first text: the number without blanks, "0" for none.
std::string PeriodText(int period) {
    return std::to_string(period);
}

void DrawQuestion(ProgramState& state, int propertyClass) {
    DrawWindow(state, {.top = 10,
                       .left = 15,
                       .bottom = 11,
                       .right = 72,
                       .frame = screen::Frame::Single,
                       .colours = roles::kWarningBox,
                       .shadow = screen::Shadow::GreyLowerLeft});
    const std::string years = std::to_string(propertyClass);
    WriteInSlots(state, "Your property is classified as " + years + " yr real property", At{10, 20},
                 roles::kDialogText);
    // With a two-digit class the text is 52 characters, filling columns 16 to 67. The answer's two
    // cells at 70 and 71 then stay clear of it and within the window's right bound of 72.
    WriteInSlots(state, "Which life period did you choose: " + years + ", 35, or 45 yrs?",
                 At{11, 16}, roles::kDialogText);
}

} // namespace

platform::Key PropertyLifeQuestion(ProgramState& state, platform::Key fieldExitKey) {
    // Both early returns leave LifePeriod as it was; a date without a property class has no life
    // to ask for.
    if (state.record.StraightLine != 1) {
        return fieldExitKey;
    }
    const std::optional<int> propertyClass = PropertyClass(state.record.InServiceDate);
    if (!propertyClass) {
        return fieldExitKey;
    }
    const state::SavedScreen saved(state, Buffer::Dialog);
    DrawQuestion(state, *propertyClass);
    // A reference into the record: what the loop assigns is stored at once and is also the first
    // text of the next edit.
    std::int16_t& period = state.record.LifePeriod;
    platform::Key exitKey;
    for (;;) {
        const screen::Edited edited =
            EditInForm(state, At{11, 70}, 2, roles::kAnswer, PeriodText(period));
        exitKey = edited.key;
        const double answer = core::NumericValue(edited.text);
        // The typed number is dropped here: with 35 stored, typing 45 and pressing Esc keeps 35.
        // Esc over 0 falls through to the beep below.
        if (exitKey == keys::Char(keys::Esc) && answer != 0) {
            break; // the stored period stays
        }
        // Tested before the zero check, so help opens over any answer; the edit then restarts from
        // the stored period.
        if (exitKey == keys::Ext(keys::F1)) {
            ShowPropertyLifeHelp(state);
            continue;
        }
        if (answer == 0) {
            state.console.Beep();
            continue;
        }
        // A fraction is cut off, so 35.7 counts as 35. The range is tested before the cast, since
        // converting a double that an int cannot hold is undefined.
        const double whole = std::floor(answer);
        if (whole >= 0 && whole <= kMostLifePeriod &&
            AcceptedLifePeriod(*propertyClass, static_cast<int>(whole))) {
            period = static_cast<std::int16_t>(whole);
            break;
        }
        state.console.Beep();
        // A refused answer also clears the stored period, so the next edit starts from "0".
        period = 0;
    }
    SetSlotColours(state, roles::kFormValue);
    return exitKey;
}

} // namespace larkspan::entry

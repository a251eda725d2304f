// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "entry/day_care.h"

#include "core/number_format.h"
#include "core/numeric_value.h"
#include "core/single.h"
#include "entry/entry_boxes.h"
#include "entry/entry_edit.h"
#include "entry/entry_rules.h"
#include "entry/field_help.h"

#include <string>

namespace larkspan::entry {

namespace {

using state::At;
using state::Buffer;
using state::ProgramState;
namespace roles = state::roles;

namespace keys = platform::keys;

constexpr int kWidth = kCareWidth;

// One of the two fields of the window.
struct DayCareField {
    float record::TaxRecord::*member;
    At at;          // the field
    int blankFrom;  // the first cell cleared after the edit
    int blankCells; // cleared after the edit
    int helpTopic;
};

// The hours stand one cell left of their field when the window is first
// drawn, so that cell is cleared with the four behind it.
constexpr DayCareField kHours{&record::TaxRecord::HoursPerWeek, At{8, 62}, 61, 5, 24};
constexpr DayCareField kWeeks{&record::TaxRecord::WeeksPerYear, At{9, 62}, 62, 5, 25};

// Edits one field until it is left by a key other than F1, and returns that
// key. A value outside its limits is refused as an amount is: the Input
// Error box (over the Dialog buffer: the Box buffer holds the form under
// the window), the field blanked, its value 0, and the field edited again.
platform::Key EditDayCareField(ProgramState& state, const DayCareField& field) {
    for (;;) {
        float& value = state.record.*field.member;
        const std::optional<std::string> offered = NumberForField(value, kWidth);
        const screen::Edited edited =
            EditInForm(state, field.at, kWidth, roles::kDayCareEdit, offered.value_or(""));
        if (offered || !edited.text.empty()) {
            value = core::ToSingle(core::NumericValue(edited.text));
        }
        if (CareOutsideLimits(field.member, value)) {
            ShowRefusal(state, Refusal::InputError, Buffer::Dialog);
            WriteInSlots(state, std::string(static_cast<std::size_t>(kWidth), ' '), field.at,
                         roles::kDialog);
            value = 0;
            continue;
        }
        WriteInSlots(state, std::string(static_cast<std::size_t>(field.blankCells), ' '),
                     At{field.at.row, field.blankFrom}, roles::kDialog);
        WriteInSlots(state, core::NumberFormat("###", value), field.at, roles::kDialog);
        if (edited.key != keys::Ext(keys::F1)) {
            return edited.key;
        }
        ShowFieldHelp(state, field.helpTopic);
    }
}

} // namespace

void DayCareWindow(ProgramState& state) {
    const state::SavedScreen saved(state, Buffer::Box);
    DrawWindow(state, {.top = 8,
                       .left = 10,
                       .bottom = 9,
                       .right = 68,
                       .frame = screen::Frame::Single,
                       .colours = roles::kDialog,
                       .shadow = screen::Shadow::GreyLowerLeft,
                       .title = " Day Care Info ",
                       .titleSlot = roles::kDialogKey.foreground});
    WriteInSlots(state,
                 "Average hours per week you cared for others: " +
                     core::NumberFormat("###", state.record.HoursPerWeek),
                 At{8, 16}, roles::kDialog);
    WriteInSlots(state,
                 "Number of weeks during year you cared for others:  " +
                     core::NumberFormat("##", state.record.WeeksPerYear),
                 At{9, 11}, roles::kDialog);
    const DayCareField* field = &kHours;
    for (;;) {
        const platform::Key exitKey = EditDayCareField(state, *field);
        if (exitKey == keys::Char(keys::Esc)) {
            break;
        }
        if (field == &kHours) {
            field = &kWeeks; // Up as well: the hours are the first field
        } else if (exitKey == keys::Ext(keys::Up)) {
            field = &kHours;
        } else {
            break;
        }
    }
}

} // namespace larkspan::entry

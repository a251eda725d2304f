// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "entry/data_entry.h"

#include "core/number_format.h"
#include "core/numeric_value.h"
#include "core/single.h"
#include "core/text.h"
#include "entry/day_care.h"
#include "entry/entry_boxes.h"
#include "entry/entry_edit.h"
#include "entry/entry_rules.h"
#include "entry/field_help.h"
#include "entry/form_fields.h"
#include "entry/percentage.h"
#include "entry/property_life.h"
#include "state/taxpayer_file.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace larkspan::entry {

namespace {

using record::TaxRecord;
using state::At;
using state::ProgramState;
using state::Slots;
namespace roles = state::roles;

namespace keys = platform::keys;

constexpr int kDepreciationBlanks = 10;
constexpr int kHomeAreaFirstColumn = 19; // one cell right of where it stands after an edit

struct Label {
    int row;
    int column;
    std::string_view text;
    Slots colours = roles::kFormLabel;
};

// clang-format off
constexpr Label kLabels[] = {
    {3,  2, "First Name:"},
    {3, 29, "MI:"},
    {3, 35, "Last:"},
    {3, 61, "SSN:"},
    {4,  2, "Footage of Home:"},
    {4, 26, "Footage of Office:"},
    {4, 52, "Daycare Provider? (Y/N):"},
    {6,  2, "Take depreciation deduction on home (Y/N):"},
    {7, 23, "Home In-Service Date:"},
    {8, 12, "Straightline Depreciation (Y/N):"},
    {9,  8, "(excluding land) Cost/Basis of Home:"},
    {10, 21, "Mortgage Interest Paid:"},
    {11, 26, "Property Tax Paid:"},
    {12, 15, "(if you rent your home) Rent:"},
    {13, 23, "House Insurance Paid:"},
    {14, 25, "Gas Utilities Paid:"},
    {15, 20, "Electric Utilities Paid:"},
    {16, 22, "Other Utilitites Paid:"},
    {17, 17, "Indirect Maintenance Costs:"},
    {18, 26, "Business Expenses:"},
    {19, 22, "Business Gross Profit:"},
    {20, 18, "(on home) Casualty Losses:"},
    {21,  3, "Indirect Expense Carry Forward from 1989:"},
    {22,  7, "Depreciation Carry Forward from 1989:"},
    {23,  6, "Schedule"},
    {23, 15, "C", roles::kFormValue},
    {23, 17, ", or Form"},
    {23, 27, "2", roles::kFormValue},
    {23, 28, "106 filer (C/2):"},
};
// clang-format on

// The labels of the in-service date, the straight-line question and the
// cost/basis are dimmed while no depreciation is taken.
bool IsDepreciationLabel(const Label& label) {
    return label.row >= Field(kFirstDepreciationField).row &&
           label.row <= Field(kLastDepreciationField).row;
}

void WriteLabel(ProgramState& state, const Label& label) {
    const bool dimmed = IsDepreciationLabel(label) && state.record.NoDepreciation != 0;
    WriteInSlots(state, label.text, At{label.row, label.column},
                 dimmed ? roles::kFormDimmedLabel : label.colours);
}

void Blank(ProgramState& state, At at, int cells) {
    if (cells > 0) {
        WriteInSlots(state, std::string(static_cast<std::size_t>(cells), ' '), at,
                     roles::kFormValue);
    }
}

// Pieces of a text as the old string functions cut them: never past its end.
std::string Mid(const std::string& text, std::size_t from, std::size_t count) {
    return from - 1 < text.size() ? text.substr(from - 1, count) : std::string();
}

std::string YesNo(bool yes) {
    return yes ? "Y" : "N";
}

enum class Drawing { First, AfterEdit };

// A field's value as the form shows it; nothing for a value not shown.
std::optional<std::string> ValueText(const TaxRecord& r, const FormField& f, Drawing drawing) {
    switch (f.kind) {
    case FieldKind::Name:
    case FieldKind::Initial:
        return TextOf(r, f);
    case FieldKind::Ssn:
        if (TextOf(r, f).empty()) {
            return std::nullopt;
        }
        return core::SsnText(TextOf(r, f));
    case FieldKind::HomeArea:
    case FieldKind::OfficeArea:
        return core::NumberFormat("#####,", AmountOf(r, f));
    case FieldKind::Daycare:
        return YesNo(ChoiceOf(r, f) != 0);
    case FieldKind::TakeDepreciation:
        return YesNo(ChoiceOf(r, f) == 0);
    case FieldKind::InServiceDate:
        // Edited to nothing, the date shows as its two strokes.
        if (TextOf(r, f).empty() && drawing == Drawing::First) {
            return std::nullopt;
        }
        return Mid(TextOf(r, f), 1, 2) + "/" + Mid(TextOf(r, f), 3, 2) + "/" +
               Mid(TextOf(r, f), 5, 2);
    case FieldKind::StraightLine:
        return YesNo(ChoiceOf(r, f) != 0);
    case FieldKind::Amount:
        return core::NumberFormat("######,.##", AmountOf(r, f));
    case FieldKind::FormType:
        return ChoiceOf(r, f) == 0 ? "C" : "2";
    }
    return std::nullopt;
}

void WriteValue(ProgramState& state, const FormField& f, Drawing drawing) {
    const std::optional<std::string> text = ValueText(state.record, f, drawing);
    if (!text) {
        return;
    }
    const int column = drawing == Drawing::First && f.kind == FieldKind::HomeArea
                           ? kHomeAreaFirstColumn
                           : f.column;
    WriteInSlots(state, *text, At{f.row, column}, roles::kFormValue);
}

bool IsDepreciationField(const FormField& f) {
    return f.number >= kFirstDepreciationField && f.number <= kLastDepreciationField;
}

// The labels and values of fields 9 to 11, as the depreciation answer has them.
void DrawDepreciationPart(ProgramState& state) {
    for (const Label& label : kLabels) {
        if (IsDepreciationLabel(label)) {
            WriteLabel(state, label);
        }
    }
    for (int number = kFirstDepreciationField; number <= kLastDepreciationField; ++number) {
        const FormField& f = Field(number);
        if (state.record.NoDepreciation == 0) {
            WriteValue(state, f, Drawing::First);
        } else {
            Blank(state, At{f.row, f.column}, kDepreciationBlanks);
        }
    }
}

// --- Taking a field's text into the record ---

using core::IsYes;

// The open form: the record's fields are edited in place.
struct Form {
    ProgramState& state;
    Slots editColours = roles::kFormEdit;
};

// Footage of home or office: a text above its limit is refused with the
// area box; an empty text keeps the stored value; a value below 1 asks for
// one. A home left smaller than its office is refused with the office's
// box and goes back to what it was. True when the value passes.
bool TakeArea(ProgramState& state, const FormField& f, const std::string& text) {
    const double value = core::FigureValue(text);
    if (const std::optional<Refusal> tooLarge = TypedAreaRefusal(f, state.record, value)) {
        ShowRefusal(state, *tooLarge);
        return false;
    }
    float& stored = AmountOf(state.record, f);
    const float before = stored;
    if (!text.empty()) {
        stored = core::ToSingle(value);
    }
    if (MustEnterArea(stored)) {
        ShowRefusal(state, Refusal::MustEnter);
        return false;
    }
    if (f.kind == FieldKind::HomeArea && HomeBelowOffice(state.record)) {
        stored = before;
        ShowRefusal(state, Refusal::OfficeAreaTooLarge);
        return false;
    }
    return true;
}

// An amount: stored at once; outside its limits it is refused and reset to 0.
bool TakeAmount(ProgramState& state, const FormField& f, const std::string& text, bool keepStored) {
    float& stored = AmountOf(state.record, f);
    if (!keepStored) {
        stored = core::ToSingle(core::FigureValue(text));
    }
    if (AmountOutsideLimits(f, stored)) {
        ShowRefusal(state, Refusal::InputError);
        Blank(state, At{f.row, f.column}, f.blankAfter);
        stored = 0;
        return false;
    }
    return true;
}

// A text kept unless it was emptied while the record holds one.
void TakeText(std::string& stored, const std::string& text) {
    if (!text.empty() || stored.empty()) {
        stored = text;
    }
}

// Tests the field's rent conflict; a conflict shows its box and applies its
// reset. True when there is none.
bool PassesRent(ProgramState& state, const FormField& f, bool answersYes = false) {
    if (f.rentConflict == 0 || !RentConflicts(state.record, f.rentConflict, answersYes)) {
        return true;
    }
    ShowRentConflict(state, f.rentConflict);
    ResetRentConflict(state.record, f.rentConflict);
    return false;
}

// Takes the edited text into the record with the field's checks. False when
// the value is refused: the field is then edited again.
bool Take(Form& form, const FormField& f, const std::string& text, bool keepStored) {
    TaxRecord& r = form.state.record;
    switch (f.kind) {
    case FieldKind::Name:
        TakeText(TextOf(r, f), NameAsTaken(text));
        return true;
    case FieldKind::Initial:
        TakeText(TextOf(r, f), InitialAsTaken(text));
        return true;
    case FieldKind::Ssn:
        TakeText(TextOf(r, f), text);
        return true;
    case FieldKind::HomeArea:
    case FieldKind::OfficeArea:
        return TakeArea(form.state, f, text);
    case FieldKind::Daycare:
        ChoiceOf(r, f) = IsYes(text) ? 1 : 0;
        return true;
    case FieldKind::TakeDepreciation:
        // Tested before the answer is taken: a rented home takes none.
        if (!PassesRent(form.state, f, IsYes(text))) {
            return false;
        }
        ChoiceOf(r, f) = IsYes(text) ? 0 : 1;
        return true;
    case FieldKind::InServiceDate:
        TextOf(r, f) = text; // as typed, empty too: the date's form is not checked
        return PassesRent(form.state, f);
    case FieldKind::StraightLine:
        if (core::AnswerIs(text, 'N')) {
            ChoiceOf(r, f) = 0;
            r.LifePeriod = 0; // no period is asked without straight line
        } else {
            ChoiceOf(r, f) = 1;
        }
        return PassesRent(form.state, f);
    case FieldKind::Amount:
        return TakeAmount(form.state, f, text, keepStored) && PassesRent(form.state, f);
    case FieldKind::FormType:
        ChoiceOf(r, f) = core::AnswerIs(text, 'C') ? 0 : -1;
        return true;
    }
    return true;
}

// The field's first text in the editor; nothing for a stored number too
// long for its field (the field then starts empty).
std::optional<std::string> FirstText(const TaxRecord& r, const FormField& f) {
    auto number = [&f](double value) { return NumberForField(value, f.width); };
    switch (f.kind) {
    case FieldKind::Name:
    case FieldKind::Initial:
    case FieldKind::Ssn:
    case FieldKind::InServiceDate:
        return TextOf(r, f);
    case FieldKind::HomeArea:
    case FieldKind::OfficeArea:
        return number(AmountOf(r, f));
    case FieldKind::Amount: {
        const float value = AmountOf(r, f);
        return value == 0 ? std::optional<std::string>("0") : number(value);
    }
    case FieldKind::Daycare:
        return YesNo(ChoiceOf(r, f) == 1);
    case FieldKind::TakeDepreciation:
        return YesNo(ChoiceOf(r, f) == 0);
    case FieldKind::StraightLine:
        return YesNo(ChoiceOf(r, f) != 0);
    case FieldKind::FormType:
        return ChoiceOf(r, f) == 0 ? "C" : "2";
    }
    return std::string();
}

// The field's text through the editor and into the record; the key that
// ended the edit, or nothing when the value was refused. The social
// security number is edited under its hint.
std::optional<platform::Key> EditAndTake(Form& form, const FormField& f) {
    ProgramState& state = form.state;
    const std::optional<std::string> offered = FirstText(state.record, f);
    const std::optional<state::SavedScreen> hint =
        f.kind == FieldKind::Ssn ? std::optional(ShowSsnHint(state)) : std::nullopt;
    const screen::Edited edited =
        EditInForm(state, At{f.row, f.column}, f.width, form.editColours, offered.value_or(""));
    SetSlotColours(state, roles::kFormValue);
    if (!Take(form, f, edited.text, !offered && edited.text.empty())) {
        return std::nullopt;
    }
    return edited.key;
}

// One edit of a field: its cells cleared, the editor, the text taken and
// the value written again. Returns the exit key, or nothing when the value
// was refused.
std::optional<platform::Key> EditOnce(Form& form, const FormField& f) {
    ProgramState& state = form.state;
    Blank(state, At{f.row, f.column}, f.blankBefore);
    const std::optional<platform::Key> exitKey = EditAndTake(form, f);
    if (exitKey) {
        Blank(state, At{f.row, f.column}, f.blankAfter);
        WriteValue(state, f, Drawing::AfterEdit);
    }
    return exitKey;
}

// What an accepted value changes elsewhere on the form, whatever key left it.
void AfterTaken(Form& form, const FormField& f) {
    ProgramState& state = form.state;
    switch (f.kind) {
    case FieldKind::HomeArea:
    case FieldKind::OfficeArea:
        ShowPercentage(state);
        break;
    case FieldKind::Daycare:
        // Hours of care count only for a daycare provider: a "no" clears
        // them, so they can never be left behind to change the percentage.
        if (!KeepsHoursOfCare(state.record)) {
            state.record.WeeksPerYear = 0;
            state.record.HoursPerWeek = 0;
            ShowPercentage(state);
        }
        break;
    case FieldKind::TakeDepreciation:
        DrawDepreciationPart(state);
        break;
    default:
        break;
    }
}

// The field after `f` when it is left forwards by `exitKey`.
int NextField(Form& form, const FormField& f, platform::Key exitKey) {
    ProgramState& state = form.state;
    switch (f.kind) {
    case FieldKind::Daycare:
        if (state.record.DaycareProvider != 0) {
            DayCareWindow(state);
            // The form's edits are in the window's colours (0/7) from now on.
            form.editColours = roles::kDialog;
            ShowPercentage(state);
        }
        break;
    case FieldKind::TakeDepreciation:
        return state.record.NoDepreciation != 0 ? kLastDepreciationField + 1
                                                : kFirstDepreciationField;
    case FieldKind::StraightLine:
        // A straight-line answer brings the form's own edit colours back.
        if (state.record.StraightLine == 1) {
            form.editColours = roles::kFormEdit;
        }
        return PropertyLifeQuestion(state, exitKey) == keys::Ext(keys::Up) ? f.number - 1
                                                                           : f.number + 1;
    default:
        break;
    }
    return f.number == kFieldCount ? 1 : f.number + 1;
}

int FieldAbove(const ProgramState& state, const FormField& f) {
    if (f.upWithoutDepreciation != 0 && state.record.NoDepreciation != 0) {
        return f.upWithoutDepreciation;
    }
    return f.up;
}

// The cycle of fields until the user leaves the form at the save prompt.
void RunFields(Form& form) {
    ProgramState& state = form.state;
    int number = 1;
    for (;;) {
        const FormField& f = Field(number);
        const std::optional<platform::Key> exitKey = EditOnce(form, f);
        if (!exitKey) {
            continue; // refused: the same field again
        }
        AfterTaken(form, f);
        if (*exitKey == keys::Char(keys::Esc)) {
            switch (AskToSave(state)) {
            case SaveAnswer::Save:
                state::SaveTaxpayer(state);
                return;
            case SaveAnswer::Discard:
                return;
            case SaveAnswer::Return:
                number = 1;
                break;
            }
        } else if (*exitKey == keys::Ext(keys::Up)) {
            number = FieldAbove(state, f);
        } else if (*exitKey == keys::Ext(keys::F1)) {
            ShowFieldHelp(state, f.helpTopic);
        } else {
            number = NextField(form, f, *exitKey);
        }
    }
}

// The form's panel, bars and title, before the record is read.
void DrawEmptyForm(ProgramState& state) {
    DrawWindow(state, {.top = 3,
                       .left = 2,
                       .bottom = 22,
                       .right = 79,
                       .frame = screen::Frame::Blank,
                       .colours = roles::kFormPanel});
    WriteInSlots(state, std::string(80, ' '), At{1, 1}, roles::kTitleBarText);
    WriteInSlots(state, std::string(80, ' '), At{24, 1}, roles::kKeyLine);
    WriteInSlots(state, std::string(80, ' '), At{25, 1}, roles::kFileNameLine);
    WriteInSlots(state, "Data Entry", At{1, 35}, roles::kTitleBarText);
}

// The labels and values of the state's record on the empty form.
void DrawRecordOnForm(ProgramState& state) {
    for (const Label& label : kLabels) {
        WriteLabel(state, label);
    }
    WriteInSlots(state, std::string(80, '\xC4'), At{5, 1}, roles::kFormLabel);
    for (const FormField& f : kFormFields) {
        if (!IsDepreciationField(f) || state.record.NoDepreciation == 0) {
            WriteValue(state, f, Drawing::First);
        }
    }
    DrawPercentageBox(state);
    WriteInSlots(state, "F1 Help\xB3", At{24, 1}, roles::kKeyLine);
    WriteInSlots(state, state.currentFileName + ".QOV", At{25, 1}, roles::kFileNameLine);
    WriteInSlots(state, "ESC to Exit", At{25, 35}, roles::kBottomNotice);
    WriteInSlots(state, "Larkspan 1990", At{25, 61}, roles::kBottomLine);
}

} // namespace

void DataEntry(ProgramState& state) {
    // One editor per taxpayer: the file is held before the form loads it.
    const state::EditingTaxpayer editing(state);
    // The empty form is drawn before the record is read, so that a data file
    // that cannot be read is reported over it.
    DrawEmptyForm(state);
    state::LoadTaxpayer(state);
    DrawRecordOnForm(state);
    Form form{state};
    RunFields(form);
}

} // namespace larkspan::entry

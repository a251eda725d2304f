#pragma once

// The boxes by which the data entry form refuses an entry, and its two other
// small windows: the social security number hint and the save prompt.

#include "record/tax_record.h"
#include "state/program_state.h"

namespace larkspan::entry {

// The refusals of the area and amount fields; each is shown over buffer 3.
enum class Refusal {
    HomeAreaTooLarge,   // area box 1
    OfficeAreaTooLarge, // area box 2
    MustEnter,
    InputError,
};

// Beeps, shows the box until a key is pressed, and puts the screen back.
void ShowRefusal(state::ProgramState& state, Refusal refusal);

// Rent conflicts 1 to 7, numbered by the fields 8 to 14 where they are tested.
inline constexpr int kRentConflicts = 7;

// True when the record shows a home owner's figure that conflicts with the
// rent entered. Conflict 1 is about the answer to the depreciation question,
// which is not yet taken when it is tested: `answersYes` gives it.
bool RentConflicts(const record::TaxRecord& record, int conflict, bool answersYes = false);

// Applies the conflict's reset: the owner's figure (or, for conflict 7, the
// rent) goes back to nothing.
void ResetRentConflict(record::TaxRecord& record, int conflict);

// Beeps and shows the conflict's box over buffer 2 until a key is pressed.
void ShowRentConflict(state::ProgramState& state, int conflict);

// The hint over the social security number field, drawn over buffer 3; the
// form restores buffer 3 once the number has been taken.
void ShowSsnHint(state::ProgramState& state);

// What the user answered at the save prompt.
enum class SaveAnswer { Return, Save, Discard };

// Beeps and asks "Save this Input?" over buffer 3 until R, Y or N (either
// case) is pressed; every other key beeps. The screen is put back for
// Return only: the other answers leave the form.
SaveAnswer AskToSave(state::ProgramState& state);

} // namespace larkspan::entry

#pragma once

// The question after the straight-line answer: which recovery period was
// chosen for a home placed in service from 1981 to 1986.

#include "state/program_state.h"

#include <optional>
#include <string_view>

namespace larkspan::entry {

// The property class (15, 18 or 19 years) of a home placed in service on the
// MMDDYY date; nothing for a date outside 01/01/81 to 12/31/86.
std::optional<int> PropertyClass(std::string_view inServiceDate);

// Asks for the life period when straight-line depreciation is chosen for a
// home of a property class, and keeps asking until an accepted period is
// given (or Esc over a non-zero answer leaves the stored one). Returns the
// exit key of the last answer, or `fieldExitKey` when nothing was asked.
int PropertyLifeQuestion(state::ProgramState& state, state::Slots& editColours, int fieldExitKey);

} // namespace larkspan::entry

// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

// The home-office percentage box of the data entry form.

#include "record/tax_record.h"
#include "state/program_state.h"

namespace larkspan::entry {

// The business share of the home in percent: by area and time when both day
// care figures are given, else by area alone. A home of 0 square feet (only
// a damaged file holds one) gives 0 instead of a division by it.
float HomeOfficePercentage(const record::TaxRecord& record);

// The box with its labels and the percentage.
void DrawPercentageBox(state::ProgramState& state);

// Writes the percentage into the box, rounded to a whole number, with its
// " %" behind it.
void ShowPercentage(state::ProgramState& state);

} // namespace larkspan::entry

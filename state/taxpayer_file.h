// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

// The chosen taxpayer's data file: the one place where the record of
// currentFileName is loaded into the state and saved from it.

#include "state/program_state.h"

#include <string>

namespace larkspan::state {

// DataPath, currentFileName and ".QOV", as the data file is found (whatever
// the case of its letters). A name DOS could not hold is "Bad File Name" (64).
std::string TaxpayerFileName(const ProgramState& state);

// Reads record 1 of the chosen taxpayer's data file into the state's
// record. On any failure (a RunTimeError) the record is left as it was.
void LoadTaxpayer(ProgramState& state);

// Writes the state's record as record 1 of the chosen taxpayer's data file,
// through Data Entry's hold when there is one. On any failure (a
// RunTimeError) the file is left as it was.
void SaveTaxpayer(ProgramState& state);

// Data Entry's hold on the chosen taxpayer's data file, from just before
// the form loads the record until the form is left, however it is left:
// meanwhile another program's Data Entry or save of the same file is "in
// use" (70), and this program's save goes through the hold. Taking it from
// a file another program holds is that error, and nothing has changed.
// Loading and printing need no hold.
class EditingTaxpayer {
public:
    explicit EditingTaxpayer(ProgramState& state);
    EditingTaxpayer(const EditingTaxpayer&) = delete;
    EditingTaxpayer& operator=(const EditingTaxpayer&) = delete;
    ~EditingTaxpayer();

private:
    ProgramState& state_;
};

// Creates the chosen taxpayer's data file holding a fresh record, which is
// then the record in memory too. A name that is taken by anything is 75 and
// changes nothing.
void CreateTaxpayer(ProgramState& state);

} // namespace larkspan::state

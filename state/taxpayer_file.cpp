// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "state/taxpayer_file.h"

#include "record/tax_file.h"

namespace larkspan::state {

std::string TaxpayerFileName(const ProgramState& state) {
    return record::DataFileName(state.settings.DataPath, state.currentFileName);
}

void LoadTaxpayer(ProgramState& state) {
    record::TaxFile::OpenTaxFile(TaxpayerFileName(state)).ReadTaxRecord(state.record);
}

void SaveTaxpayer(ProgramState& state) {
    record::TaxFile::OpenTaxFile(TaxpayerFileName(state))
        .WriteTaxRecord(state.record, state.taxpayerHold ? &*state.taxpayerHold : nullptr);
}

EditingTaxpayer::EditingTaxpayer(ProgramState& state) : state_(state) {
    // If taking the hold throws, taxpayerHold is unchanged and the destructor does not run.
    state_.taxpayerHold.emplace(
        record::TaxFile::OpenTaxFile(TaxpayerFileName(state_)).HoldForEditing());
}

EditingTaxpayer::~EditingTaxpayer() {
    state_.taxpayerHold.reset();
}

void CreateTaxpayer(ProgramState& state) {
    // A name DOS could not hold stops here as "Bad File Name", before the
    // record in memory changes.
    auto file = record::TaxFile::OpenTaxFile(TaxpayerFileName(state));
    // The name has been accepted by now; the same fresh record stays in memory and goes to the
    // file.
    record::FreshTaxRecord(state.record);
    file.WriteNewTaxRecord(state.record);
}

} // namespace larkspan::state

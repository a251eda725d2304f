// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
// The import of a taxpayer file on any text. It either gives a record or
// refuses in one line; a record it gives is one the form's rules allow, and
// its own export reads back as the very same 143 bytes.

#include "fuzz/fuzz_support.h"
#include "record/tax_file.h"
#include "reports/deduction.h"
#include "transfer/taxpayer_import.h"
#include "transfer/taxpayer_json.h"

#include <cstdint>

using namespace larkspan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const transfer::ImportedTaxpayer imported = transfer::ImportTaxpayer(fuzz::Bytes(data, size));
    if (!imported.record) {
        if (imported.refusal.empty() || imported.refusal.find('\n') != std::string::npos) {
            fuzz::Broken("a refusal is not one line");
        }
        return 0;
    }
    const record::TaxRecord& record = *imported.record;
    if (record.HomeArea < 1 || record.HomeArea > 10000 || record.OfficeArea < 1 ||
        record.OfficeArea > record.HomeArea || record.OfficeArea > 5000) {
        fuzz::Broken("a footage the form refuses was taken");
    }
    if (record.Rent != 0 && (record.MortgageInterest != 0 || record.PropertyTax != 0 ||
                             record.CostBasis != 0 || record.StraightLine != 0)) {
        fuzz::Broken("a rented home with an owner's figure was taken");
    }
    if (record.HoursPerWeek < 0 || record.HoursPerWeek > 168 || record.WeeksPerYear < 0 ||
        record.WeeksPerYear > 52 || (record.StraightLine == 0 && record.LifePeriod != 0)) {
        fuzz::Broken("hours, weeks or a life period the form refuses was taken");
    }
    for (const std::string* text : {&record.FirstName, &record.MiddleInitial, &record.LastName,
                                    &record.Ssn, &record.InServiceDate}) {
        for (const char c : *text) {
            if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 125) {
                fuzz::Broken("a character the form cannot type was taken");
            }
        }
    }
    const std::string json =
        transfer::TaxpayerJson(record::PackTaxRecord(record), reports::DeductionFigures{});
    const transfer::ImportedTaxpayer again = transfer::ImportTaxpayer(json);
    if (!again.record || record::PackTaxRecord(*again.record) != record::PackTaxRecord(record)) {
        fuzz::Broken("an imported record's export does not read back as the same bytes");
    }
    return 0;
}

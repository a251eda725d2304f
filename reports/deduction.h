// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

#include "core/depreciation_table.h"
#include "depreciation/rate_table.h"
#include "record/tax_record.h"

#include <cstdint>
#include <string>

namespace larkspan::reports {

// Every figure of one print run's reports: the worksheet's lines 1 to 19,
// the carry-forwards to 1991 and Statement #1.
struct DeductionFigures {
    // Lines 4 to 7 are printed: both daycare hours and weeks are non-zero.
    bool TimeBasis = false;
    std::int16_t AreaPercent = 0;               // line 3
    float HoursUsed = 0;                        // line 4, time basis only
    static constexpr int HoursAvailable = 8736; // line 5: 52 weeks of 168 hours
    std::int16_t TimePercent = 0;               // line 6, time basis only
    std::int16_t BusinessPercent = 0;           // line 7 and TOTAL

    float MortgagePart = 0;    // 8a
    float PropertyTaxPart = 0; // 8b
    float CasualtyPart = 0;    // 8c
    float DirectTotal = 0;     // 8d, the three amounts
    float DirectPart = 0;      // 8d, their business parts

    float ElectricPart = 0;       // 10a
    float GasPart = 0;            // 10b
    float OtherUtilitiesPart = 0; // 10c
    float InsurancePart = 0;      // 10d
    float MaintenancePart = 0;    // 10e
    float RentPart = 0;           // 10f
    float IndirectTotal = 0;      // 10h, the six amounts
    float IndirectPart = 0;       // 10h, their business parts and the 1989 carry-forward

    float DepreciationAmount = 0;        // 11, the whole home
    std::string DepreciationDescription; // 11, the method
    float DepreciationPart = 0;          // 11
    float DepreciationTotal = 0;         // 11, with the 1989 carry-forward

    float ExpensesBeforeLimit = 0;   // 13
    float Limitation = 0;            // 14
    float IndirectAllowed = 0;       // 15
    float RemainingLimit = 0;        // 16
    float DepreciationAllowed = 0;   // 17
    float IncomeAfterDeductions = 0; // 18
    float ExcessCarried = 0;         // 19

    float DepreciationCarryTo1991 = 0;
    float IndirectCarryTo1991 = 0;

    float StatementMortgage = 0;
    float StatementPropertyTax = 0;
    float StatementTotal = 0;
};

// A whole percent of a ratio: the ratio as a single, times 100, rounded with
// halves going up; held to the 16-bit range (no ratio of sound inputs comes
// near it), and 0 for a ratio that is not a number.
std::int16_t WholePercent(double ratio);

// The record as every report, export and summary figures and prints it,
// from the record as just read: a rented home has no in-service date,
// mortgage interest, property tax or cost basis of its own, whatever an old
// record still holds, and with no depreciation taken there is no
// depreciation carry-forward (the data listing prints the record so).
record::TaxRecord NormalisedForReports(record::TaxRecord record);

// The rate table the deduction of a normalised record is figured from,
// read from the run's `tables` (each file once a run): none when no
// depreciation is figured from a table (a rented home, none taken, the
// 40-year method). The errors of its file (53, 62, 13) pass through.
const core::DepreciationTable* DeductionRateTable(const record::TaxRecord& record,
                                                  depreciation::RateTables& tables);

// The deduction of the home office from a normalised record and the rate
// table DeductionRateTable gave for it; nothing is read.
DeductionFigures ComputeDeduction(const record::TaxRecord& record,
                                  const core::DepreciationTable* rateTable);

} // namespace larkspan::reports

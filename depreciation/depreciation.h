// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

#include "depreciation/rate_table.h"
#include "record/tax_record.h"

#include <optional>
#include <string>

namespace larkspan::depreciation {

// Straight line over 480 months for a home placed in service before 1981,
// the month of placing in service counted whole: this year's amount from
// `CostBasis` and the month and year of `InServiceDate`.
float FortyYearDepreciation(const record::TaxRecord& record);

// A rate table as a run reads it: its file (a bare name, the current
// directory) and its rows.
struct RateTableName {
    const char* file;
    int rows;
};

// The rate table the home's depreciation is figured from, chosen as
// ComputeDepreciation chooses its method: none for the 40-year method and
// for a straight-line `LifePeriod` that is not one of the home's class.
std::optional<RateTableName> RateTableOf(const record::TaxRecord& record);

// That table, read from the run's `tables` (each file once a run); none when
// the home's method takes none. Errors of the table file (53, 62, 13) pass
// through.
const core::DepreciationTable* ReadRateTableOf(RateTables& tables, const record::TaxRecord& record);

// This year's depreciation of the whole home and the text that names its
// method.
struct Depreciation {
    float Amount = 0;
    std::string Description; // empty when no method fits the straight-line LifePeriod
};

// The 1990 depreciation of the whole home, its method chosen by the
// in-service date: 40-year straight line before 1981, the ACRS tables
// (regular, or straight line over `LifePeriod` years) for 1981 to 1986,
// MACRS from 1987. `table` is the table RateTableOf names, already read, and
// none when it names none; nothing is read here.
Depreciation ComputeDepreciation(const record::TaxRecord& record,
                                 const core::DepreciationTable* table);

} // namespace larkspan::depreciation

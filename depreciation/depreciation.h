// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

#include "depreciation/rate_table.h"
#include "record/tax_record.h"

#include <string>

namespace larkspan::depreciation {

// Straight line over 480 months for a home placed in service before 1981,
// the month of placing in service counted whole: this year's amount from
// `CostBasis` and the month and year of `InServiceDate`.
float FortyYearDepreciation(const record::TaxRecord& record);

// The 1990 depreciation of the whole home and the text that names its
// method, chosen by the in-service date: 40-year straight line before 1981,
// the ACRS tables (regular, or straight line over `LifePeriod` years) for 1981
// to 1986, MACRS from 1987. Takes at most one rate table from `tables`.
// `amount` is always set; `description` is left as passed in when the
// straight-line `LifePeriod` is not one of the home's class.
// Errors of the table file (53, 62, 13) pass through.
void ComputeDepreciation(RateTables& tables, const record::TaxRecord& record, float& amount,
                         std::string& description);

} // namespace larkspan::depreciation

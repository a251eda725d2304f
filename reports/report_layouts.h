// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

#include "record/tax_record.h"
#include "reports/deduction.h"
#include "reports/report_printer.h"

#include <cstdint>
#include <string>

namespace larkspan::reports {

// The reports, each from its header (or first line) to its form feed, with
// the cancel points of the print run inside them. `record` is the record as
// NormalisedForReports made it for the run.
void PrintWorksheet(ReportPrinter& out, const record::TaxRecord& record,
                    const DeductionFigures& figures, std::int16_t& pageNumber);
void PrintFilingInstructions(ReportPrinter& out, const record::TaxRecord& record,
                             const DeductionFigures& figures, std::int16_t& pageNumber);
void PrintDataListing(ReportPrinter& out, const record::TaxRecord& record,
                      const DeductionFigures& figures, std::int16_t& pageNumber);
// One copy of Statement #1; the statement report prints three.
void PrintStatementCopy(ReportPrinter& out, const record::TaxRecord& record,
                        const DeductionFigures& figures);

// The blank input form in its three parts; the form feed after part 3 is
// the caller's, like the cancel points between the parts.
void PrintInputFormPart1(ReportPrinter& out);
void PrintInputFormPart2(ReportPrinter& out);
void PrintInputFormPart3(ReportPrinter& out);

} // namespace larkspan::reports

// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

#include "record/tax_record.h"
#include "reports/deduction.h"
#include "reports/report_printer.h"

#include <cstdint>
#include <string>

namespace larkspan::reports {

// The taxpayer's name as the headers print it: first name, middle initial
// and last name at their full field widths (15, 1 and 20), one blank between.
std::string HeaderName(const record::TaxRecord& record);
// The social security number as ddd-dd-dddd.
std::string SsnText(const record::TaxRecord& record);

// The header of the worksheet, the filing instructions and the data
// listing. While `pageNumber` is 0 or more its last line carries the
// worksheet's title and the page number, left open, and the number goes up
// by one; a negative number gives an empty line instead.
void PrintPageHeader(ReportPrinter& out, const record::TaxRecord& record, std::int16_t& pageNumber);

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

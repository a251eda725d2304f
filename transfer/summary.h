// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

// The summary of every taxpayer: one row per data file with the name, the
// social security number, the home-office percentage, line 18 of the
// worksheet and the two carry-forwards to 1991; a file that cannot be read
// or figured is a row that says why, and a file figured with something to
// know about it (a damaged value, a home of no area) is marked. Shown as an
// aligned table or as CSV (RFC 4180).

#include "depreciation/rate_table.h"

#include <string>
#include <string_view>
#include <vector>

namespace larkspan::transfer {

struct SummaryRow {
    std::string file;    // the data file's name: "SMITH.QOV"
    std::string problem; // not empty: why the file could not be read or figured; no figures
    std::string note;    // not empty: figured, and this is to be known about it
    std::string name;    // "JOHN Q TAXPAYER", in UTF-8
    std::string ssn;     // "123-45-6789"; empty when none is entered
    int percent = 0;     // the business percentage of the home
    float line18 = 0;    // business income after the home-office deductions
    float indirectCarry = 0;
    float depreciationCarry = 0;
};

// The row of the data file shown as `file` from the bytes it holds: its
// record read as a load reads it and its figures worked out as a print run
// does, the rate tables taken from the run's `tables`.
SummaryRow SummaryRowOf(const std::string& file, std::string_view content,
                        depreciation::RateTables& tables);

// Adds a note to the row, after any it has.
void AddNote(SummaryRow& row, const std::string& note);

// The rows under a header, each column as wide as its widest entry, the
// numbers as the worksheet prints them; a problem stands after the file, a
// note after the figures.
std::string SummaryTable(const std::vector<SummaryRow>& rows);

// The rows as CSV for a spreadsheet (RFC 4180: CRLF line ends, a field with
// a comma, a quote or a line end quoted), a header first; the money as
// printed, without the thousands separators. The problem or the note is the
// last column. A text that a spreadsheet would take for a formula (one
// beginning with =, +, -, @, a tab or a carriage return) begins with a "'";
// the numbers are written as they are.
std::string SummaryCsv(const std::vector<SummaryRow>& rows);

} // namespace larkspan::transfer

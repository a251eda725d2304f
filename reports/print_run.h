// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

#include "core/settings.h"
#include "depreciation/rate_table.h"
#include "platform/console/console.h"
#include "record/tax_record.h"

#include <functional>
#include <memory>

namespace larkspan::reports {

// The choices of the Print Reports menu.
enum class Report : char {
    Worksheet = '1',
    FilingInstructions = '2',
    DataListing = '3',
    Statement = '4',
    All = '5',
};

// What a print run asks of whoever drives it. The screen answers with its
// windows and the keyboard; left empty, a hook never waits: the printer is
// ready, no new sheet is waited for and nothing is cancelled.
struct PrintRunHooks {
    // Before each report: true once the printer is ready, false when the
    // user gave up.
    std::function<bool()> printerReady;
    // The wait for a new sheet, asked only when PrinterPause is set: false
    // when the user left.
    std::function<bool()> newSheet;
    // At each cancel point: true when the user cancelled (the run then
    // ejects the sheet).
    std::function<bool()> cancelled;
};

// Opens the report channel; the run holds it until it ends.
using OpenPrinter = std::function<std::unique_ptr<platform::PrinterChannel>()>;

// How a print run ended.
enum class RunEnd {
    Printed,
    Cancelled,       // at a cancel point: the sheet was ejected
    PrinterGivenUp,  // the user gave up on a printer that was not ready
    LeftAtPagePause, // the user left at a new-sheet wait: nothing more is printed
};

// One print run of a report, or of all of them, from the record as just
// read from the data file, normalised for the reports. The figures are
// computed first (which may read a rate table into `tables` and raise its
// run-time errors before anything is printed); then the reports are printed
// in their order, with the new-sheet
// waits, readiness checks and cancel points of the print run. Printer
// failures are run-time errors. The printer is opened once the first
// readiness check has passed and is closed when the run ends.
RunEnd PrintReportRun(Report report, record::TaxRecord asRead, depreciation::RateTables& tables,
                      const core::Settings& settings, const OpenPrinter& openPrinter,
                      const PrintRunHooks& hooks = {});

// The same run into a channel the caller holds, without a screen: nothing
// waits, nothing is cancelled, so it always ends Printed (or with a
// run-time error). The bytes are exactly those of the run on the screen.
void PrintReportsTo(Report report, const record::TaxRecord& record,
                    depreciation::RateTables& tables, const core::Settings& settings,
                    platform::PrinterChannel& channel);

// The blank input form: the new-sheet wait when PrinterPause is set, the
// readiness check, then the form's three parts with cancel points after the
// open and between the parts, and the form feed.
RunEnd PrintInputFormRun(const core::Settings& settings, const OpenPrinter& openPrinter,
                         const PrintRunHooks& hooks = {});

// The blank input form into a channel the caller holds, without a screen.
void PrintInputFormTo(platform::PrinterChannel& channel);

} // namespace larkspan::reports

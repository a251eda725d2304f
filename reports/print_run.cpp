// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "reports/print_run.h"

#include "reports/deduction.h"
#include "reports/report_layouts.h"
#include "reports/report_printer.h"

#include <cstdint>
#include <optional>
#include <utility>

namespace larkspan::reports {

namespace {

// Thrown when the run ends before its last report; caught in the run.
struct RunStopped {
    RunEnd end;
};

// Forwards to a channel that someone else holds open.
class BorrowedChannel final : public platform::PrinterChannel {
public:
    explicit BorrowedChannel(platform::PrinterChannel& to) : to_(to) {}
    void Write(std::string_view bytes) override { to_.Write(bytes); }

private:
    platform::PrinterChannel& to_;
};

OpenPrinter Borrow(platform::PrinterChannel& channel) {
    return [&channel] { return std::make_unique<BorrowedChannel>(channel); };
}

// The printer of one run: checked before each report, opened at the first
// report that finds it ready, and held until the run ends.
class RunPrinter {
public:
    RunPrinter(const core::Settings& settings, const OpenPrinter& open, const PrintRunHooks& hooks)
        : pause_(settings.PrinterPause != 0), open_(open), hooks_(hooks) {}

    void NewSheet() const {
        if (pause_ && hooks_.newSheet && !hooks_.newSheet()) {
            throw RunStopped{RunEnd::LeftAtPagePause};
        }
    }

    ReportPrinter& Ready() {
        if (hooks_.printerReady && !hooks_.printerReady()) {
            throw RunStopped{RunEnd::PrinterGivenUp};
        }
        if (!channel_) {
            channel_ = open_();
            out_.emplace(*channel_, hooks_.cancelled);
        }
        return *out_;
    }

    // The sheet in the printer comes out after a cancel.
    void Eject() {
        if (out_) {
            out_->EndPage();
        }
    }

    // The end of the run: what it printed goes to the printer (the print
    // job is sent, the PDF written), and a failure to get it there is the
    // printer's run-time error.
    void Close() {
        if (channel_) {
            out_->Flush();
            channel_->Close();
        }
    }

private:
    bool pause_;
    const OpenPrinter& open_;
    const PrintRunHooks& hooks_;
    std::unique_ptr<platform::PrinterChannel> channel_;
    std::optional<ReportPrinter> out_;
};

void Statement(RunPrinter& printer, const record::TaxRecord& record,
               const DeductionFigures& figures) {
    ReportPrinter& out = printer.Ready();
    for (int copy = 0; copy < 3; ++copy) {
        printer.NewSheet();
        PrintStatementCopy(out, record, figures);
    }
}

void Reports(Report report, RunPrinter& printer, const record::TaxRecord& record,
             const DeductionFigures& figures) {
    // This one wait comes before whichever report was chosen.
    printer.NewSheet();
    std::int16_t pageNumber = 1;
    switch (report) {
    case Report::Worksheet:
        PrintWorksheet(printer.Ready(), record, figures, pageNumber);
        break;
    case Report::FilingInstructions:
        pageNumber = -1;
        PrintFilingInstructions(printer.Ready(), record, figures, pageNumber);
        break;
    case Report::DataListing:
        pageNumber = -1;
        PrintDataListing(printer.Ready(), record, figures, pageNumber);
        break;
    case Report::Statement:
        // Statement #1 prints no page header, so no page number either.
        Statement(printer, record, figures);
        break;
    case Report::All:
        PrintWorksheet(printer.Ready(), record, figures, pageNumber);
        printer.NewSheet();
        PrintFilingInstructions(printer.Ready(), record, figures, pageNumber);
        printer.NewSheet();
        PrintDataListing(printer.Ready(), record, figures, pageNumber);
        Statement(printer, record, figures);
        break;
    }
}

// Runs `print` on the run's printer and tells how it ended.
template <typename Print> RunEnd Run(RunPrinter& printer, Print print) {
    RunEnd end = RunEnd::Printed;
    try {
        print();
    } catch (const RunStopped& stopped) {
        end = stopped.end;
    } catch (const PrintCancelled&) {
        printer.Eject();
        end = RunEnd::Cancelled;
    }
    printer.Close();
    return end;
}

} // namespace

RunEnd PrintReportRun(Report report, record::TaxRecord asRead, depreciation::RateTables& tables,
                      const core::Settings& settings, const OpenPrinter& openPrinter,
                      const PrintRunHooks& hooks) {
    const record::TaxRecord record = NormalisedForReports(std::move(asRead));
    // Read before the printer is opened: a missing rate table ends the run
    // with nothing printed.
    const core::DepreciationTable* rateTable = DeductionRateTable(record, tables);
    const DeductionFigures figures = ComputeDeduction(record, rateTable);
    RunPrinter printer(settings, openPrinter, hooks);
    return Run(printer, [&] { Reports(report, printer, record, figures); });
}

void PrintReportsTo(Report report, const record::TaxRecord& record,
                    depreciation::RateTables& tables, const core::Settings& settings,
                    platform::PrinterChannel& channel) {
    PrintReportRun(report, record, tables, settings, Borrow(channel));
}

RunEnd PrintInputFormRun(const core::Settings& settings, const OpenPrinter& openPrinter,
                         const PrintRunHooks& hooks) {
    RunPrinter printer(settings, openPrinter, hooks);
    return Run(printer, [&] {
        printer.NewSheet();
        ReportPrinter& out = printer.Ready();
        out.CancelPoint();
        PrintInputFormPart1(out);
        out.CancelPoint();
        PrintInputFormPart2(out);
        out.CancelPoint();
        PrintInputFormPart3(out);
        out.EndPage();
    });
}

void PrintInputFormTo(platform::PrinterChannel& channel) {
    PrintInputFormRun(core::Settings{}, Borrow(channel));
}

} // namespace larkspan::reports

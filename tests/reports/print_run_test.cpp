// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
// The order of a print run: new-sheet waits, readiness checks, the opening
// of the printer and the cancel points, seen from the hooks it calls.

#include "platform/errors/runtime_error.h"
#include "platform/printers/lpt_printer.h"
#include "reports/print_run.h"
#include "tests/reports/report_cases.h"
#include "tests/support/runtime_error_code.h"
#include "tests/support/temp_dir.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace larkspan::reports {
namespace {

using Log = std::vector<std::string>;

// Drives PrintReportRun with hooks that write down when they are called, so that a test can
// compare the whole order of a run. Run builds the settings and hooks, the opener hands out a port
// onto printer_, and Note tags each entry of log_ with the form feeds on the paper at that moment.
// Cancel points are only counted, in polls_, and stay out of the log. Run resets none of log_,
// printer_.paper and polls_, so a test that runs twice must clear what it compares again.
class PrintRunOrder : public ::testing::Test {
protected:
    // Each hook call as "<hook>@<pages on paper>"; `cancelAt` is the number
    // of the cancel point (from 1) that finds Esc.
    RunEnd Run(Report report, bool pause, int cancelAt = 0, bool ready = true,
               bool leaveAtPause = false) {
        core::Settings settings;
        settings.PrinterPause = pause ? 1 : 0;
        PrintRunHooks hooks;
        hooks.printerReady = [this, ready] {
            Note("ready");
            return ready;
        };
        hooks.newSheet = [this, leaveAtPause] {
            Note("pause");
            return !leaveAtPause;
        };
        hooks.cancelled = [this, cancelAt] {
            // Counting before comparing numbers the cancel points from 1, so a cancelAt of 0
            // matches none and the run goes to its end.
            ++polls_;
            return polls_ == cancelAt;
        };
        return PrintReportRun(
            report, record_, table_, settings,
            [this] {
                Note("open");
                return cases::OpenOnto(printer_);
            },
            hooks);
    }

    void Note(const std::string& hook) { log_.push_back(hook + "@" + std::to_string(Pages())); }
    // A form feed counts a page as finished, so everything logged while the first page is still to
    // come reads "@0".
    [[nodiscard]] int Pages() const {
        return static_cast<int>(std::count(printer_.paper.begin(), printer_.paper.end(), '\f'));
    }
    [[nodiscard]] int Count(const std::string& text) const {
        return cases::Occurrences(printer_.paper, text);
    }

    // Stands before table_ because members are built in order: the rate tables are looked up in
    // the working directory, which has to be the data folder by the time a run reads them.
    larkspan::testing::ChangeDirectory intoData_{std::filesystem::path(LARKSPAN_SOURCE_DIR) /
                                                 "data"};
    depreciation::RateTables table_;
    record::TaxRecord record_ = cases::WorkedExample();
    cases::PaperPrinter printer_;
    Log log_;
    int polls_ = 0;
};

TEST_F(PrintRunOrder, NewSheetWaitsBeforeEachReportAndCopy) {
    struct Case {
        Report report;
        Log expected;
        const char* why;
    };
    // A report run on its own waits once before the readiness check. The statement waits again
    // before each of its three copies, hence two entries at "@0". Within Report::All the statement
    // has no wait of its own: "ready@3" comes directly before the wait of copy 1 at "pause@3".
    const Case cases[] = {
        {Report::Worksheet, {"pause@0", "ready@0", "open@0"}, "one wait before the report"},
        {Report::FilingInstructions, {"pause@0", "ready@0", "open@0"}, "one wait"},
        {Report::DataListing, {"pause@0", "ready@0", "open@0"}, "one wait"},
        {Report::Statement,
         {"pause@0", "ready@0", "open@0", "pause@0", "pause@1", "pause@2"},
         "two waits before copy 1, one before each later copy"},
        {Report::All,
         {"pause@0", "ready@0", "open@0", "pause@1", "ready@1", "pause@2", "ready@2", "ready@3",
          "pause@3", "pause@4", "pause@5"},
         "before the worksheet, each later report and every copy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Both are cleared for each case: old entries would spoil the comparison, and old form
        // feeds would shift the page numbers in the new ones.
        log_.clear();
        printer_.paper.clear();
        EXPECT_EQ(Run(c.report, true), RunEnd::Printed);
        EXPECT_EQ(log_, c.expected);
    }
}

TEST_F(PrintRunOrder, WithoutPrinterPauseNothingWaits) {
    EXPECT_EQ(Run(Report::All, false), RunEnd::Printed);
    // Each of the four reports is preceded by a readiness check, but the printer is opened once,
    // after the first of them.
    EXPECT_EQ(log_, (Log{"ready@0", "open@0", "ready@1", "ready@2", "ready@3"}));
    // One page each for the worksheet, the instructions and the listing, then three statement
    // copies.
    EXPECT_EQ(Pages(), 6);
}

TEST_F(PrintRunOrder, CancelInTheSecondStatementCopyEjectsAndPrintsNoThirdCopy) {
    // Copy 1 has the cancel points 1 and 2; copy 2 starts with point 3 and
    // finds Esc after its depreciation line at point 4.
    EXPECT_EQ(Run(Report::Statement, false, 4), RunEnd::Cancelled);
    // The heading stands on each copy, so two occurrences mean that copy 2 was begun and copy 3
    // was not.
    EXPECT_EQ(Count("Statement #1"), 2);
    EXPECT_EQ(Count("TOTAL"), 1) << "copy 2 stops after its depreciation line";
    // Copy 1 has a depreciation line too, so the search runs from the end to find that of copy 2.
    // The assertion below guards substr, which throws on npos.
    const std::size_t last = printer_.paper.rfind("    Depreciation");
    ASSERT_NE(last, std::string::npos);
    EXPECT_EQ(printer_.paper.substr(last),
              "    Depreciation" + std::string(38, ' ') + "      0.00\r\n\f\r\n")
        << "the sheet is ejected right after the last printed line";
    // Once Esc is found the run asks no further cancel point.
    EXPECT_EQ(polls_, 4);
}

TEST_F(PrintRunOrder, CancelBeforeTheFirstHeaderLeavesOnlyTheEjection) {
    EXPECT_EQ(Run(Report::All, false, 1), RunEnd::Cancelled);
    // The printer is already open at the first cancel point, so the sheet is ejected although no
    // line was printed.
    EXPECT_EQ(printer_.paper, "\f\r\n");
}

TEST_F(PrintRunOrder, EveryCancelPointOfAllReports) {
    // Worksheet 3, instructions 1 (no "NO CARRY FORWARD'S" line), listing 2,
    // statement 2 per copy.
    EXPECT_EQ(Run(Report::All, false), RunEnd::Printed);
    EXPECT_EQ(polls_, 3 + 1 + 2 + 3 * 2);
    record_ = cases::TimeBasisExample();
    // The count goes on from the run above unless it is set back.
    polls_ = 0;
    EXPECT_EQ(Run(Report::FilingInstructions, false), RunEnd::Printed);
    EXPECT_EQ(polls_, 2) << "a cancel point follows \"NO CARRY FORWARD'S\"";
}

TEST_F(PrintRunOrder, GivingUpOnThePrinterPrintsNothingAndNeverOpensIt) {
    EXPECT_EQ(Run(Report::All, false, 0, false), RunEnd::PrinterGivenUp);
    // A single "ready" shows that the run takes the hook's refusal as final; it neither asks again
    // nor goes on to open the port.
    EXPECT_EQ(log_, (Log{"ready@0"}));
    EXPECT_EQ(printer_.paper, "");
}

TEST_F(PrintRunOrder, LeavingAtTheFirstNewSheetWaitPrintsNothing) {
    EXPECT_EQ(Run(Report::Worksheet, true, 0, true, true), RunEnd::LeftAtPagePause);
    // The wait comes before the readiness check, so leaving there means that the printer is not
    // even checked.
    EXPECT_EQ(log_, (Log{"pause@0"}));
    EXPECT_EQ(printer_.paper, "");
}

TEST_F(PrintRunOrder, AMissingRateTableEndsTheRunBeforeAnythingIsAsked) {
    larkspan::testing::TempDir empty;
    // Replaces the fixture's data folder as working directory. It is declared after the temporary
    // folder and therefore destroyed before it.
    larkspan::testing::ChangeDirectory into(empty.Path());
    record_.InServiceDate = "011590"; // MACRS: MACRS.TBL is read
    EXPECT_EQ(larkspan::testing::RunTimeErrorCode([this] { Run(Report::All, true); }),
              platform::errors::FileNotFound);
    // Printer pause is on in this run, so an empty log proves that the table is read before the
    // first new-sheet wait.
    EXPECT_TRUE(log_.empty());
}

TEST_F(PrintRunOrder, APrinterFailureIsTheRunTimeErrorItRaises) {
    struct Broken final : platform::PrinterChannel {
        void Write(std::string_view) override {
            throw platform::RunTimeError(platform::errors::DeviceFault);
        }
    };
    EXPECT_EQ(larkspan::testing::RunTimeErrorCode([this] {
                  // No hooks are passed, so this also covers a run that has only an opener.
                  PrintReportRun(Report::All, record_, table_, core::Settings{},
                                 [] { return std::make_unique<Broken>(); });
              }),
              platform::errors::DeviceFault)
        << "a failed printer must not be reported as printed";
}

TEST_F(PrintRunOrder, APortWhoseReaderGoesAwayMidRunIsADeviceError) {
    larkspan::testing::TempDir ports;
    const std::string fifo = ports.File(platform::PrinterPortFile(1));
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The read end is opened first because a FIFO without a reader refuses a non-blocking writer
    // and holds up a blocking one. O_NONBLOCK lets this open return without waiting for a writer.
    int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    PrintRunHooks hooks;
    hooks.printerReady = [&] { return platform::PrinterPortReady(1, ports.Path().string()); };
    // The spooler goes away during the worksheet.
    hooks.cancelled = [&] {
        // The first cancel point still has a reader; from the second on, writing to the FIFO has
        // no one at the other end. Setting the descriptor to -1 keeps the cleanup below from
        // closing it twice.
        if (++polls_ == 2 && reader >= 0) {
            ::close(reader);
            reader = -1;
        }
        // Esc is not reported, so the run has to end through the failed write.
        return false;
    };
    EXPECT_EQ(larkspan::testing::RunTimeErrorCode([&] {
                  PrintReportRun(
                      Report::All, record_, table_, core::Settings{},
                      [&] { return platform::OpenPrinterPort(1, ports.Path().string()); }, hooks);
              }),
              platform::errors::DeviceFault);
    // Reached with an open descriptor if the run ended before its second cancel point.
    if (reader >= 0) {
        ::close(reader);
    }
}

TEST_F(PrintRunOrder, TheRunPrintsTheRecordAsReadNotTheCallersCopyChanged) {
    // This record holds a mortgage and a date that the reports clear for a renter, so a run
    // working on the caller's record would show up in the comparison.
    record_ = cases::RentedDaycare();
    const record::TaxRecord before = record_;
    EXPECT_EQ(Run(Report::DataListing, false), RunEnd::Printed);
    EXPECT_EQ(record_, before) << "the run changed the caller's record";
    EXPECT_NE(printer_.paper.find("Date Home Purchased: //"), std::string::npos);
}

// A port that keeps what it is sent and notes each Close with the bytes it
// had by then; `closeFails` makes its Close the device error.
struct ClosingPort final : platform::PrinterChannel {
    // The run owns the port through a unique_ptr, so the paper and the closing notes belong to the
    // test and are still there once the port is gone.
    ClosingPort(std::string& onto, std::vector<std::size_t>& closes, bool fails)
        : paper(onto), closedAt(closes), closeFails(fails) {}
    void Write(std::string_view bytes) override { paper.append(bytes); }
    void Close() override {
        // Noted before the throw, so a failing Close is recorded as well.
        closedAt.push_back(paper.size());
        if (closeFails) {
            throw platform::RunTimeError(platform::errors::DeviceUnavailable);
        }
    }
    std::string& paper;
    std::vector<std::size_t>& closedAt;
    bool closeFails;
};

TEST(PrintRunEnd, ARunThatOpenedThePrinterClosesItOnceAfterItsLastByte) {
    struct Case {
        Report report;
        int cancelAt;    // the cancel point that finds Esc, 0 for none
        int leaveAtWait; // the new-sheet wait left with Esc, 0 for none
        RunEnd end;
        const char* why;
    };
    // Cancel point 3 is the first one of copy 2, as each copy has two. In Report::All, wait 1
    // precedes the worksheet and wait 2 the filing instructions.
    const Case cases[] = {
        {Report::All, 0, 0, RunEnd::Printed, "printed whole"},
        {Report::Statement, 3, 0, RunEnd::Cancelled, "cancelled in copy 2: after the ejection"},
        {Report::All, 0, 2, RunEnd::LeftAtPagePause, "left at the wait after the worksheet"},
    };
    for (const Case& c : cases) {
        std::string paper;
        std::vector<std::size_t> closedAt;
        core::Settings settings;
        settings.PrinterPause = 1;
        int polls = 0;
        int waits = 0;
        PrintRunHooks hooks;
        hooks.cancelled = [&] { return ++polls == c.cancelAt; };
        hooks.newSheet = [&] { return ++waits != c.leaveAtWait; };
        depreciation::RateTables table;
        const RunEnd end = PrintReportRun(
            c.report, cases::WorkedExample(), table, settings,
            [&] { return std::make_unique<ClosingPort>(paper, closedAt, false); }, hooks);
        EXPECT_EQ(end, c.end) << c.why;
        // The braces make a list of one element, so this checks two things at once: a single
        // Close, and no byte written after it.
        EXPECT_EQ(closedAt, std::vector<std::size_t>{paper.size()}) << c.why;
        // Without this, closing an untouched port at size 0 would pass the check above.
        EXPECT_FALSE(paper.empty()) << c.why;
    }
}

TEST(PrintRunEnd, APortThatFailsToDeliverTheRunAtItsCloseIsItsRunTimeError) {
    std::string paper;
    std::vector<std::size_t> closedAt;
    depreciation::RateTables table;
    EXPECT_EQ(larkspan::testing::RunTimeErrorCode([&] {
                  PrintReportRun(
                      Report::Worksheet, cases::WorkedExample(), table, core::Settings{},
                      [&] { return std::make_unique<ClosingPort>(paper, closedAt, true); });
              }),
              platform::errors::DeviceUnavailable);
}

TEST(InputFormRun, WaitCheckOpenAndCancelBetweenParts) {
    cases::PaperPrinter printer;
    Log log;
    int polls = 0;
    core::Settings settings;
    settings.PrinterPause = 1;
    PrintRunHooks hooks;
    hooks.newSheet = [&] {
        log.emplace_back("pause");
        return true;
    };
    hooks.printerReady = [&] {
        log.emplace_back("ready");
        return true;
    };
    hooks.cancelled = [&] { return ++polls == 2; }; // after part 1
    const RunEnd end = PrintInputFormRun(
        settings,
        [&] {
            log.emplace_back("open");
            return cases::OpenOnto(printer);
        },
        hooks);
    EXPECT_EQ(end, RunEnd::Cancelled);
    // The form's three parts share one wait, one check and one opening.
    EXPECT_EQ(log, (Log{"pause", "ready", "open"}));
    const std::string part1End = "(see manual) : ______________\r\n\r\n";
    // Three more bytes for the form feed, CR and LF. The assertion keeps the subtraction below
    // from wrapping round on a short printout.
    ASSERT_GE(printer.paper.size(), part1End.size() + 3);
    EXPECT_EQ(printer.paper.substr(printer.paper.size() - part1End.size() - 3), part1End + "\f\r\n")
        << "only part 1, then the ejection";
}

} // namespace
} // namespace larkspan::reports

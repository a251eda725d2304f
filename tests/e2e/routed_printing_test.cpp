// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
// Print Reports in a real terminal with the port routed by PRINTERS.CFG: to
// a CUPS queue of a scheduler of the test's own (the queue's bytes against
// the golden printout, a stopped queue, the scheduler stopped mid-run) and
// to a PDF file per print run.

#include "record/tax_file.h"
#include "tests/e2e/terminal_harness.h"
#include "tests/reports/report_cases.h"
#include "tests/support/cups_scheduler.h"
#include "tests/support/pdf_text.h"
#include "tests/support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace larkspan::e2e {
namespace {

namespace fs = std::filesystem;
using testing::CupsScheduler;
using testing::ReadBytes;
using testing::SilentScheduler;
using testing::WriteBytes;

const fs::path kGolden = fs::path(LARKSPAN_SOURCE_DIR) / "tests/reports/golden";

// The program's folder with SMITH.QOV (the worked example), the settings
// (`settings` replaces the shipped line when given) and the routing.
class RoutedPrinting : public ::testing::Test {
protected:
    Options Program(const std::string& routing, const std::string& settings = {}) {
        for (const auto& entry : fs::directory_iterator(fs::path(LARKSPAN_SOURCE_DIR) / "data")) {
            fs::copy_file(entry.path(), dir_.Path() / entry.path().filename(),
                          fs::copy_options::overwrite_existing);
        }
        if (!settings.empty()) {
            WriteBytes(dir_.File("QOV90.CFG"), settings);
        }
        WriteBytes(dir_.File("PRINTERS.CFG"), routing);
        record::TaxFile::OpenTaxFile(dir_.File("SMITH.QOV"))
            .WriteTaxRecord(reports::cases::WorkedExample());
        Options options;
        options.program = Terminal::LarkspanBinary();
        options.directory = dir_.Path();
        return options;
    }

    // From the start to "5" chosen and the Prepare Printer key pressed.
    static void StartPrintAll(Terminal& t) {
        ASSERT_TRUE(t.WaitFor("Press Any Key to Continue")) << t.Screen();
        t.Type(" ");
        ASSERT_TRUE(t.WaitFor("Press Any Key To Begin")) << t.Screen();
        t.Type(" ");
        ASSERT_TRUE(t.WaitFor("ESC - Exit to DOS")) << t.Screen();
        t.Type("3");
        ASSERT_TRUE(t.WaitFor("Enter File Name,")) << t.Screen();
        t.Type("smith");
        t.Press(Key::Enter);
        ASSERT_TRUE(t.WaitFor("ESC - Main Menu")) << t.Screen();
        t.Type("5");
        ASSERT_TRUE(t.WaitFor("Press Any Key When Ready")) << t.Screen();
        t.Type(" ");
    }

    testing::TempDir dir_;
};

TEST_F(RoutedPrinting, ARoutingThatCannotBeFollowedStopsTheStartWithItsLine) {
    CupsScheduler cups({{.name = "Raw"}});
    struct Case {
        const char* routing;
        const char* message;
    };
    const Case cases[] = {
        {"LPT1 = cups Raw\nLPT2 = printer\n",
         "larkspan: cannot start: printer routing PRINTERS.CFG line 2: \"printer\" is no "
         "destination"},
        // The file's bytes shown, never sent to the terminal as they are.
        {"LPT1 = \x1b[2J\x1b]2;owned\x07\n",
         "larkspan: cannot start: printer routing PRINTERS.CFG line 1: "
         "\"\\x1b[2J\\x1b]2;owned\\x07\" is no destination"},
    };
    for (const Case& c : cases) {
        Terminal t(Program(c.routing));
        const auto status = t.WaitExit();
        ASSERT_TRUE(status && status->Exited(1)) << c.routing << t.Screen();
        const std::string shown = t.Row(1) + t.Row(2) + t.Row(3); // one line, wrapped at 80
        EXPECT_EQ(shown.rfind(c.message, 0), 0U) << t.Screen();
    }
}

TEST_F(RoutedPrinting, PrintAllIsOneJobOfTheGoldenBytesOnTheRoutedQueue) {
    CupsScheduler cups({{.name = "Raw"}});
    Terminal t(Program("LPT1 = cups Raw\n"));
    StartPrintAll(t);
    ASSERT_TRUE(t.WaitFor("job 1 on Raw")) << t.Screen();
    EXPECT_TRUE(t.WaitFor("Printed to:")) << t.Screen();

    const auto jobs = cups.WaitForJobs("Raw", 1);
    ASSERT_EQ(jobs.size(), 1U) << cups.Log();
    EXPECT_EQ(jobs[0].bytes, ReadBytes((kGolden / "worked_example/5_all.prn").string()));
    EXPECT_EQ(jobs[0].title, "Larkspan 1990: SMITH all");
    EXPECT_FALSE(fs::exists(dir_.Path() / "LPT1.PRN")) << "the routed port has no spool file";
    // Back in the menu after 3 seconds or a key.
    t.Type(" ");
    ASSERT_TRUE(t.WaitForAt(7, 17, " 1 - Worksheet            ")) << t.Screen();
}

// A queue that is stopped, and one the print system does not have (which
// the start does not ask about), are printers that are not ready.
TEST_F(RoutedPrinting, AStoppedOrUnknownQueueIsAPrinterThatIsNotReady) {
    CupsScheduler cups({{.name = "Paused", .stopped = true}});
    for (const char* routing : {"LPT1 = cups Paused\n", "LPT1 = cups Gone\n"}) {
        Terminal t(Program(routing));
        StartPrintAll(t);
        ASSERT_TRUE(t.WaitFor("Printer is not Ready")) << routing << t.Screen();
        t.Press(Key::Esc);
        ASSERT_TRUE(t.WaitUntil([&] { return t.Screen().find("Working...") == std::string::npos; }))
            << t.Screen();
    }
    EXPECT_TRUE(cups.WaitForJobs("Paused", 1, std::chrono::milliseconds(0)).empty());
}

TEST_F(RoutedPrinting, AJobLeftInAQueueStoppedMeanwhileIsSaidToWaitThere) {
    CupsScheduler cups({{.name = "Raw"}});
    // PrinterPause set: the run waits for a new sheet before each report and
    // each copy of the statement.
    Terminal t(Program("LPT1 = cups Raw\n", "0,1,\"\",1,1,\"\"\n"));
    StartPrintAll(t);
    for (int wait = 1; wait <= 4; ++wait) {
        ASSERT_TRUE(t.WaitFor("Insert New Page in Printer")) << "wait " << wait << t.Screen();
        t.Settle();
        t.Type(" ");
        t.Settle();
    }
    cups.StopQueue("Raw");
    for (int wait = 5; wait <= 6; ++wait) {
        ASSERT_TRUE(t.WaitFor("Insert New Page in Printer")) << "wait " << wait << t.Screen();
        t.Settle();
        t.Type(" ");
        t.Settle();
    }
    ASSERT_TRUE(t.WaitFor("the job waits in its queue:")) << t.Screen();
    EXPECT_TRUE(t.WaitFor("job 1 on Raw")) << t.Screen();
    EXPECT_EQ(t.Screen().find("Printed to:"), std::string::npos) << t.Screen();
    EXPECT_EQ(cups.UnfinishedJobs("Raw"), std::vector<int>{1}) << cups.Log();
}

TEST_F(RoutedPrinting, TheSchedulerStoppedMidRunIsTheRunTimeErrorAndTheFileIsKept) {
    CupsScheduler cups({{.name = "Raw"}});
    // PrinterPause set: the run waits for a new sheet before each report.
    Terminal t(Program("LPT1 = cups Raw\n", "0,1,\"\",1,1,\"\"\n"));
    const std::string before = ReadBytes(dir_.File("SMITH.QOV"));
    StartPrintAll(t);
    // The waits before the worksheet, the instructions, the listing and the
    // first copy of the statement; the printer is checked before each report,
    // the statement's three copies follow one check.
    for (int wait = 1; wait <= 4; ++wait) {
        ASSERT_TRUE(t.WaitFor("Insert New Page in Printer")) << "wait " << wait << t.Screen();
        t.Settle(); // the program waits for the key now
        t.Type(" ");
        t.Settle();
    }
    ASSERT_TRUE(t.WaitFor("Insert New Page in Printer")) << t.Screen(); // before copy 2
    cups.Stop();
    t.Type(" ");
    ASSERT_TRUE(t.WaitFor("Printer/Device Not Available")) << t.Screen();
    EXPECT_EQ(ReadBytes(dir_.File("SMITH.QOV")), before) << "the taxpayer's file is untouched";
    t.Press(Key::Enter);
    ASSERT_TRUE(t.WaitFor("ESC - Exit to DOS")) << t.Screen();
}

TEST_F(RoutedPrinting, APdfPortWritesOneFileAndShowsWhereItWent) {
    fs::create_directory(dir_.Path() / "papers");
    Terminal t(Program("LPT1 = pdf papers\n"));
    StartPrintAll(t);
    ASSERT_TRUE(t.WaitFor("Printed to:")) << t.Screen();
    t.Settle();
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir_.Path() / "papers")) {
        files.push_back(entry.path());
    }
    ASSERT_EQ(files.size(), 1U);
    const std::string name = files[0].filename().string();
    EXPECT_EQ(name.rfind("SMITH-1990-all-", 0), 0U) << name;
    EXPECT_NE(t.Screen().find("papers/" + name), std::string::npos) << t.Screen();
    EXPECT_EQ(ReadBytes(files[0].string()).substr(0, 5), "%PDF-");
}

// The routing is read at the start, but the print system is not asked then:
// a scheduler that never answers holds nothing up.
TEST_F(RoutedPrinting, TheProgramStartsWithoutWaitingForTheScheduler) {
    const SilentScheduler silent;
    Terminal t(Program("LPT1 = cups Raw\nLPT2 = cups\n"));
    EXPECT_TRUE(t.WaitFor("Press Any Key to Continue")) << t.Screen();
}

// cupsd held still (SIGSTOP): the run finds the printer not ready when the
// bound ends (here the 300 ms LARKSPAN_CUPS_WAIT names); Esc pressed while
// the program waits for the scheduler (its own 3 seconds) ends the wait at
// once and the run with it, as Esc at the error window would.
TEST_F(RoutedPrinting, AHeldSchedulerIsAPrinterNotReadyAndEscEndsTheWaitForIt) {
    CupsScheduler cups({{.name = "Raw"}});
    const auto started = [&](std::optional<std::string> bound) {
        Options options = Program("LPT1 = cups Raw\n");
        options.environment["LARKSPAN_CUPS_WAIT"] = std::move(bound);
        return options;
    };
    {
        Terminal t(started("300"));
        ASSERT_TRUE(t.WaitFor("Press Any Key to Continue")) << t.Screen();
        cups.Pause();
        StartPrintAll(t);
        EXPECT_TRUE(t.WaitFor("Printer is not Ready")) << t.Screen();
        t.Press(Key::Esc);
        ASSERT_TRUE(t.WaitUntil([&] { return t.Screen().find("Working...") == std::string::npos; }))
            << t.Screen();
        t.Settle();
        EXPECT_NE(t.Screen().find("ESC - Main Menu"), std::string::npos) << t.Screen();
    }

    Terminal t(started(std::nullopt));
    StartPrintAll(t);
    const int bells = t.Bells();
    ASSERT_TRUE(t.WaitFor("Working...")) << t.Screen();
    t.Press(Key::Esc); // while the program asks the scheduler
    EXPECT_TRUE(t.WaitUntil([&] { return t.Screen().find("Working...") == std::string::npos; }))
        << t.Screen();
    t.Settle();
    EXPECT_EQ(t.Bells(), bells) << "no error window came up";
    EXPECT_EQ(t.Screen().find("Printer is not Ready"), std::string::npos) << t.Screen();
    EXPECT_NE(t.Screen().find("ESC - Main Menu"), std::string::npos) << t.Screen();
    cups.Resume();
}

// A queue with a driver (here one of A4) gets the PDF of the run: every
// sheet holds the whole printout in its columns, one sheet per form feed.
TEST_F(RoutedPrinting, PrintAllToAQueueWithADriverIsThePdfOfTheRunOnItsPaper) {
    CupsScheduler cups(std::vector<CupsScheduler::Queue>{{.name = "Office", .paper = "A4"}});
    Terminal t(Program("LPT1 = cups Office\n"));
    StartPrintAll(t);
    ASSERT_TRUE(t.WaitFor("job 1 on Office")) << t.Screen();
    const auto jobs = cups.WaitForJobs("Office", 1);
    ASSERT_EQ(jobs.size(), 1U) << cups.Log();
    const std::string golden = ReadBytes((kGolden / "worked_example/5_all.prn").string());
    EXPECT_TRUE(testing::SamePages(testing::PdfPageTexts(jobs[0].bytes, platform::Paper::A4),
                                   testing::SheetTexts(platform::LayOutSheets(golden))));
    EXPECT_NE(testing::PdfInfo(jobs[0].bytes).find("Pages:           6\n"), std::string::npos)
        << testing::PdfInfo(jobs[0].bytes);
}

} // namespace
} // namespace larkspan::e2e

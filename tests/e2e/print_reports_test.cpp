// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
// Print Reports in a real terminal: a taxpayer's file printed with "5" into
// the port file LPT1.PRN, and a port that is a named pipe nobody reads.
// The data file is written with the record writer, or typed into the form.

#include "record/tax_file.h"
#include "tests/e2e/program_run.h"
#include "tests/e2e/terminal_harness.h"
#include "tests/reports/report_cases.h"
#include "tests/support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace larkspan::e2e {
namespace {

namespace fs = std::filesystem;

const fs::path kGolden = fs::path(LARKSPAN_SOURCE_DIR) / "tests/reports/golden";

Options Larkspan() {
    Options options;
    options.program = Terminal::LarkspanBinary();
    options.dataFiles = {"QOV90.CFG",   "ACRS.TBL",    "ACRS2.TBL",    "ACRS3.TBL",
                         "ACRS4.TBL",   "ACRSSL.TBL",  "ACRSSL2.TBL",  "ACRSSL3.TBL",
                         "ACRSSL4.TBL", "ACRSSL5.TBL", "ACRSSL6.TBL",  "ACRSSL7.TBL",
                         "ACRSSL8.TBL", "ACRSSL9.TBL", "ACRSSL10.TBL", "MACRS.TBL"};
    return options;
}

// From the start to the Print Reports menu, with SMITH.QOV chosen.
void ToPrintReports(Terminal& t, const record::TaxRecord& taxpayer) {
    record::TaxFile::OpenTaxFile((t.Directory() / "SMITH.QOV").string()).WriteTaxRecord(taxpayer);
    ToMainMenu(t);
    t.Type("3");
    ASSERT_TRUE(t.WaitFor("Enter File Name,")) << t.Screen();
    t.Type("smith");
    t.Press(Key::Enter);
    ASSERT_TRUE(t.WaitFor("ESC - Main Menu")) << t.Screen();
    t.Settle();
}

TEST(PrintReports, AllReportsOfASavedRecordIntoThePortFile) {
    Terminal t(Larkspan());
    ToPrintReports(t, reports::cases::WorkedExample());
    EXPECT_EQ(t.Text(12, 15, 28), " ESC - Main Menu            ");
    t.Type("5");
    ASSERT_TRUE(t.WaitFor("Press Any Key When Ready")) << t.Screen();
    t.Type(" ");
    const std::string golden =
        larkspan::testing::ReadBytes((kGolden / "worked_example/5_all.prn").string());
    const fs::path port = t.Directory() / "LPT1.PRN";
    ASSERT_TRUE(t.WaitUntil([&] {
        std::error_code ignored;
        return fs::file_size(port, ignored) >= golden.size();
    })) << t.Screen();
    // The run is over when it says where it went; a key ends the message.
    ASSERT_TRUE(t.WaitFor("Printed to:")) << t.Screen();
    t.Settle();
    t.Type(" ");
    ASSERT_TRUE(t.WaitUntil([&] { return t.Screen().find("Printed to:") == std::string::npos; }))
        << t.Screen();
    t.Settle();
    EXPECT_EQ(larkspan::testing::ReadBytes(port.string()), golden);
    struct stat status {};
    ASSERT_EQ(::stat(port.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600U) << "the port file holds the social security number";
    EXPECT_EQ(t.Screen().find("Working..."), std::string::npos) << t.Screen();
}

// The worked example as a taxpayer types it: a new data file made through
// Data Entry, every field of the form in its order, saved with "Y"; then
// "5" prints exactly the golden printout of that record.
TEST(PrintReports, TheWorkedExampleTypedIntoTheFormPrintsTheGoldenPapers) {
    Terminal t(Larkspan());
    ToMainMenu(t);
    ToNewDataFileForm(t, "john");
    t.Settle();
    t.Type("JOHN\rQ\rTAXPAYER\r123456789\r");
    Retype(t, 4, "1500");
    Retype(t, 3, "300");
    t.Type("N\r"); // no daycare
    t.Type("Y\r"); // depreciation taken
    Retype(t, 6, "061575");
    t.Type("N\r"); // not straight line
    for (std::string_view amount : {"120000", "6000", "1500", "0", "400", "600", "900", "300",
                                    "200", "2000", "4000", "0", "150", "100"}) {
        Retype(t, 1, amount);
    }
    t.Type("C");
    t.Press(Key::Esc);
    ASSERT_TRUE(t.WaitFor("Save this Input? (Y/N)")) << t.Screen();
    t.Type("Y");
    ASSERT_TRUE(t.WaitFor("ESC - Exit to DOS")) << t.Screen();
    t.Settle();
    EXPECT_EQ(larkspan::testing::ReadBytes((t.Directory() / "JOHN.QOV").string()), [] {
        const record::RecordBytes bytes = record::PackTaxRecord(reports::cases::WorkedExample());
        return std::string(bytes.begin(), bytes.end());
    }());

    t.Type("3");
    ASSERT_TRUE(t.WaitFor("ESC - Main Menu")) << t.Screen();
    t.Settle();
    t.Type("5");
    ASSERT_TRUE(t.WaitFor("Press Any Key When Ready")) << t.Screen();
    t.Type(" ");
    const std::string golden =
        larkspan::testing::ReadBytes((kGolden / "worked_example/5_all.prn").string());
    const fs::path port = t.Directory() / "LPT1.PRN";
    ASSERT_TRUE(t.WaitUntil([&] {
        std::error_code ignored;
        return fs::file_size(port, ignored) >= golden.size();
    })) << t.Screen();
    ASSERT_TRUE(t.WaitForAt(7, 17, " 1 - Worksheet            ")) << t.Screen();
    t.Settle();
    EXPECT_EQ(larkspan::testing::ReadBytes(port.string()), golden);
}

// After a run into the port file the program says where that file is: its
// name when the program works in the folder it was started from (the
// shell's PWD), else its whole path.
TEST(PrintReports, ARunIntoThePortFileSaysWhereThePortFileIs) {
    const larkspan::testing::TempDir dir;
    const std::string folder = fs::canonical(dir.Path()).string();
    struct Case {
        std::string pwd;
        std::string shown;
    };
    for (const Case& c : {Case{folder, "LPT1.PRN"}, Case{"/", folder + "/LPT1.PRN"}}) {
        Options options = Larkspan();
        options.directory = dir.Path();
        options.environment["PWD"] = c.pwd;
        Terminal t(options);
        ToPrintReports(t, reports::cases::WorkedExample());
        t.Type("1");
        ASSERT_TRUE(t.WaitFor("Press Any Key When Ready")) << t.Screen();
        t.Type(" ");
        ASSERT_TRUE(t.WaitFor("Printed to:")) << c.pwd << t.Screen();
        t.Settle();
        EXPECT_EQ(t.Text(17, 5, static_cast<int>(c.shown.size()) + 1), c.shown + " ") << t.Screen();
        t.Type(" ");
        ASSERT_TRUE(t.WaitForAt(7, 17, " 1 - Worksheet            ")) << t.Screen();
    }
}

// "3" typed at the message of where the worksheet went closes it and
// chooses Data Entered, as at the menu; the message stands over the menu,
// the Working window already gone; Enter at the next one only closes it.
TEST(PrintReports, TheKeyThatClosesThePrintedMessageChoosesFromTheMenu) {
    Terminal t(Larkspan());
    ToPrintReports(t, reports::cases::WorkedExample());
    t.Type("1");
    ASSERT_TRUE(t.WaitFor("Press Any Key When Ready")) << t.Screen();
    t.Type(" ");
    ASSERT_TRUE(t.WaitFor("Printed to:")) << t.Screen();
    t.Settle();
    EXPECT_EQ(t.Screen().find("Working..."), std::string::npos) << t.Screen();
    EXPECT_EQ(t.Screen().find("ESC to Cancel Printing"), std::string::npos) << t.Screen();
    t.Type("3");
    ASSERT_TRUE(t.WaitFor("Press Any Key When Ready")) << t.Screen();
    t.Type(" ");
    ASSERT_TRUE(t.WaitFor("Printed to:")) << t.Screen();
    t.Settle();
    t.Press(Key::Enter);
    ASSERT_TRUE(t.WaitForAt(7, 17, " 1 - Worksheet            ")) << t.Screen();
    t.Settle();
    EXPECT_EQ(t.Screen().find("Press Any Key When Ready"), std::string::npos) << t.Screen();
    const std::string printed =
        larkspan::testing::ReadBytes((kGolden / "worked_example/1_worksheet.prn").string()) +
        larkspan::testing::ReadBytes((kGolden / "worked_example/3_listing.prn").string());
    EXPECT_EQ(larkspan::testing::ReadBytes((t.Directory() / "LPT1.PRN").string()), printed);
}

TEST(PrintReports, APipeNobodyReadsIsAPrinterThatIsNotReady) {
    Terminal t(Larkspan());
    const fs::path port = t.Directory() / "LPT1.PRN";
    ASSERT_EQ(::mkfifo(port.c_str(), 0600), 0);
    ToPrintReports(t, reports::cases::WorkedExample());
    t.Type("5");
    ASSERT_TRUE(t.WaitFor("Press Any Key When Ready")) << t.Screen();
    t.Type(" ");
    ASSERT_TRUE(t.WaitFor("Printer is not Ready")) << t.Screen();
    t.Settle();
    EXPECT_EQ(t.Text(10, 22, 31), "Prepare Printer and Press ENTER");
    EXPECT_EQ(t.Text(11, 26, 20), "or Press ESC to Quit");
    EXPECT_EQ(t.Cell(9, 27).background.Bios(), 4);
    const int bells = t.Bells();
    t.Press(Key::Enter);
    ASSERT_TRUE(t.WaitUntil([&] { return t.Bells() > bells; })) << "not asked again after a key";
    ASSERT_TRUE(t.WaitFor("Printer is not Ready")) << t.Screen();
    t.Press(Key::Esc);
    ASSERT_TRUE(t.WaitForAt(7, 17, " 1 - Worksheet            ")) << t.Screen();
    t.Settle();
    EXPECT_EQ(t.Screen().find("Printer is not Ready"), std::string::npos) << t.Screen();
    EXPECT_EQ(t.Screen().find("Working..."), std::string::npos) << t.Screen();
    EXPECT_TRUE(t.Running());
}

TEST(PrintInputForm, TheBlankFormIntoThePortFileWithoutADataFile) {
    Terminal t(Larkspan());
    ToMainMenu(t);
    const std::string menu = t.Screen();
    t.Type("1");
    ASSERT_TRUE(t.WaitFor("Print Input Form ]")) << t.Screen();
    t.Type(" ");
    const std::string golden = larkspan::testing::ReadBytes((kGolden / "input_form.prn").string());
    const fs::path port = t.Directory() / "LPT1.PRN";
    ASSERT_TRUE(t.WaitUntil([&] {
        std::error_code ignored;
        return fs::file_size(port, ignored) >= golden.size();
    })) << t.Screen();
    // The message of where it went, closed by a key rather than its 3 seconds.
    ASSERT_TRUE(t.WaitFor("Printed to:")) << t.Screen();
    t.Settle();
    t.Type(" ");
    ASSERT_TRUE(t.WaitUntil([&] { return t.Screen() == menu; })) << t.Screen();
    EXPECT_EQ(larkspan::testing::ReadBytes(port.string()), golden);
}

} // namespace
} // namespace larkspan::e2e

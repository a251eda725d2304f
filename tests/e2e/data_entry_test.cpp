// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
// Data entry in the real program and a real terminal: a whole record typed
// into the form and saved, shown again, and a change thrown away.

#include "record/tax_file.h"
#include "tests/e2e/program_run.h"
#include "tests/e2e/terminal_harness.h"
#include "tests/support/screen_expect.h"
#include "tests/support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utility>

namespace larkspan::e2e {
namespace {

// The record of a new data file after the keys of the form's upper part
// (names to the life period) that both typing tests give.
record::TaxRecord TypedUpperPart() {
    record::TaxRecord r;
    record::FreshTaxRecord(r);
    r.FirstName = "Mary";
    r.MiddleInitial = "K";
    r.LastName = "Jones";
    r.Ssn = "123456789";
    r.HomeArea = 1800;
    r.OfficeArea = 300;
    r.DaycareProvider = 1;
    r.HoursPerWeek = 40;
    r.WeeksPerYear = 50;
    r.InServiceDate = "031684";
    r.StraightLine = 1;
    r.LifePeriod = 18;
    return r;
}

// The record the keys of TypesAWholeRecord... give.
record::TaxRecord TypedRecord() {
    record::TaxRecord r = TypedUpperPart();
    r.CostBasis = 85000;
    r.MortgageInterest = 6200.5F;
    r.PropertyTax = 1400;
    r.Insurance = 450;
    r.GasUtilities = 600;
    r.ElectricUtilities = 900;
    r.OtherUtilities = 300;
    r.Maintenance = 250;
    r.BusinessExpenses = 3000;
    r.GrossProfit = 25000;
    return r;
}

std::string RecordBytes(const record::TaxRecord& r) {
    const record::RecordBytes bytes = record::PackTaxRecord(r);
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The program's page when it first waits in the form of a newly created
// data file.
ScriptedRun FreshFormAsDrawn() {
    std::vector<platform::Key> keys = Typed("  2jones");
    keys.push_back(platform::keys::Char(platform::keys::Enter));
    keys.push_back(platform::keys::Char('Y'));
    return RunScripted(keys);
}

bool FormGone(Terminal& t) {
    return t.WaitUntil([&] { return t.Text(1, 35, 10) != "Data Entry"; }) &&
           t.WaitFor("ESC - Exit to DOS");
}

TEST(DataEntry, WholeRecordTypedSavedShownAgainAndAChangeThrownAway) {
    Options options;
    options.program = Terminal::LarkspanBinary();
    options.dataFiles = {"QOV90.CFG", "QOVE90.HLP"};
    Terminal t(options);
    ToMainMenu(t);

    // Data Entry with no file chosen: the file selection creates one.
    ToNewDataFileForm(t, "jones");
    ASSERT_TRUE(t.WaitForAt(25, 1, "JONES.QOV")) << t.Screen();
    t.Settle();
    EXPECT_TRUE(testing::ExpectSamePage(t.Page(), AsShown(FreshFormAsDrawn().last)));

    t.Type("mary\rk\rjones\r123456789\r");
    Retype(t, 4, "1800");
    Retype(t, 3, "300");
    t.Type("Y\r");
    ASSERT_TRUE(t.WaitFor("Day Care Info")) << t.Screen();
    Retype(t, 2, "40");
    Retype(t, 2, "50");
    ASSERT_TRUE(t.WaitUntil([&] { return t.Row(8).find("Average hours") == std::string::npos; }))
        << t.Screen();
    t.Type("Y\r");
    Retype(t, 6, "031684");
    t.Type("Y\r");
    ASSERT_TRUE(t.WaitFor("Your property is classified as 18 yr real property")) << t.Screen();
    t.Type("18\r");
    ASSERT_TRUE(t.WaitUntil([&] { return t.Row(10).find("classified") == std::string::npos; }))
        << t.Screen();
    for (std::string_view amount : {"85000", "6200.50", "1400", "0", "450", "600", "900", "300",
                                    "250", "3000", "25000", "0", "0", "0"}) {
        Retype(t, 1, amount);
    }
    t.Type("C");
    t.Press(Key::Esc);
    ASSERT_TRUE(t.WaitFor("Save this Input? (Y/N)")) << t.Screen();
    t.Type("Y");
    ASSERT_TRUE(FormGone(t)) << t.Screen();

    const std::filesystem::path file = t.Directory() / "JONES.QOV";
    const std::string saved = testing::ReadBytes(file.string());
    EXPECT_EQ(saved, RecordBytes(TypedRecord()));
    struct stat status {};
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600U);

    // Opened again, the form shows what was saved.
    t.Settle();
    t.Type("2");
    ASSERT_TRUE(t.WaitForAt(1, 35, "Data Entry")) << t.Screen();
    t.Settle();
    EXPECT_EQ(t.Text(3, 13, 15), "Mary           ");
    EXPECT_EQ(t.Text(3, 32, 1), "K");
    EXPECT_EQ(t.Text(3, 40, 5), "Jones");
    EXPECT_EQ(t.Text(3, 65, 11), "123-45-6789");
    EXPECT_EQ(t.Text(4, 19, 6), " 1,800");
    EXPECT_EQ(t.Text(4, 45, 6), "   300");
    EXPECT_EQ(t.Text(4, 76, 1), "Y");
    EXPECT_EQ(t.Text(7, 45, 8), "03/16/84");
    EXPECT_EQ(t.Text(8, 45, 1), "Y");
    EXPECT_EQ(t.Text(9, 45, 10), " 85,000.00");
    EXPECT_EQ(t.Text(10, 45, 10), "  6,200.50");
    EXPECT_EQ(t.Text(19, 45, 10), " 25,000.00");
    EXPECT_EQ(t.Text(10, 69, 4), " 4 %"); // 300 / (1800 x 8736) x 2000 x 100 = 3.8
    EXPECT_EQ(t.Cell(3, 65).foreground.Bios(), 1);
    EXPECT_EQ(t.Cell(3, 65).background.Bios(), 3);

    // A change, then "N": the file stays as it was.
    t.Type("Z\r");
    t.Press(Key::Esc);
    ASSERT_TRUE(t.WaitFor("Save this Input? (Y/N)")) << t.Screen();
    t.Type("N");
    ASSERT_TRUE(FormGone(t)) << t.Screen();
    t.Settle();
    EXPECT_EQ(testing::ReadBytes(file.string()), saved);
}

// A figure typed as the form shows it means what it shows: "1,500" square
// feet is 1500 and "95,000" is 95000, where a comma once ended the number;
// "1,5" still stops at its comma.
TEST(DataEntry, FiguresTypedWithThousandsCommasMeanWhatTheyShow) {
    Options options;
    options.program = Terminal::LarkspanBinary();
    options.dataFiles = {"QOV90.CFG"};
    Terminal t(options);
    ToMainMenu(t);
    ToNewDataFileForm(t, "jones");
    t.Type("\r\r\r\r");
    Retype(t, 4, "1,500");
    Retype(t, 3, "1,5");
    t.Type("N\r"); // no day care
    t.Type("N\r"); // no depreciation: on to the mortgage interest
    Retype(t, 1, "95,000");
    ASSERT_TRUE(t.WaitForAt(10, 45, " 95,000.00")) << t.Screen();
    t.Settle();
    EXPECT_EQ(t.Text(4, 18, 6), " 1,500") << t.Screen();
    EXPECT_EQ(t.Text(4, 45, 6), "     1") << t.Screen();
    t.Press(Key::Esc);
    ASSERT_TRUE(t.WaitFor("Save this Input? (Y/N)")) << t.Screen();
    t.Type("Y");
    ASSERT_TRUE(FormGone(t)) << t.Screen();
    record::TaxRecord saved;
    record::TaxFile::OpenTaxFile((t.Directory() / "JONES.QOV").string()).ReadTaxRecord(saved);
    EXPECT_EQ(saved.HomeArea, 1500);
    EXPECT_EQ(saved.OfficeArea, 1);
    EXPECT_EQ(saved.MortgageInterest, 95000);
}

// Help asked for without a help file beside the program: the error window
// shows, and then the form is back in the same field with everything typed,
// in the form and in the day care window alike; the property-life question's
// help is built in. The form saves what was typed into the file still chosen.
TEST(DataEntry, HelpWithoutAHelpFileCostsTheFormNothing) {
    Options options;
    options.program = Terminal::LarkspanBinary();
    options.dataFiles = {"QOV90.CFG"};
    Terminal t(options);
    ToMainMenu(t);
    ToNewDataFileForm(t, "jones");

    auto errorShownAndGone = [&t] {
        EXPECT_TRUE(t.WaitFor("OOPS !")) << t.Screen();
        EXPECT_TRUE(t.WaitFor(" Error #:   53")) << t.Screen();
        t.Type(" ");
        EXPECT_TRUE(t.WaitUntil([&] { return t.Screen().find("OOPS") == std::string::npos; }))
            << t.Screen();
        t.Settle();
    };
    // In the form: F1 in the middle initial.
    t.Type("mary\rk");
    t.Press(Key::F1);
    errorShownAndGone();
    EXPECT_EQ(t.Text(3, 13, 4), "Mary");
    EXPECT_EQ(t.Text(3, 32, 1), "K");
    EXPECT_EQ(t.Text(25, 1, 9), "JONES.QOV");
    EXPECT_EQ((std::pair{t.Cursor().row, t.Cursor().column}), (std::pair{3, 32}));

    // In the day care window: F1 in the hours.
    t.Type("\rjones\r123456789\r");
    Retype(t, 4, "1800");
    Retype(t, 3, "300");
    t.Type("Y\r");
    ASSERT_TRUE(t.WaitFor("Day Care Info")) << t.Screen();
    t.Press(Key::Del);
    t.Press(Key::Del);
    t.Type("40");
    t.Press(Key::F1);
    errorShownAndGone();
    EXPECT_NE(t.Row(7).find("Day Care Info"), std::string::npos) << t.Screen();
    EXPECT_EQ(t.Text(8, 62, 3), " 40");
    EXPECT_EQ((std::pair{t.Cursor().row, t.Cursor().column}), (std::pair{8, 62}));
    t.Type("\r");
    Retype(t, 2, "50");
    ASSERT_TRUE(t.WaitUntil([&] { return t.Row(8).find("Average hours") == std::string::npos; }))
        << t.Screen();

    // In the property-life question: its own help, no file needed.
    t.Type("Y\r");
    Retype(t, 6, "031684");
    t.Type("Y\r");
    ASSERT_TRUE(t.WaitFor("Your property is classified as 18 yr real property")) << t.Screen();
    t.Press(Key::F1);
    ASSERT_TRUE(t.WaitFor("Help - Property Life Period")) << t.Screen();
    t.Type(" ");
    ASSERT_TRUE(t.WaitUntil([&] { return t.Screen().find("Property Life") == std::string::npos; }))
        << t.Screen();
    EXPECT_NE(t.Screen().find("Which life period did you choose"), std::string::npos);
    t.Type("18\r");
    ASSERT_TRUE(t.WaitUntil([&] { return t.Row(10).find("classified") == std::string::npos; }))
        << t.Screen();
    t.Press(Key::Esc);
    ASSERT_TRUE(t.WaitFor("Save this Input? (Y/N)")) << t.Screen();
    t.Type("Y");
    ASSERT_TRUE(FormGone(t)) << t.Screen();

    EXPECT_EQ(testing::ReadBytes((t.Directory() / "JONES.QOV").string()),
              RecordBytes(TypedUpperPart()));

    // The file is still chosen: Data Entry opens it without asking.
    t.Settle();
    t.Type("2");
    ASSERT_TRUE(t.WaitForAt(1, 35, "Data Entry")) << t.Screen();
    t.Settle();
    EXPECT_EQ(t.Text(25, 1, 9), "JONES.QOV");
    EXPECT_EQ(t.Text(3, 13, 4), "Mary");
}

} // namespace
} // namespace larkspan::e2e

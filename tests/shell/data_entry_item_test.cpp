// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
// Main menu item 2 starts the data entry form after its file check, and the
// menu is whole again when the form has gone, also after a help file error.

#include "record/tax_file.h"
#include "shell/main_menu.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/held_file.h"
#include "tests/support/keys.h"
#include "tests/support/temp_dir.h"

namespace larkspan::shell {
namespace {

using namespace testing::keys;
using testing::ExpectScreen;

class DataEntryItem : public ShellTest {
protected:
    DataEntryItem() {
        state.settings.DataPath = dir.Path().string() + "/";
        state.currentFileName = "SMITH";
        record::TaxRecord fresh;
        record::FreshTaxRecord(fresh);
        record::TaxFile::OpenTaxFile(dir.File("SMITH.QOV")).WriteTaxRecord(fresh);
    }

    bool Run() {
        return RunsToItsEnd([this] { RunMainMenu(state, functions); });
    }

    testing::TempDir dir;
    testing::ChangeDirectory inDir{dir.Path()};
    MenuFunctions functions; // item 2 left empty: the menu starts the form
};

TEST_F(DataEntryItem, StartsTheFormAndComesBackToTheMenuAsItWas) {
    console.Press('2').Press(kEsc).Press('N');
    EXPECT_FALSE(Run());
    ASSERT_EQ(waits.size(), 4U);
    EXPECT_TRUE(ExpectScreen(waits[1], 1, 35, {"Data Entry"}));
    EXPECT_TRUE(ExpectScreen(waits[1], 25, 1, {"SMITH.QOV"}));
    EXPECT_TRUE(testing::ExpectSamePage(waits[3], waits[0], testing::PageCursor::Ignored));
}

// A missing help file shows the OOPS window with 53 as any unplanned error
// does; then the form comes back with what was typed, the file still chosen,
// and saves it; the menu afterwards is whole.
TEST_F(DataEntryItem, MissingHelpFileShowsError53AndTheFormGoesOn) {
    console.Press('2').Type("ann").Press(kF1).Press(kEnter).Press(kEsc).Press('Y');
    EXPECT_FALSE(Run());
    // The waits: the menu, the form for each key up to F1, the error, the
    // form again for Esc, the save prompt, the menu.
    ASSERT_EQ(waits.size(), 9U);
    const platform::ScreenPage& error = waits[5];
    EXPECT_TRUE(ExpectScreen(error, 10, 17, {"OOPS !"}));
    EXPECT_TRUE(ExpectScreen(error, 10, 58, {" Error #:   53"}));
    EXPECT_TRUE(ExpectScreen(waits[6], 1, 35, {"Data Entry"}));
    EXPECT_TRUE(testing::ExpectCursor(waits[6], {3, 13, true})) << "back in the first name";
    EXPECT_EQ(state.currentFileName, "SMITH");
    EXPECT_TRUE(testing::ExpectSamePage(Page(), waits[0], testing::PageCursor::Ignored));
    record::TaxRecord saved;
    record::TaxFile::OpenTaxFile(dir.File("SMITH.QOV")).ReadTaxRecord(saved);
    EXPECT_EQ(saved.FirstName, "Ann" + std::string(12, ' '));
}

// One editor per taxpayer: while another program has the file open in Data
// Entry, item 2 shows the error window saying the file is in use, and the
// main menu comes back with the file still chosen and the file as it was;
// once the other program has let go, the form opens.
TEST_F(DataEntryItem, AFileOpenInAnotherProgramsDataEntryIsInUseAndNothingIsLost) {
    const std::string before = testing::ReadBytes(dir.File("SMITH.QOV"));
    {
        const testing::HeldByAnotherProgram other(dir.File("SMITH.QOV"));
        ASSERT_TRUE(other.Holding());
        console.Press('2').Press(kEnter);
        EXPECT_FALSE(Run());
        ASSERT_EQ(waits.size(), 3U); // the menu, the error window, the menu
        EXPECT_TRUE(ExpectScreen(waits[1], 12, 16,
                                 {"File in Use by Another User", "   or Program.             "}));
        EXPECT_TRUE(testing::ExpectSamePage(waits[2], waits[0], testing::PageCursor::Ignored));
        EXPECT_EQ(state.currentFileName, "SMITH");
        EXPECT_EQ(testing::ReadBytes(dir.File("SMITH.QOV")), before);
    }
    waits.clear();
    console.Press('2').Type("ann").Press(kEsc).Press('Y');
    EXPECT_FALSE(Run());
    EXPECT_TRUE(ExpectScreen(waits[1], 1, 35, {"Data Entry"}));
    record::TaxRecord saved;
    record::TaxFile::OpenTaxFile(dir.File("SMITH.QOV")).ReadTaxRecord(saved);
    EXPECT_EQ(saved.FirstName, "Ann" + std::string(12, ' '));
}

} // namespace
} // namespace larkspan::shell

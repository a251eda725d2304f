// Main menu item 2 starts the data entry form after its file check, and the
// menu is whole again when the form has gone, or after a help file error.

#include "record/tax_file.h"
#include "shell/main_menu.h"
#include "tests/shell/shell_fixture.h"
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
        state.CurrentFileName = "SMITH";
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

// A missing help file is an unplanned error: the OOPS window with 53, then
// a fresh main screen with no file chosen; nothing typed was saved.
TEST_F(DataEntryItem, MissingHelpFileShowsError53AndDropsTheFile) {
    console.Press('2').Type("ann").Press(kF1).Press(kEnter);
    EXPECT_FALSE(Run());
    ASSERT_GE(waits.size(), 3U);
    EXPECT_TRUE(ExpectScreen(waits[waits.size() - 2], 10, 17, {"OOPS !"}));
    EXPECT_TRUE(ExpectScreen(waits[waits.size() - 2], 10, 58, {" Error #:   53"}));
    EXPECT_TRUE(state.CurrentFileName.empty());
    EXPECT_TRUE(ExpectScreen(Page(), 6, 14, {"2 - Data Entry"}));
    record::TaxRecord saved;
    record::TaxFile::OpenTaxFile(dir.File("SMITH.QOV")).ReadTaxRecord(saved);
    EXPECT_EQ(saved.FirstName, std::string(15, ' '));
}

} // namespace
} // namespace larkspan::shell

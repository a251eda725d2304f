// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
// The data path as Configure System sets it, used by the data files the
// program opens and creates afterwards.

#include "shell/file_selection.h"
#include "shell/main_menu.h"
#include "tests/config/config_fixture.h"

#include <filesystem>

namespace larkspan::config {
namespace {

using testing::ExpectScreen;
using namespace testing::keys;

// Drives the main menu with scripted keys, with the file selection and Configure System plugged
// in, and checks where data files end up. The keys are queued first, the menu then runs until it
// ends, and the tests compare the program state, the files on disk and the recorded screens.
class DataPathTest : public ConfigTest {
protected:
    DataPathTest() {
        functions.selectFile = shell::SelectFile;
        functions.configureSystem = [](state::ProgramState& s) { ConfigureSystem(s); };
        // A plain file under a name the second test uses as a folder, so that path exists but can
        // hold no data file.
        testing::WriteBytes(dir.File("plain"), "not a folder");
    }

    bool RunMainMenu() {
        return RunsToItsEnd([this] { shell::RunMainMenu(state, functions); });
    }

    // Relative data paths such as "data\" are resolved against the working folder, so it must be
    // the temporary one.
    testing::ChangeDirectory here{dir.Path()};
    shell::MenuFunctions functions;
};

TEST_F(DataPathTest, FileSelectionCreatesTheDataFileInThePathSetHere) {
    std::filesystem::create_directory(dir.Path() / "data");
    Start(MakeSettings(0, 1, "", 0, 1));
    // The keys up to kEsc set the path, those from kF2 on create the file. Both happen in one run,
    // so the new path must apply without a restart.
    Script({"4", "3", "data", kEnter, kEsc, kF2, "smith", kEnter, "y"});
    EXPECT_FALSE(RunMainMenu());
    EXPECT_EQ(testing::ReadBytes(dir.File(kSettingsFileName)),
              FormatSettings(MakeSettings(0, 1, "data\\", 0, 1)));
    EXPECT_EQ(state.currentFileName, "SMITH");
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.Path() / "data" / "SMITH.QOV"));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "SMITH.QOV"));
}

TEST_F(DataPathTest, AFolderThatIsNotThereShowsThePathErrorWhenADataFileIsUsed) {
    struct Case {
        const char* why;
        const char* dataPath;
        const char* chosenFile;
        std::vector<Step> keys;
    };
    const Case cases[] = {
        {"creating a file in a folder that does not exist",
         "missing\\",
         "",
         {kF2, "SMITH", kEnter, "y"}},
        {"creating one where a plain file stands for the folder",
         "plain\\",
         "",
         {kF2, "SMITH", kEnter, "y"}},
        {"opening the chosen file in a folder that does not exist", "missing\\", "SMITH", {"2"}},
        {"opening it where a plain file stands for the folder", "plain\\", "SMITH", {"2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        waits.clear();
        Start(MakeSettings(0, 1, c.dataPath, 0, 1));
        state.currentFileName = c.chosenFile;
        for (const Step& step : c.keys) {
            Script({step});
        }
        Script({kEnter}); // leaves the error window
        EXPECT_FALSE(RunMainMenu());
        // The last page follows the kEnter that leaves the error window, so the error is on the
        // page before it. With fewer than two pages the unsigned index would wrap round.
        ASSERT_GE(waits.size(), 2U);
        const platform::ScreenPage& report = waits[waits.size() - 2];
        EXPECT_TRUE(ExpectScreen(report, 12, 16, {"Path/File Access Error,"}))
            << testing::ScreenRows(report, 9, 14);
        EXPECT_TRUE(ExpectScreen(report, 13, 16, {"   or Path Not Found."}));
        EXPECT_EQ(console.KeysLeft(), 0U);
    }
}

} // namespace
} // namespace larkspan::config

// Configure System in the real program and a real terminal: what the screen
// shows, what lands in the settings file, and what the next start makes of it.

#include "tests/e2e/terminal_harness.h"
#include "tests/support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace larkspan::e2e {
namespace {

// The program in `dir`, which keeps its settings file between runs.
Options InFolder(const testing::TempDir& dir) {
    Options options;
    options.program = Terminal::LarkspanBinary();
    options.directory = dir.Path();
    return options;
}

void ToMainMenu(Terminal& t) {
    ASSERT_TRUE(t.WaitFor("Press Any Key to Continue")) << t.Screen();
    t.Type(" ");
    ASSERT_TRUE(t.WaitFor("Press Any Key To Begin")) << t.Screen();
    t.Type(" ");
    ASSERT_TRUE(t.WaitFor("ESC - Exit to DOS")) << t.Screen();
    t.Settle();
}

void Exit(Terminal& t) {
    t.Press(Key::Esc);
    ASSERT_TRUE(t.WaitFor("If you wish to exit this")) << t.Screen();
    t.Type("y");
    auto status = t.WaitExit();
    ASSERT_TRUE(status.has_value()) << t.Screen();
    EXPECT_TRUE(status->Exited(0));
}

class ConfigureSystemEndToEnd : public ::testing::Test {
protected:
    ConfigureSystemEndToEnd() {
        testing::WriteBytes(
            dir.File("QOV90.CFG"),
            testing::ReadBytes(std::string(LARKSPAN_SOURCE_DIR) + "/data/QOV90.CFG"));
    }
    testing::TempDir dir;
};

TEST_F(ConfigureSystemEndToEnd, MonochromeRedrawsTheMainScreenAndHoldsAtTheNextStart) {
    {
        Terminal t(InFolder(dir));
        ToMainMenu(t);
        EXPECT_EQ(t.Cell(1, 1).background.Bios(), 1); // the blue title bar
        t.Type("4");
        ASSERT_TRUE(t.WaitFor("[ Configure System ]")) << t.Screen();
        t.Type("1");
        ASSERT_TRUE(t.WaitFor("[ Select Colors ]")) << t.Screen();
        t.Type("M");
        t.Press(Key::Enter);
        ASSERT_TRUE(t.WaitFor("Color changes will be activated at the Main Menu.")) << t.Screen();
        const int bells = t.Bells();
        t.Type("x"); // ends the wait and is used up
        ASSERT_TRUE(
            t.WaitUntil([&] { return t.Row(9).find("Select Colors") == std::string::npos; }));
        t.Press(Key::Esc);
        // The main screen drawn anew from the monochrome slots.
        ASSERT_TRUE(t.WaitUntil([&] { return t.Cell(1, 1).background.Bios() == 0; })) << t.Screen();
        t.Settle();
        EXPECT_EQ(t.Text(1, 2, 13), "Larkspan 1990");
        EXPECT_EQ(t.Cell(1, 2).foreground.Bios(), 15);
        EXPECT_EQ(t.Text(5, 13, 22), " 1 - Print Input Form ");
        EXPECT_EQ(t.Cell(5, 13).foreground.Bios(), 0); // the bar black on grey
        EXPECT_EQ(t.Cell(5, 13).background.Bios(), 7);
        EXPECT_EQ(t.Cell(6, 14).background.Bios(), 7); // the menu grey, not cyan
        EXPECT_EQ(t.Cell(24, 1).background.Bios(), 7); // the key bar grey, not green
        // The dark grey panel keeps its slot until the next start.
        EXPECT_EQ(t.Cell(15, 50).background.Bios(), 8);
        EXPECT_EQ(t.Bells(), bells);
        EXPECT_EQ(testing::ReadBytes(dir.File("QOV90.CFG")), "1,1,\"\",0,1,\"\"\r\n");
        Exit(t);
    }
    Terminal again(InFolder(dir));
    ToMainMenu(again);
    EXPECT_EQ(again.Cell(1, 1).background.Bios(), 0);
    EXPECT_EQ(again.Cell(5, 13).foreground.Bios(), 0);
    EXPECT_EQ(again.Cell(5, 13).background.Bios(), 7);
    EXPECT_EQ(again.Cell(15, 50).background.Bios(), 0); // now the whole map is monochrome
    Exit(again);
}

TEST_F(ConfigureSystemEndToEnd, FilePathToAFolderThenF2CreatesTheDataFileInIt) {
    std::filesystem::create_directory(dir.Path() / "taxes");
    Terminal t(InFolder(dir));
    ToMainMenu(t);
    t.Type("4");
    ASSERT_TRUE(t.WaitFor("[ Configure System ]")) << t.Screen();
    t.Type("3");
    ASSERT_TRUE(t.WaitFor("[ File Path ]")) << t.Screen();
    t.Type("taxes");
    t.Press(Key::Enter);
    ASSERT_TRUE(t.WaitUntil([&] { return t.Row(8).find("File Path") == std::string::npos; }));
    EXPECT_EQ(testing::ReadBytes(dir.File("QOV90.CFG")), "0,1,\"taxes\\\",0,1,\"\"\r\n");
    t.Press(Key::Esc);
    ASSERT_TRUE(t.WaitUntil([&] { return t.Row(5).find("Screen Colors") == std::string::npos; }));
    t.Press(Key::F2);
    ASSERT_TRUE(t.WaitFor("Enter File Name,")) << t.Screen();
    t.Type("smith");
    t.Press(Key::Enter);
    ASSERT_TRUE(t.WaitFor("Create at this Time? (Y/N)")) << t.Screen();
    t.Type("y");
    ASSERT_TRUE(t.WaitForAt(25, 1, "SMITH.QOV")) << t.Screen();
    EXPECT_EQ(std::filesystem::file_size(dir.Path() / "taxes" / "SMITH.QOV"), 143U);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "SMITH.QOV"));
    Exit(t);
}

} // namespace
} // namespace larkspan::e2e

// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
// Configure System in the real program and a real terminal: what the screen
// shows, what lands in the settings file, and what the next start makes of it.

#include "config/settings_file.h"
#include "tests/e2e/program_run.h"
#include "tests/e2e/terminal_harness.h"
#include "tests/support/screen_expect.h"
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
    using platform::keys::Char;
    const std::string colour = testing::ReadBytes(dir.File("QOV90.CFG"));
    // Title, introduction, main menu, Configure System, the answer's two
    // keys, the message, Configure System again, the main screen drawn anew.
    const auto pages =
        RunScripted({Char(' '), Char(' '), Char('4'), Char('1'), Char('M'),
                     Char(platform::keys::Enter), Char('x'), Char(platform::keys::Esc)},
                    colour)
            .waits;
    ASSERT_EQ(pages.size(), 9U);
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
        t.Settle();
        EXPECT_TRUE(testing::ExpectSamePage(t.Page(), AsShown(pages[6])));
        const int bells = t.Bells();
        t.Type("x"); // ends the wait and is used up
        ASSERT_TRUE(
            t.WaitUntil([&] { return t.Screen().find("[ Select Colors ]") == std::string::npos; }));
        t.Press(Key::Esc);
        // The main screen drawn anew from the monochrome slots.
        ASSERT_TRUE(t.WaitUntil([&] { return t.Cell(1, 1).background.Bios() == 0; })) << t.Screen();
        t.Settle();
        EXPECT_TRUE(testing::ExpectSamePage(t.Page(), AsShown(pages[8])));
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
    const std::string monochrome = testing::ReadBytes(dir.File("QOV90.CFG"));
    const auto fresh = RunScripted({Char(' '), Char(' ')}, monochrome).waits;
    ASSERT_EQ(fresh.size(), 3U);
    Terminal again(InFolder(dir));
    ToMainMenu(again);
    EXPECT_TRUE(testing::ExpectSamePage(again.Page(), AsShown(fresh[2])));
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
    // The menu gone before F2: an Esc and a key sent together are Alt with the key.
    t.Press(Key::Esc);
    ASSERT_TRUE(
        t.WaitUntil([&] { return t.Screen().find("[ Configure System ]") == std::string::npos; }));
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

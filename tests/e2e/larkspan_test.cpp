// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
// The real program in a real terminal: what a user sees and what lands on disk.

#include "tests/e2e/program_run.h"
#include "tests/e2e/terminal_harness.h"
#include "tests/support/screen_expect.h"
#include "tests/support/temp_dir.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace larkspan::e2e {
namespace {

Options Larkspan(std::vector<std::string> dataFiles = {"QOV90.CFG"}) {
    Options options;
    options.program = Terminal::LarkspanBinary();
    options.dataFiles = std::move(dataFiles);
    return options;
}

std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(Larkspan, TitleScreenAsATerminalShowsIt) {
    Terminal t(Larkspan());
    ASSERT_TRUE(t.WaitFor("Press Any Key to Continue")) << t.Screen();
    t.Settle();
    // Every cell, big letters and panels, as the program drew it, and no cursor.
    const auto pages = RunScripted({}).waits;
    ASSERT_EQ(pages.size(), 1U);
    EXPECT_TRUE(testing::ExpectSamePage(t.Page(), AsShown(pages[0])));
}

TEST(Larkspan, KeysLeadThroughTheIntroductionToTheMainMenu) {
    using platform::keys::Char;
    using platform::keys::Ext;
    const auto pages = RunScripted({Ext(platform::keys::F10), Char(platform::keys::Enter)}).waits;
    ASSERT_EQ(pages.size(), 3U);
    Terminal t(Larkspan());
    ASSERT_TRUE(t.WaitFor("Press Any Key to Continue")) << t.Screen();
    t.Press(Key::F10);
    ASSERT_TRUE(t.WaitFor("Press Any Key To Begin")) << t.Screen();
    t.Settle();
    EXPECT_TRUE(testing::ExpectSamePage(t.Page(), AsShown(pages[1])));
    t.Press(Key::Enter);
    ASSERT_TRUE(t.WaitFor("ESC - Exit to DOS")) << t.Screen();
    t.Settle();
    // The main screen: the bar blue on light grey, the dark grey panel a
    // real bright background, today's date, the version.
    EXPECT_TRUE(testing::ExpectSamePage(t.Page(), AsShown(pages[2])));
}

TEST(Larkspan, MainMenuOnXtermWithoutUtf8AndOnAnEightColourTerminal) {
    struct Case {
        const char* term;
        const char* locale;
        const char* corner; // the frame's top-left corner
        const char* side;
        int panel; // the dark grey panel's colour
    };
    const Case cases[] = {
        // Without UTF-8 the double frame falls back to the line-drawing set;
        // xterm shows the bright colours although its terminfo says 8.
        {"xterm", "C", "┌", "│", 8},
        // On the Linux console dark grey, a bright background, becomes its
        // dark colour: black.
        {"linux", "C.UTF-8", "╔", "║", 0},
    };
    for (const Case& c : cases) {
        Options options = Larkspan();
        options.term = c.term;
        options.locale = c.locale;
        Terminal t(options);
        ToMainMenu(t);
        EXPECT_EQ(t.Cell(3, 9).glyph, c.corner) << c.term << "\n" << t.Screen();
        EXPECT_EQ(t.Cell(4, 9).glyph, c.side);
        EXPECT_EQ(t.Text(3, 10, 8), "[ Main ]");
        EXPECT_EQ(t.Text(5, 13, 22), " 1 - Print Input Form ");
        EXPECT_EQ(t.Cell(15, 50).background.Bios(), c.panel) << c.term;
        EXPECT_EQ(t.Cell(5, 13).background.Bios(), 7);
    }
}

TEST(Larkspan, MissingSettingsFileStopsBeforeTheScreenIsTouched) {
    Terminal t(Larkspan({}));
    auto status = t.WaitExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(status->Exited(1));
    EXPECT_NE(t.Output().find("QOV90.CFG"), std::string::npos) << t.Output();
    EXPECT_NE(t.Output().find("no such file"), std::string::npos) << t.Output();
    EXPECT_EQ(t.Output().find("\x1b[?1049h"), std::string::npos); // never took the screen
    EXPECT_FALSE(t.AlternateScreen());
}

TEST(Larkspan, SettingsItemThatIsNotANumberIsNamed) {
    testing::TempDir dir;
    {
        std::ofstream out(dir.File("QOV90.CFG"), std::ios::binary);
        out << "0,1,\"\",0,one,\"\"\r\n";
    }
    Options options = Larkspan({});
    options.directory = dir.Path();
    Terminal t(options);
    auto status = t.WaitExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(status->Exited(1));
    EXPECT_NE(t.Output().find("item 5 (PrinterPort) is not a number"), std::string::npos)
        << t.Output();
}

// A settings file the program cannot use, whatever it is, is told in plain
// words before the screen is taken: never a wait, a crash or a huge read.
TEST(Larkspan, SettingsFileThatCannotBeUsedIsToldInPlainWords) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"endless device",
         [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); },
         "not a plain settings file"},
        {"named pipe", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
         "not a plain settings file"},
        {"quote in a text",
         [](const std::string& path) {
             std::ofstream(path, std::ios::binary) << "0,1,TA\"X\\,0,1,\"\"\r\n";
         },
         "item 3 (DataPath) holds a double quote"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TempDir dir;
        c.make(dir.File("QOV90.CFG"));
        Options options = Larkspan({});
        options.directory = dir.Path();
        Terminal t(options);
        auto status = t.WaitExit();
        ASSERT_TRUE(status.has_value());
        EXPECT_TRUE(status->Exited(1));
        EXPECT_NE(t.Output().find(c.message), std::string::npos) << t.Output();
        EXPECT_EQ(t.Output().find("\x1b[?1049h"), std::string::npos); // never took the screen
    }
}

TEST(Larkspan, HelpWindowAndBack) {
    Terminal t(Larkspan());
    ToMainMenu(t);
    const platform::ScreenPage before = t.Page();
    t.Press(Key::F1);
    ASSERT_TRUE(t.WaitFor("Help - Main Menu")) << t.Screen();
    t.Settle();
    EXPECT_EQ(t.Text(7, 17, 29), " This is the Main Menu. Press");
    // A blank shows no foreground: the colours are read where the text is.
    EXPECT_EQ(t.Cell(7, 18).foreground.Bios(), 0);
    EXPECT_EQ(t.Cell(7, 17).background.Bios(), 2);
    EXPECT_EQ(t.Text(13, 18, 20), " Any Key Exits Help ");
    EXPECT_EQ(t.Cell(13, 19).foreground.Bios(), 15);
    t.Type("q");
    ASSERT_TRUE(t.WaitUntil([&] { return t.Row(7).find("This is") == std::string::npos; }));
    t.Settle();
    EXPECT_TRUE(testing::ExpectSamePage(t.Page(), before));
}

TEST(Larkspan, AltYAtTheMainMenuBeepsAndLeavesTheMenuAsItWas) {
    Terminal t(Larkspan());
    ToMainMenu(t);
    const platform::ScreenPage before = t.Page();
    const int bells = t.Bells();
    t.Send("\x1by"); // Alt+Y as a terminal sends it: Esc and the letter at once
    ASSERT_TRUE(t.WaitUntil([&] { return t.Bells() > bells; })) << t.Screen();
    t.Settle();
    EXPECT_TRUE(testing::ExpectSamePage(t.Page(), before));
    EXPECT_EQ(t.Bells(), bells + 1);
    EXPECT_TRUE(t.Running());
}

// A character the code page lacks cannot be typed, but it is not lost
// without a word either: it sounds as a refused key does, in the menu and in
// a field, and changes nothing.
TEST(Larkspan, CharactersTheCodePageLacksSoundInTheMenuAndInAField) {
    Terminal t(Larkspan());
    ToMainMenu(t);
    const platform::ScreenPage menu = t.Page();
    for (std::string_view typed : {"\u20ac", "\u65e5", "\U0001F600"}) { // euro, CJK, emoji
        SCOPED_TRACE(typed);
        const int bells = t.Bells();
        t.Send(typed);
        ASSERT_TRUE(t.WaitUntil([&] { return t.Bells() > bells; })) << t.Screen();
        t.Settle();
        EXPECT_TRUE(testing::ExpectSamePage(t.Page(), menu));
    }
    t.Type("2");
    ASSERT_TRUE(t.WaitFor("Enter File Name,")) << t.Screen();
    t.Type("ab");
    t.Settle();
    const platform::ScreenPage field = t.Page();
    const int bells = t.Bells();
    t.Send("\u20ac");
    ASSERT_TRUE(t.WaitUntil([&] { return t.Bells() > bells; })) << t.Screen();
    t.Settle();
    EXPECT_TRUE(testing::ExpectSamePage(t.Page(), field));
    EXPECT_TRUE(t.Running());
}

TEST(Larkspan, CommandShellRoundTripComesBackToAnIntactMenu) {
    Options options = Larkspan();
    options.environment["SHELL"] = "/bin/true"; // a shell the user leaves at once
    Terminal t(options);
    ToMainMenu(t);
    const platform::ScreenPage before = t.Page();
    t.Type("5");
    ASSERT_TRUE(t.WaitUntil([&] {
        return t.Row(5).find("Print Input Form") != std::string::npos &&
               t.Output().find("Operating System Shell.") != std::string::npos;
    })) << t.Screen();
    t.Settle(300ms);
    EXPECT_TRUE(testing::ExpectSamePage(t.Page(), before));
    EXPECT_TRUE(t.Running());
}

TEST(Larkspan, YesAtTheExitLeavesTheClosingPicture) {
    Terminal t(Larkspan());
    ToMainMenu(t);
    t.Press(Key::Esc);
    ASSERT_TRUE(t.WaitFor("If you wish to exit this")) << t.Screen();
    t.Type("y");
    auto status = t.WaitExit();
    ASSERT_TRUE(status.has_value()) << t.Screen();
    EXPECT_TRUE(status->Exited(0));
    EXPECT_FALSE(t.AlternateScreen());
    // The closing picture stays on the terminal exactly as the program drew it.
    using platform::keys::Char;
    const platform::ScreenPage closing =
        RunScripted({Char(' '), Char(' '), Char(platform::keys::Esc), Char('y')}).last;
    EXPECT_TRUE(testing::ExpectSamePage(t.Page(), AsShown(closing), testing::PageCursor::Ignored));
    // The terminal is back in its normal mode.
    termios modes = t.Modes();
    EXPECT_NE(modes.c_lflag & ICANON, 0U);
    EXPECT_NE(modes.c_lflag & ECHO, 0U);
}

// The closing picture does not wipe what the user had on the terminal: the
// shell's last lines are scrolled up into the scrollback, in their order,
// and the picture is all the screen shows.
TEST(Larkspan, LeavingKeepsTheUsersLinesInTheScrollback) {
    Options options = Larkspan();
    options.program = "/bin/sh";
    options.arguments = {"-c", "echo 'the last but one line'; echo 'the last line'; exec \"$0\"",
                         Terminal::LarkspanBinary().string()};
    Terminal t(options);
    ToMainMenu(t);
    t.Press(Key::Esc);
    ASSERT_TRUE(t.WaitFor("If you wish to exit this")) << t.Screen();
    t.Type("y");
    auto status = t.WaitExit();
    ASSERT_TRUE(status && status->Exited(0)) << t.Screen();
    const std::vector<std::string>& kept = t.Scrollback();
    const auto line = std::find(kept.begin(), kept.end(), "the last but one line");
    ASSERT_NE(line, kept.end()) << t.Screen();
    ASSERT_NE(line + 1, kept.end());
    EXPECT_EQ(*(line + 1), "the last line");
    EXPECT_LE(kept.end() - line, 3) << "and no screenful of blank lines after them";
    EXPECT_EQ(t.Screen().find("the last"), std::string::npos) << t.Screen();
    EXPECT_EQ(t.Text(18, 28, 25), " for trying Larkspan 1990") << t.Screen();
}

// The write fails with EFBIG instead of the program being killed by
// SIGXFSZ: the error window, and no file, whole or partial, is left.
TEST(Larkspan, FileSizeLimitOnCreatingADataFileIsDiskFull) {
    Options options = Larkspan();
    options.fileSizeLimit = 100; // a record is 143 bytes
    Terminal t(options);
    ToMainMenu(t);
    t.Press(Key::F2);
    ASSERT_TRUE(t.WaitFor("Enter File Name,")) << t.Screen();
    t.Type("big");
    t.Press(Key::Enter);
    ASSERT_TRUE(t.WaitFor("BIG Does Not Exist")) << t.Screen();
    t.Type("Y");
    ASSERT_TRUE(t.WaitFor("Disk Full")) << t.Screen();
    EXPECT_TRUE(t.Running());
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(t.Directory())) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"QOV90.CFG"});
}

TEST(Larkspan, NewDataFileCreatedAndPickedFromTheList) {
    Terminal t(Larkspan());
    ToMainMenu(t);
    t.Press(Key::F2);
    ASSERT_TRUE(t.WaitFor("Enter File Name,")) << t.Screen();
    t.Type("newfile");
    t.Press(Key::Enter);
    ASSERT_TRUE(t.WaitFor("NEWFILE Does Not Exist")) << t.Screen();
    t.Type("Y");
    ASSERT_TRUE(t.WaitForAt(25, 1, "NEWFILE.QOV")) << t.Screen();

    const std::filesystem::path file = t.Directory() / "NEWFILE.QOV";
    std::string fresh(143, '\0');
    fresh.replace(0, 8, std::string("\x00\x00\x20\x41\x00\x00\xC8\x42", 8)); // 10.0, 100.0
    fresh.replace(8, 6, "000000");
    fresh.replace(78, 45, std::string(45, ' '));
    EXPECT_EQ(FileBytes(file), fresh);
    struct stat status {};
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600U);

    // A second file, then pick the first from the list with the arrows.
    std::filesystem::copy_file(file, t.Directory() / "OTHER.QOV");
    t.Press(Key::F2);
    ASSERT_TRUE(t.WaitFor("Enter File Name,")) << t.Screen();
    t.Press(Key::F2);
    ASSERT_TRUE(t.WaitFor("OTHER   .QOV")) << t.Screen();
    EXPECT_TRUE(t.WaitFor("NEWFILE .QOV")) << t.Screen();
    t.Press(Key::Down);
    t.Press(Key::Up);
    t.Press(Key::Enter);
    ASSERT_TRUE(t.WaitUntil([&] { return t.Row(9).find("Enter File Name,") == std::string::npos; }))
        << t.Screen();
    ASSERT_TRUE(t.WaitForAt(25, 1, "NEWFILE.QOV ")) << t.Screen();
    t.Press(Key::Down);
    t.Press(Key::F2);
    ASSERT_TRUE(t.WaitFor("Enter File Name,")) << t.Screen();
    t.Press(Key::F2);
    ASSERT_TRUE(t.WaitFor("OTHER   .QOV")) << t.Screen();
    t.Press(Key::Down);
    t.Press(Key::Enter);
    ASSERT_TRUE(t.WaitForAt(25, 1, "OTHER.QOV   ")) << t.Screen();
}

} // namespace
} // namespace larkspan::e2e

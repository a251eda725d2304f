// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "platform/errors/runtime_error.h"
#include "record/tax_file.h"
#include "shell/main_menu.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/temp_dir.h"

#include <optional>
#include <utility>

namespace larkspan::shell {
namespace {

using platform::keys::Down;
using platform::keys::Enter;
using platform::keys::Esc;
using platform::keys::Ext;
using platform::keys::F1;
using platform::keys::Up;
using testing::AttrLegend;
using testing::ExpectScreen;

// Drives the main menu with scripted keys and checks the pages it shows, the functions it calls
// and the state it leaves. Apart from the file name line test, which draws directly, a test queues
// keys, puts its stubs into functions and then calls Run. The fixture's waits hold the pages shown
// at successive key waits, the last being the one where the script ran dry: F1 and 'z' give three
// pages, menu, help and menu again. Run therefore gives false wherever the menu is still waiting,
// and true in the confirmed exit. Rows and columns count from 1.
constexpr std::uint8_t kBar = 0x71;   // blue on light grey
constexpr std::uint8_t kPlain = 0x30; // black on cyan

// Where an item's highlight bar lies and the exact text it covers, padding included. The bars
// share their right edge: 22 cells from column 13 and 24 cells from column 11 both end at column
// 34.
struct ItemPlace {
    int row;
    int barColumn;
    std::string bar;
};
const ItemPlace kItems[] = {
    {5, 13, " 1 - Print Input Form "}, {6, 13, " 2 - Data Entry       "},
    {7, 13, " 3 - Print Reports    "}, {8, 13, " 4 - Configure System "},
    {9, 13, " 5 - OS Shell         "}, {10, 11, " ESC - Exit to DOS      "},
};

class MainMenuTest : public ShellTest {
protected:
    // Runs the menu until the script ends; true when the menu itself ended.
    bool Run() {
        return RunsToItsEnd([this] { RunMainMenu(state, functions); });
    }

    // The one highlighted item of the page, 0 when none is.
    static int Highlighted(const platform::ScreenPage& page) {
        // Items are numbered from 1 in the order of kItems, which leaves 0 free to mean that
        // nothing is lit. The bound 6 is the length of kItems and has to change with it.
        int found = 0;
        for (int i = 0; i < 6; ++i) {
            const ItemPlace& item = kItems[i];
            bool lit = true;
            // An item counts as lit when its whole bar has both the bar colour and the expected
            // text, so a half-drawn bar or one partly covered by a window does not count.
            for (std::size_t k = 0; k < item.bar.size(); ++k) {
                const platform::Cell& cell =
                    page.At(item.row, item.barColumn + static_cast<int>(k));
                lit =
                    lit && cell.attr == kBar && cell.ch == static_cast<unsigned char>(item.bar[k]);
            }
            if (lit) {
                // The expectation does not stop the loop: with two lit items the test is marked as
                // failed and the later item's number is returned.
                EXPECT_EQ(found, 0) << "two items highlighted";
                found = i + 1;
            }
        }
        return found;
    }

    MenuFunctions functions;
};

TEST_F(MainMenuTest, MainScreenAsDrawn) {
    state.currentFileName = "SMITH";
    EXPECT_FALSE(Run());
    const platform::ScreenPage& page = Page();
    // Each letter stands for one attribute byte, background in the high digit and foreground in
    // the low one. The attribute strings below are laid out cell for cell under the screen text.
    AttrLegend legend{{'t', 0x17}, {'T', 0x1F}, {'g', 0x87}, {'m', 0x30}, {'s', 0x08},
                      {'b', kBar}, {'k', 0x20}, {'f', 0x03}, {'v', 0x07}};
    // The fifth row holds the lit first item: six panel cells, two of shadow and four of menu put
    // the bar at column 13, as in kItems. The shadow lies two cells left of the window and one row
    // down, so it is missing beside the top frame. The empty strings stand for rows 7 to 11, whose
    // colours are not spelled out.
    EXPECT_TRUE(ExpectScreen(
        page, 1, 1,
        {" Larkspan 1990" + std::string(55, ' ') + "04/15/90   ",
         "                                                                                ",
         "        ╔[ Main ]═════════════════════╗                                         ",
         "        ║                             ║                                         ",
         "        ║    1 - Print Input Form     ║                                         ",
         "        ║    2 - Data Entry           ║                                         ",
         "        ║    3 - Print Reports        ║                                         ",
         "        ║    4 - Configure System     ║                                         ",
         "        ║    5 - OS Shell             ║                                         ",
         "        ║  ESC - Exit to DOS          ║                                         ",
         "        ║                             ║                                         ",
         "        ╚═════════════════════════════╝                                         ",
         "                                                                                "},
        {"t" + std::string(13, 'T') + std::string(55, 't') + std::string(8, 'T') + "ttt",
         "gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
         "ggggggggmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmggggggggggggggggggggggggggggggggggggggggg",
         "ggggggssmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmggggggggggggggggggggggggggggggggggggggggg",
         "ggggggssmmmmbbbbbbbbbbbbbbbbbbbbbbmmmmmggggggggggggggggggggggggggggggggggggggggg",
         "ggggggssmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmggggggggggggggggggggggggggggggggggggggggg", "", "",
         "", "", "",
         "ggggggssmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmggggggggggggggggggggggggggggggggggggggggg",
         "ggggggsssssssssssssssssssssssssssssssggggggggggggggggggggggggggggggggggggggggggg"},
        legend));
    EXPECT_TRUE(ExpectScreen(page, 23, 1, {std::string(80, ' ')}, {std::string(80, 'g')}, legend));
    // The file name field is 12 cells wide, eight for the name and four for the extension. After
    // 62 further cells with no colour in the legend, the five 'v' fall on columns 75 to 79, where
    // the version label stands.
    EXPECT_TRUE(ExpectScreen(
        page, 24, 1,
        {"F1 Help│F2 File│" + std::string(64, ' '),
         "SMITH.QOV                                                                 90.2B "},
        {std::string(80, 'k'), std::string(12, 'f') + std::string(62, ' ') + "vvvvv"}, legend));
}

TEST_F(MainMenuTest, HighlightWrapsAroundBothWays) {
    std::vector<int> seen;
    // The hook notes the lit item at every wait, so seven keys give eight entries, the first from
    // before any key was taken.
    console.onWait = [&](const platform::ScreenPage& page) { seen.push_back(Highlighted(page)); };
    // The plain letters 'P' and 'H' equal the scan codes of the Down and Up arrows, and the menu
    // moves on them just the same: 'P' takes the bar from 2 to 3 and 'H' back to 2.
    console.Press(Up).Press(Down).Press(Down).Press('P').Press('H').Press(Up).Press(Up);
    EXPECT_FALSE(Run());
    EXPECT_EQ(seen, (std::vector<int>{1, 6, 1, 2, 3, 2, 1, 6}));
    // An un-highlighted item shows its plain text again.
    EXPECT_TRUE(ExpectScreen(Page(), 5, 13, {" 1 - Print Input Form     ║"}, {std::string(27, 'm')},
                             {{'m', kPlain}}));
}

// A screen reader reads where the hidden cursor is: on the first letter of
// the lit item after the first show and after every move, the wrap both
// ways included; the page's own cursor does not move with it.
TEST_F(MainMenuTest, AScreenReaderReadsTheLitItemAfterEveryMove) {
    console.Press(Down).Press(Down).Press(Up).Press(Up).Press(Up).Press(Down);
    EXPECT_FALSE(Run());
    // A bar's text starts with a blank, so the reading column is one past barColumn: 13 + 1 = 14
    // for the numbered items and 11 + 1 = 12 for the last one.
    EXPECT_TRUE(testing::ExpectReadingAlong(waits, {{"the first show", 5, 14},
                                                    {"Down", 6, 14},
                                                    {"Down", 7, 14},
                                                    {"Up", 6, 14},
                                                    {"Up", 5, 14},
                                                    {"Up, round to the last item", 10, 12},
                                                    {"Down, round to the first", 5, 14}}));
}

// While a function runs nothing is lit, and nothing is read there; back in
// the menu, item 1 is read again.
TEST_F(MainMenuTest, AFunctionStartsWithNoReadingPlaceAndTheMenuReadsItemOneAfterIt) {
    // Being optional, this tells a function that was not called from one that found the reading
    // place at 0, 0; an empty value fails the comparison below.
    std::optional<std::pair<int, int>> inFunction;
    functions.configureSystem = [&](state::ProgramState& s) {
        inFunction = {s.Video().readingRow, s.Video().readingColumn};
    };
    console.Press(Down).Press(Down).Press('4');
    EXPECT_FALSE(Run());
    EXPECT_EQ(inFunction, (std::pair{0, 0}));
    EXPECT_TRUE(testing::ExpectReadingAt(waits.back(), 5, 14));
}

// Up from item 1 wraps to item 6, and Enter there opens the same window that Esc opens. With no
// key left to answer it, the script ends while the question is still showing.
TEST_F(MainMenuTest, EnterOnTheLastItemOpensTheExitConfirmation) {
    console.Press(Up).Press(Enter);
    EXPECT_FALSE(Run());
    EXPECT_TRUE(ExpectScreen(Page(), 8, 15, {"╒[ Exit to DOS ]═════════════╕"}));
    EXPECT_EQ(Highlighted(Page()), 0);
}

// Down first moves the bar to item 2, so the return to item 1 is a real reset and neither the old
// place nor the digit's item. The tax file has to be on disk before Run, because choosing item 3
// loads it ahead of the function.
TEST_F(MainMenuTest, DigitDispatchesAtOnceAndTheMenuComesBackOnItemOne) {
    testing::TempDir dir;
    state.settings.DataPath = dir.Path().string() + "/";
    state.currentFileName = "SMITH";
    record::TaxRecord stored;
    record::FreshTaxRecord(stored);
    stored.GrossProfit = 1234;
    record::TaxFile::OpenTaxFile(dir.File("SMITH.QOV")).WriteTaxRecord(stored);

    int calls = 0;
    functions.printReports = [&](state::ProgramState& s) {
        ++calls;
        EXPECT_EQ(s.record.GrossProfit, 1234.0F); // the file check loaded the record
        EXPECT_EQ(Highlighted(s.Video()), 0);     // the bar did not move to item 3 first
        // The mark is put outside the menu window, where redrawing the menu alone would leave it
        // standing. Finding a blank there afterwards shows that the saved picture was restored.
        s.Video().At(15, 50).ch = '#';            // buffer 1 puts this back
    };
    console.Press(Down).Press('3');
    EXPECT_FALSE(Run());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Highlighted(Page()), 1);
    EXPECT_EQ(Page().At(15, 50).ch, ' ');
}

TEST_F(MainMenuTest, PlainKeysStandInForFunctionKeys) {
    // A semicolon has the character code 59, which is the scan code of F1, and '<' has 60, that of
    // F2. The menu takes the plain characters for the function keys.
    console.Press(';');
    EXPECT_FALSE(Run());
    EXPECT_TRUE(ExpectScreen(Page(), 6, 15, {"┌[ Help - Main Menu ]"}));

    int selections = 0;
    functions.selectFile = [&](state::ProgramState&) { ++selections; };
    console.Press('<');
    waits.clear();
    // The first run stopped inside the help window, so this one enters the menu afresh with '<' as
    // its single key.
    EXPECT_FALSE(RunsToItsEnd([this] { RunMainMenu(state, functions); }));
    EXPECT_EQ(selections, 1);
}

// One row of a framed window from its left frame column: the side line, the
// blank first column, the text padded to the interior, the side line.
std::string FramedRow(const std::string& text, int width) {
    std::string row = "│ " + text;
    // The width is that of the interior, and the blank after the side line uses up one cell of it:
    // 29 characters in a width of 34 get 34 - 1 - 29 = 4 blanks, and the row comes to 36 cells.
    // The text must be plain ASCII, since size counts bytes, and at most width - 1 long; beyond
    // that the unsigned subtraction wraps and the string constructor throws.
    row += std::string(static_cast<std::size_t>(width) - 1 - text.size(), ' ');
    return row + "│";
}

TEST_F(MainMenuTest, HelpWindowTextsAndColours) {
    console.Press(F1).Press('z');
    EXPECT_FALSE(Run());
    // The pages are indexed below, so a wrong count has to end the test here.
    ASSERT_EQ(waits.size(), 3U);
    const platform::ScreenPage& help = waits[1];
    const std::vector<std::string> lines = {
        " This is the Main Menu. Press",  " the number key that corresponds",
        " to the function you wish to",   " select, or move the highlight",
        " bar to the function and press", " ENTER.",
    };
    std::vector<std::string> text = {"┌[ Help - Main Menu ]" + std::string() + "──────────────┐"};
    std::vector<std::string> attrs = {std::string(36, 'w')};
    for (const std::string& line : lines) {
        text.push_back(FramedRow(line, 34));
        // The text colour covers the line itself, its leading blank included, and the frame colour
        // the rest. For the first line that is 2 + 29 + 4 + 1 = 36 cells.
        attrs.push_back("ww" + std::string(line.size(), 'k') + std::string(33 - line.size(), 'w') +
                        "w");
    }
    text.push_back("└── Any Key Exits Help ────────────┘");
    attrs.push_back(std::string(36, 'w'));
    AttrLegend legend{{'w', 0x2F}, {'k', 0x20}, {'s', 0x08}};
    EXPECT_TRUE(ExpectScreen(help, 6, 15, text, attrs, legend));
    // The dark grey shadow, lower left.
    for (int row = 7; row <= 13; ++row) {
        EXPECT_TRUE(ExpectScreen(help, row, 13, {}, {"ss"}, legend)) << row;
    }
    // The window takes rows 6 to 13 and columns 15 to 50; its shadow closes on row 14 with 36
    // cells from column 13 to column 48.
    EXPECT_TRUE(ExpectScreen(help, 14, 13, {}, {std::string(36, 's')}, legend));
    EXPECT_EQ(help.At(14, 49).attr, 0x87); // the shadow ends at Right - 1
    // Column 15 is the frame, 16 the blank beside it and 17 the line's own leading blank, so the
    // first letter is at 18.
    EXPECT_TRUE(testing::ExpectReadingAt(help, 7, 18)) << "read from the help's first letter";
    // Any key closes it and the menu is as it was, item 1 highlighted.
    EXPECT_EQ(waits[2], waits[0]);
}

TEST_F(MainMenuTest, FileNameLineIsBlankedForAShorterName) {
    state.currentFileName = "ABCDEFGH";
    DrawFileNameLine(state);
    // Eight letters and the extension fill the 12 coloured cells; the thirteenth is checked as a
    // blank. The shorter name drawn next must wipe cells 7 to 12, and an empty name leaves no
    // extension behind either.
    EXPECT_TRUE(ExpectScreen(Page(), 25, 1, {"ABCDEFGH.QOV "}, {"ffffffffffff"}, {{'f', 0x03}}));
    state.currentFileName = "AB";
    DrawFileNameLine(state);
    EXPECT_TRUE(ExpectScreen(Page(), 25, 1, {"AB.QOV       "}, {"ffffffffffff"}, {{'f', 0x03}}));
    state.currentFileName.clear();
    DrawFileNameLine(state);
    EXPECT_TRUE(ExpectScreen(Page(), 25, 1, {"             "}, {"ffffffffffff"}, {{'f', 0x03}}));
}

TEST_F(MainMenuTest, KeyWithoutMeaningBeepsAndKeepsTheBar) {
    console.Press(Down).Press('x').Press(Ext(platform::keys::F10));
    EXPECT_FALSE(Run());
    // Two default sounds are expected, one for the letter and one for the extended key; the Down
    // before them makes none.
    EXPECT_EQ(console.Sounds(), (std::vector<platform::Sound>{{}, {}}));
    EXPECT_EQ(Highlighted(Page()), 2);
}

TEST_F(MainMenuTest, DataEntryWithoutAFileAsksForOneAndStopsWhenNoneIsChosen) {
    int selections = 0;
    int entries = 0;
    // This stub leaves the file name empty, as when the user backs out of the choice. Data entry
    // must then be skipped and the menu come back on item 1.
    functions.selectFile = [&](state::ProgramState&) { ++selections; };
    functions.dataEntry = [&](state::ProgramState&) { ++entries; };
    console.Press('2');
    EXPECT_FALSE(Run());
    EXPECT_EQ(selections, 1);
    EXPECT_EQ(entries, 0);
    EXPECT_EQ(Highlighted(Page()), 1);
}

TEST_F(MainMenuTest, PrintInputFormNeverAsksForAFile) {
    int selections = 0;
    int forms = 0;
    functions.selectFile = [&](state::ProgramState&) { ++selections; };
    functions.printInputForm = [&](state::ProgramState&) -> std::optional<platform::Key> {
        ++forms;
        // An empty result means there is no key to hand back, so the menu waits for the next one.
        return std::nullopt;
    };
    console.Press('1');
    EXPECT_FALSE(Run());
    EXPECT_EQ(forms, 1);
    EXPECT_EQ(selections, 0);
    EXPECT_EQ(waits.back(), waits.front());
}

// A key the blank form hands back (the one that closed its last message) is
// acted on as if typed at the menu.
TEST_F(MainMenuTest, AKeyThePrintInputFormHandsBackChoosesFromTheMenu) {
    int configurations = 0;
    // The script holds just the '1', so the configure function can be reached through this
    // returned '4' alone.
    functions.printInputForm = [](state::ProgramState&) -> std::optional<platform::Key> {
        return platform::keys::Char('4');
    };
    functions.configureSystem = [&](state::ProgramState&) { ++configurations; };
    console.Press('1');
    EXPECT_FALSE(Run());
    EXPECT_EQ(configurations, 1);
}

TEST_F(MainMenuTest, RunTimeErrorIsReportedAndTheMainScreenDrawnAnew) {
    state.currentFileName = "SMITH";
    functions.configureSystem = [](state::ProgramState& s) {
        // The mark on the panel is made before the error is thrown, so its absence later shows
        // that the main screen was drawn again. The three waits are the menu, the error message
        // that Enter closes, and the new menu.
        s.Video().At(2, 2).ch = '#';
        throw platform::RunTimeError(53);
    };
    console.Press('4').Press(Enter);
    EXPECT_FALSE(Run());
    ASSERT_EQ(waits.size(), 3U);
    EXPECT_TRUE(ExpectScreen(waits[1], 10, 17, {"OOPS !"}));
    EXPECT_TRUE(testing::ExpectReadingAt(waits[1], 10, 17));
    EXPECT_TRUE(state.currentFileName.empty());
    EXPECT_EQ(Page().At(2, 2).ch, ' ');
    EXPECT_TRUE(ExpectScreen(Page(), 25, 1, {"            "}));
    EXPECT_EQ(Highlighted(Page()), 1);
}

TEST_F(MainMenuTest, ColourChangeRedrawsTheWholeMainScreen) {
    functions.configureSystem = [](state::ProgramState& s) {
        s.colorMap = state::ColorMapFor(1);
        // Cells already drawn hold finished attribute bytes and do not follow a new colour map.
        // The flag tells the menu to draw everything again, and the menu must lower it once that
        // is done.
        s.colourChanged = true;
    };
    console.Press('4');
    EXPECT_FALSE(Run());
    EXPECT_FALSE(state.colourChanged);
    EXPECT_EQ(Page().At(2, 40).attr, 0x07); // the panel: slot 7 on slot 8 is now grey on black
    EXPECT_EQ(Page().At(5, 13).attr, 0x70); // the bar: slot 1 on slot 7, black on grey
}

TEST_F(MainMenuTest, CommandShellRoundTripComesBackToAnIntactMenu) {
    platform::ScreenPage atShell;
    // The page is copied while the shell runs, because the menu is drawn over it again before Run
    // returns.
    console.onShell = [&] { atShell = console.Video(); };
    console.Press('5');
    EXPECT_FALSE(Run());
    EXPECT_EQ(console.ShellRuns(), 1);
    EXPECT_TRUE(ExpectScreen(
        atShell, 1, 1,
        {std::string(80, ' '), "Operating System Shell.  Enter EXIT to return to program.   "},
        {std::string(80, 'n'), std::string(57, 'y') + "nnn"}, {{'y', 0x0E}, {'n', 0x07}},
        testing::CursorAt{3, 1, false}));
    EXPECT_EQ(atShell.foreground, 7);
    EXPECT_EQ(waits.back().cells, waits.front().cells);
}

TEST_F(MainMenuTest, ExitConfirmedLeavesTheClosingPicture) {
    console.Press(Esc).Press('y');
    EXPECT_TRUE(Run());
    const platform::ScreenPage& page = Page();
    EXPECT_TRUE(ExpectScreen(page, 18, 1, {std::string(27, ' ') + " for trying Larkspan 1990"},
                             {std::string(27, 'c') + std::string(25, 'y')},
                             {{'y', 0x0E}, {'c', 0x03}}));
    // Rows 10 to 17 hold big letters built from full blocks, code 219 in the screen's character
    // set. The cell checks alone would also pass on an empty area, so the count makes sure that
    // something was drawn.
    int blocks = 0;
    for (int row = 10; row <= 17; ++row) {
        for (int column = 1; column <= 80; ++column) {
            const platform::Cell& cell = page.At(row, column);
            if (cell.ch == 219) {
                ++blocks;
                EXPECT_EQ(cell.attr, 0x02);
            } else {
                EXPECT_EQ(cell, (platform::Cell{' ', 0x03}));
            }
        }
    }
    EXPECT_GT(blocks, 100);
    EXPECT_FALSE(page.blinking);
}

TEST_F(MainMenuTest, ExitDeclinedPutsTheMenuBack) {
    // The first Esc opens the question and the second is the "any other key" that declines it, so
    // the same key must not be taken as a yes.
    console.Press(Esc).Press(Esc);
    EXPECT_FALSE(Run());
    ASSERT_EQ(waits.size(), 3U);
    AttrLegend legend{{'w', 0x6F}, {'y', 0x6E}};
    // The inside is 28 cells wide, 30 with the frame. In the third attribute string the 'y' is the
    // nineteenth cell, column 33, and picks out the letter Y in the second line of text.
    EXPECT_TRUE(ExpectScreen(
        waits[1], 8, 15,
        {"╒[ Exit to DOS ]═════════════╕", FramedRow(" If you wish to exit this", 28),
         FramedRow(" program, press Y, else", 28), FramedRow(" any other key to return", 28),
         FramedRow(" to the program.", 28), "╘════════════════════════════╛"},
        {std::string(30, 'w'), "", "wwwwwwwwwwwwwwwwwwywwwwwwwwwww"}, legend));
    EXPECT_TRUE(testing::ExpectReadingAt(waits[1], 9, 18)) << "the question, from its first letter";
    EXPECT_EQ(waits[2].cells, waits[0].cells);
    EXPECT_TRUE(testing::ExpectReadingAt(waits[2], 5, 14)) << "the menu's lit item again";
    EXPECT_EQ(Highlighted(Page()), 1);
}

} // namespace
} // namespace larkspan::shell

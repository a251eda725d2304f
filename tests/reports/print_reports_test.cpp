// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
// Print Reports and Print Input Form on the scripted console: the windows as
// drawn, the menu keys, and what a print run sends to the printer for each
// way a user goes through it.

#include "record/tax_file.h"
#include "reports/print_reports.h"
#include "tests/reports/report_cases.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/keys.h"
#include "tests/support/runtime_error_code.h"
#include "tests/support/temp_dir.h"

#include <algorithm>
#include <filesystem>

namespace larkspan::reports {
namespace {

namespace fs = std::filesystem;
using namespace larkspan::testing::keys;
using larkspan::testing::AttrLegend;
using larkspan::testing::ExpectScreen;
using shell::FrameLine;

// The same directory that golden_printout_test.cpp compares with and can rewrite. The tests here
// read it through Golden, so a deliberate change of a layout reaches both sets of tests at once.
const fs::path kGolden = fs::path(LARKSPAN_SOURCE_DIR) / "tests/reports/golden";

// The colours the program's identity colour map gives the slots.
constexpr std::uint8_t kMenu = 0x30;      // 0/3
// An attribute byte holds the background in its high half and the foreground in its low half, so
// 1/7, colour 1 on colour 7, is 7 * 16 + 1 = 0x71. The lit menu item and the bright text of the
// dialogs share this value, which is why Highlighted compares the text of an item as well as its
// colour.
constexpr std::uint8_t kBar = 0x71;       // 1/7
constexpr std::uint8_t kDialog = 0x70;    // 0/7
constexpr std::uint8_t kDialogHot = 0x71; // 1/7
constexpr std::uint8_t kError = 0x4F;     // 15/4

// The cells' glyphs as the screen shows them (UTF-8).
std::string Text(const platform::ScreenPage& page, int row, int column, std::size_t length) {
    // Each cell holds one code page 437 byte, so the length counts cells and not bytes of the
    // result: the three cells "╒══" come back as nine bytes of UTF-8. The bytes are gathered first
    // and converted in one call.
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        text += static_cast<char>(page.At(row, column + static_cast<int>(i)).ch);
    }
    return platform::Utf8FromCp437(text);
}

// Each of the 25 rows is searched by itself over its 80 columns, counted from 1. A text that runs
// on into the next row is therefore not found; pass a piece that stands on a single row.
bool Shows(const platform::ScreenPage& page, const std::string& text) {
    for (int row = 1; row <= 25; ++row) {
        if (Text(page, row, 1, 80).find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

class PrintReportsTest : public shell::ShellTest {
protected:
    // Gives every test a filer's file on disk to print from. The worked example is written to
    // SMITH.QOV in the temporary directory, and the state names it by path and by bare name, so a
    // run has to find and read it as the program would. The expected printouts are the golden
    // files of that same case.
    PrintReportsTest() {
        state.settings.DataPath = dir.Path().string() + "/";
        state.currentFileName = "SMITH";
        record::TaxFile::OpenTaxFile(dir.File("SMITH.QOV")).WriteTaxRecord(cases::WorkedExample());
    }

    // Runs Print Reports until it returns (true) or the script ends (false).
    bool Run() {
        // False is the usual result of a test that ends back in the menu: the script has no key
        // for the menu's next wait. A test that expects true claims that Print Reports was really
        // left.
        return RunsToItsEnd([this] { PrintReports(state); });
    }

    // A key for the next wait, after enough idle steps for the cancel
    // points before it to find no key.
    platform::ScriptedConsole& Then(platform::Key key) {
        // A cancel point takes one step of the script, be it idle or a key, so a key queued too
        // early would be swallowed by the run before. Idle steps left over pass at the menu
        // without effect, because its wait goes on until a key comes; eight need not match the
        // number of cancel points exactly.
        for (int i = 0; i < 8; ++i) {
            console.Idle();
        }
        return console.Press(key);
    }

    // Looks at the page's current colours, not at those of any cell. Under the identity colour map
    // slot 7 on slot 1 is plainly colour 7 on colour 1.
    void ExpectColours7On1() const {
        EXPECT_EQ(Page().foreground, 7);
        EXPECT_EQ(Page().background, 1);
    }

    // Everything sent to port 1 since the console was made. Several runs in one test add up here,
    // so such a test compares with the joined texts or cuts off what was there before.
    [[nodiscard]] std::string Paper() const { return console.PrinterOutput(1); }
    [[nodiscard]] int Count(const std::string& text) const {
        return cases::Occurrences(Paper(), text);
    }
    // The name is relative to the golden directory, so a file of a case needs its directory too,
    // as in "worked_example/1_worksheet.prn".
    static std::string Golden(const std::string& name) {
        return larkspan::testing::ReadBytes((kGolden / name).string());
    }

    // The highlighted item of the menu (1 to 5, 6 for Esc), 0 for none.
    static int Highlighted(const platform::ScreenPage& page) {
        // The texts carry their padding, so a bar of the wrong width does not count as lit. The
        // Esc item starts two columns further left than the others and is two cells longer, which
        // makes all the bars end in column 42: 17 + 26 - 1 and 15 + 28 - 1.
        const struct {
            int row;
            int column;
            const char* bar;
        } bars[] = {
            {7, 17, " 1 - Worksheet            "},  {8, 17, " 2 - Filing Instructions  "},
            {9, 17, " 3 - Data Entered         "},  {10, 17, " 4 - Tax Return Statement "},
            {11, 17, " 5 - Print All Reports    "}, {12, 15, " ESC - Main Menu            "},
        };
        int found = 0;
        for (int i = 0; i < 6; ++i) {
            const std::string_view bar = bars[i].bar;
            // An item counts as lit when its text stands in its place and every one of its cells
            // has the bar's colour. The texts are plain ASCII, so their size in bytes is also
            // their width in cells.
            bool lit = Text(page, bars[i].row, bars[i].column, bar.size()) == bar;
            for (std::size_t k = 0; k < bar.size(); ++k) {
                lit =
                    lit && page.At(bars[i].row, bars[i].column + static_cast<int>(k)).attr == kBar;
            }
            if (lit) {
                // A second lit item fails the test but does not stop the search; the lowest lit
                // item on the screen is then returned.
                EXPECT_EQ(found, 0) << "two items highlighted";
                found = i + 1;
            }
        }
        return found;
    }

    // Holds the filer's file and is where DataPath points. As a member it exists before the
    // constructor's body writes into it.
    larkspan::testing::TempDir dir;
    // The test runs with the shipped data directory as its current directory, as GoldenPrintouts
    // does for the rate tables, so both work from the same tables. The filer's own file is reached
    // through DataPath instead.
    larkspan::testing::ChangeDirectory intoData_{fs::path(LARKSPAN_SOURCE_DIR) / "data"};
};

// With no key in the script the first wait ends the run, and the page is the menu as first shown.
// The number after a text is its distance from the frame's left side: 13 + 5 puts the items in
// column 18. The bar begins one cell before that, after four menu-coloured cells, and 4 + 26 + 5
// makes up the 35 cells of the whole frame.
TEST_F(PrintReportsTest, MenuAsDrawn) {
    EXPECT_FALSE(Run());
    const AttrLegend legend{{'m', kMenu}, {'b', kBar}};
    EXPECT_TRUE(ExpectScreen(
        Page(), 5, 13,
        {FrameLine("╒", "═", "╕", 33, "[ Print Reports ]"), FrameLine("│", " ", "│", 33),
         FrameLine("│", " ", "│", 33, "1 - Worksheet", 5),
         FrameLine("│", " ", "│", 33, "2 - Filing Instructions", 5),
         FrameLine("│", " ", "│", 33, "3 - Data Entered", 5),
         FrameLine("│", " ", "│", 33, "4 - Tax Return Statement", 5),
         FrameLine("│", " ", "│", 33, "5 - Print All Reports", 5),
         FrameLine("│", " ", "│", 33, "ESC - Main Menu", 3), FrameLine("│", " ", "│", 33),
         FrameLine("╘", "═", "╛", 33)},
        {std::string(35, 'm'), std::string(35, 'm'), "mmmm" + std::string(26, 'b') + "mmmmm",
         std::string(35, 'm'), "", "", "", std::string(35, 'm')},
        legend));
}

// Each wait is recorded before its key is taken. A case that stays in the menu therefore lists one
// more highlight than it has keys, for the wait at which the script ends, while a case that leaves
// lists exactly as many.
TEST_F(PrintReportsTest, MenuKeys) {
    struct Case {
        std::vector<platform::Key> keys;
        std::vector<int> highlighted; // at each wait
        int beeps;
        bool left;
        const char* why;
    };
    // The extended codes of Up and Down are 72 and 80, which are also the letters H and P. In the
    // last case the 0 is the Prepare Printer window, under which no item is lit; the Esc after it
    // closes that window, not the menu, so the run does not count as left.
    const Case cases[] = {
        {{kUp, kDown}, {1, 6, 1}, 0, false, "Up from item 1 to the Esc item, Down back"},
        {{kDown, kDown, kDown, kDown, kDown, kDown},
         {1, 2, 3, 4, 5, 6, 1},
         0,
         false,
         "Down through every item and round"},
        {{platform::keys::Char('H'), platform::keys::Char('P')},
         {1, 6, 1},
         0,
         false,
         "H and P share the codes of Up and Down"},
        {{platform::keys::Char('x'), kLeft}, {1, 1, 1}, 2, false, "other keys beep"},
        {{kUp, kEnter}, {1, 6}, 0, true, "Enter on the Esc item leaves"},
        {{kDown, kEsc}, {1, 2}, 0, true, "Esc leaves from any item"},
        {{kDown, kDown, kEnter, kEsc},
         {1, 2, 3, 0, 1},
         0,
         false,
         "Enter chooses the highlighted report; after it only item 1 is lit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<int> seen;
        // Set anew for each case, because it records into a list that lives for one pass of the
        // loop.
        console.onWait = [&](const platform::ScreenPage& page) {
            seen.push_back(Highlighted(page));
        };
        // All cases share the fixture's console, so the beeps of the case before must go before
        // this one's are counted.
        console.ClearSounds();
        for (const platform::Key key : c.keys) {
            console.Press(key);
        }
        EXPECT_EQ(Run(), c.left);
        EXPECT_EQ(seen, c.highlighted);
        EXPECT_EQ(static_cast<int>(console.Sounds().size()), c.beeps);
        // Shows that each scripted key was really read; a menu that returned too early would leave
        // some behind.
        EXPECT_EQ(console.KeysLeft(), 0U);
        EXPECT_EQ(Paper(), "");
    }
}

// A screen reader reads where the hidden cursor is: the first letter of the
// lit item, after the first show and every move, round both ways.
TEST_F(PrintReportsTest, AScreenReaderReadsTheLitItemAfterEveryMove) {
    // Six keys give seven waits, the first before any key. The cursor stands on the first letter,
    // one cell inside the bar, which begins with a space: column 18 for a bar from column 17, and
    // column 16 for the Esc item from column 15.
    console.Press(kDown).Press(kDown).Press(kUp).Press(kUp).Press(kUp).Press(kDown);
    EXPECT_FALSE(Run());
    EXPECT_TRUE(larkspan::testing::ExpectReadingAlong(waits, {{"the first show", 7, 18},
                                                              {"Down", 8, 18},
                                                              {"Down", 9, 18},
                                                              {"Up", 8, 18},
                                                              {"Up", 7, 18},
                                                              {"Up, round to Esc", 12, 16},
                                                              {"Down, round to 1", 7, 18}}));
}

TEST_F(PrintReportsTest, LeavingSetsTheColoursBackToSlot7OnSlot1) {
    console.Press(kEsc);
    // The run has to return for the check to mean anything: while the menu is still up, the page
    // holds the menu's own drawing state.
    ASSERT_TRUE(Run());
    ExpectColours7On1();
}

TEST_F(PrintReportsTest, MenuHelpAndBackToItem1) {
    console.Press(kDown).Press(kF1);
    EXPECT_FALSE(Run());
    // Waits 0 and 1 are the menu with items 1 and 2 lit; wait 2 is the help that F1 opened over
    // it.
    const platform::ScreenPage help = waits.at(2);
    EXPECT_EQ(Text(help, 10, 29, 30), "╒[ Help - Print Reports Menu ]");
    EXPECT_EQ(Text(help, 12, 31, 39), "Select the items you want to print, or ");
    EXPECT_EQ(Text(help, 17, 31, 20), "insert another page.");
    EXPECT_EQ(Text(help, 19, 40, 20), " Any Key Exits Help ");
    EXPECT_EQ(help.At(12, 31).attr, 0x20);
    EXPECT_EQ(help.At(19, 40).attr, 0x2F);
    EXPECT_EQ(Highlighted(help), 0) << "the highlight is removed before the help";
    console.Press('q');
    waits.clear();
    EXPECT_FALSE(Run());
    EXPECT_EQ(Highlighted(waits.at(0)), 1);
}

TEST_F(PrintReportsTest, PreparePrinterWindowAndItsHelp) {
    // A digit chooses its report at once, without Enter, so wait 1 is already the Prepare Printer
    // window and wait 2 its help. Both can be held by reference, since no further run adds to the
    // waits.
    console.Press('2').Press(kF1);
    EXPECT_FALSE(Run());
    const platform::ScreenPage& prepare = waits.at(1);
    const AttrLegend legend{{'d', kDialog}, {'h', kDialogHot}};
    EXPECT_TRUE(ExpectScreen(prepare, 9, 17,
                             {FrameLine("╒", "═", "╕", 27),
                              FrameLine("│", " ", "│", 27, "Prepare Printer", 7),
                              FrameLine("│", " ", "│", 27, "Press Any Key When Ready", 2),
                              FrameLine("│", " ", "│", 27, "ESC to Exit", 9),
                              FrameLine("│", " ", "│", 27), FrameLine("╘", "═", "╛", 27)},
                             {std::string(29, 'd'), "ddddddd" + std::string(15, 'h') + "ddddddd",
                              "dd" + std::string(24, 'h') + "ddd", std::string(29, 'd')},
                             legend));
    // The cursor goes to the first line of the text: the frame starts in column 17 and the text 7
    // cells further on, which gives column 24.
    EXPECT_TRUE(larkspan::testing::ExpectReadingAt(prepare, 10, 24));
    const platform::ScreenPage& help = waits.at(2);
    EXPECT_EQ(Text(help, 13, 29, 27), "╒[ Help - Prepare Printer ]");
    EXPECT_EQ(Text(help, 15, 31, 42), "Pressing any key will begin the process of");
    EXPECT_EQ(Text(help, 18, 31, 31), "back to the Print Reports Menu.");
    EXPECT_EQ(Text(help, 20, 40, 20), " Any Key Exits Help ");
    EXPECT_TRUE(larkspan::testing::ExpectReadingAt(help, 15, 31));
}

// The missing file is what proves the order. If the record were read as soon as a report is
// chosen, the run would end in the error that
// AMissingDataFileIsItsRunTimeErrorBeforeAnythingIsPrinted expects, and not back in the menu.
TEST_F(PrintReportsTest, EscAtPreparePrinterReadsNoFileAndPrintsNothing) {
    state.currentFileName = "NOFILE"; // reading it would be error 53
    console.Press('5').Press(kEsc);
    EXPECT_FALSE(Run());
    EXPECT_EQ(Paper(), "");
    EXPECT_EQ(Highlighted(Page()), 1);
    EXPECT_FALSE(Shows(Page(), "Prepare Printer"));
}

TEST_F(PrintReportsTest, EachChoicePrintsItsReportsAsTheGoldenFiles) {
    const struct {
        char choice;
        const char* file;
    } choices[] = {{'1', "1_worksheet.prn"},
                   {'2', "2_instructions.prn"},
                   {'3', "3_listing.prn"},
                   {'4', "4_statement.prn"},
                   {'5', "5_all.prn"}};
    // All five choices are made in a single run of the menu, so the expected paper is the golden
    // files joined in the order of the choices. Those files hold what PrintReportsTo prints, so a
    // match also shows that going through the menu adds no byte of its own.
    std::string expected;
    for (const auto& c : choices) {
        // Idle first: the cancel points of the run before take any key.
        Then(platform::keys::Char(static_cast<unsigned char>(c.choice))).Press(' ');
        expected += Golden(std::string("worked_example/") + c.file);
    }
    EXPECT_FALSE(Run());
    EXPECT_EQ(Paper(), expected);
    EXPECT_EQ(Highlighted(Page()), 1) << "the menu starts again at item 1";
}

TEST_F(PrintReportsTest, EachRunIsNamedForItsJobAndARoutedRunTellsWhereItWent) {
    const std::string pdf = "/home/me/Taxes/SMITH-1990-all-20261224-153012.pdf";
    console.SetPrinterDelivered(1, {.where = pdf});
    console.Press('1').Press(' ');
    // Idle first: the worksheet's cancel points and its message take it.
    Then(platform::keys::Char('5')).Press(' ');
    EXPECT_FALSE(Run()); // at the second message
    // The names carry the filer's file name without its extension and one word for the report
    // chosen. Print All Reports is one run named "all", not a run for each report.
    EXPECT_EQ(console.PrintRuns(1),
              (std::vector<platform::PrintRunName>{{.fileName = "SMITH", .report = "worksheet"},
                                                   {.fileName = "SMITH", .report = "all"}}));
    // The script ends at the message of the second run, so the last wait is that message. Its
    // title row is compared by its beginning, the rows under it whole.
    const platform::ScreenPage& shown = waits.back();
    EXPECT_EQ(Text(shown, 15, 3, 12), "╒[ Printed ]");
    const AttrLegend legend{{'d', kDialog}, {'h', kDialogHot}};
    EXPECT_TRUE(ExpectScreen(shown, 16, 3,
                             {FrameLine("│", " ", "│", 75, "Printed to:", 2),
                              FrameLine("│", " ", "│", 75, pdf, 2), FrameLine("╘", "═", "╛", 75)},
                             {"dd" + std::string(11, 'h') + std::string(64, 'd'),
                              std::string(77, 'd'), std::string(77, 'd')},
                             legend));
    EXPECT_FALSE(Shows(shown, "Working...")) << "the run's window is closed first";
    EXPECT_TRUE(Shows(shown, " 1 - Worksheet ")) << "the menu under it";
    // The shadow, two columns left of the frame and one row under it, is
    // on the screen whole.
    for (int row = 16; row <= 19; ++row) {
        // The frame covers rows 15 to 18 and columns 3 to 79. Moved two columns left and one row
        // down, its shadow covers rows 16 to 19 and columns 1 to 77; beside the frame just columns
        // 1 and 2 of it are visible, and in row 19 its full width.
        for (int column = 1; column <= (row == 19 ? 77 : 2); ++column) {
            EXPECT_EQ(shown.At(row, column).attr, 0x08) << row << ", " << column;
        }
    }
}

// The key that closes the message of where a run went is also the menu's,
// but Esc, Enter and the space bar, which only close it. Each key is typed
// at the message itself.
TEST_F(PrintReportsTest, TheKeyThatEndsThePrintedMessageGoesOnToTheMenu) {
    const struct {
        const char* name;
        platform::Key key;
        std::vector<platform::PrintRunName> runs; // once the next wait has nothing
        bool left;                                // Print Reports returned
    } cases[] = {
        {"3 prints the listing next",
         platform::keys::Char('3'),
         {{.fileName = "SMITH", .report = "worksheet"}, {.fileName = "SMITH", .report = "listing"}},
         false},
        {"Enter only closes",
         platform::keys::Char(platform::keys::Enter),
         {{.fileName = "SMITH", .report = "worksheet"}},
         false},
        {"the space bar only closes",
         platform::keys::Char(' '),
         {{.fileName = "SMITH", .report = "worksheet"}},
         false},
        {"Esc only closes", kEsc, {{.fileName = "SMITH", .report = "worksheet"}}, false},
    };
    for (const auto& c : cases) {
        // Each case gets its own console and state, because the list of print runs keeps growing
        // on one console. The fixture's colour map and settings are copied so that the windows
        // look the same and SMITH.QOV is found.
        platform::ScriptedConsole runConsole;
        state::ProgramState runState{runConsole};
        runState.colorMap = state.colorMap;
        runState.settings = state.settings;
        runState.currentFileName = "SMITH";
        runConsole.SetPrinterDelivered(1, {.where = "/home/me/LPT1.PRN"});
        int messages = 0;
        int prepares = 0;
        runConsole.onWait = [&](const platform::ScreenPage& page) {
            // The counters rise just when their window is on the screen, since the text is tested
            // first. The case's key is typed at the first message alone, so a second message finds
            // the script empty and ends the run. With '3' the way is: menu, Prepare Printer,
            // message, menu, Prepare Printer, message, which gives two runs and two messages.
            if (Shows(page, "Printed to:") && ++messages == 1) {
                runConsole.ClearSounds();
                runConsole.Press(c.key);
            } else if (Shows(page, "Press Any Key When Ready") && ++prepares == 2) {
                runConsole.Press(' ');
            }
        };
        runConsole.Press('1').Press(' ');
        EXPECT_EQ(RunsToItsEnd([&runState] { PrintReports(runState); }), c.left) << c.name;
        EXPECT_EQ(runConsole.PrintRuns(1), c.runs) << c.name;
        EXPECT_EQ(messages, static_cast<int>(c.runs.size())) << c.name;
        // No key the menu does not know (a space would beep there).
        EXPECT_TRUE(runConsole.Sounds().empty()) << c.name;
    }
}

// The same window as for a delivered run, with another title and first line when the job waits.
// The bright text is 51 cells long from the third cell on, and 2 + 51 + 24 makes the 77 cells of
// the frame with its sides.
TEST_F(PrintReportsTest, AJobInAStoppedQueueIsSaidToWaitThere) {
    console.SetPrinterDelivered(1, {.where = "job 7 on Office", .waits = true});
    console.Press('1').Press(' ');
    EXPECT_FALSE(Run()); // at the message
    const platform::ScreenPage& shown = waits.back();
    EXPECT_EQ(Text(shown, 15, 3, 20), "╒[ Printer Stopped ]");
    EXPECT_TRUE(ExpectScreen(
        shown, 16, 3,
        {FrameLine("│", " ", "│", 75, "The printer is stopped; the job waits in its queue:", 2),
         FrameLine("│", " ", "│", 75, "job 7 on Office", 2)},
        {"dd" + std::string(51, 'h') + std::string(24, 'd'), std::string(77, 'd')},
        {{'d', kDialog}, {'h', kDialogHot}}));
}

// Esc that ended the run's last wait for the printer (after its last cancel
// point) cancels it as an Esc there would: the message, the key taken.
TEST_F(PrintReportsTest, ARunWhoseLastWaitWasGivenUpIsSaidToBeCancelled) {
    console.SetPrinterDelivered(1, {.givenUp = true});
    console.Press('1').Press(' ');
    for (int point = 0; point < 3; ++point) {
        // Each step is used up by one cancel point. Without them the Esc would be taken at the
        // first of these, and the test would show an ordinary cancel instead of a wait given up
        // after all the printing.
        console.Idle(); // the worksheet's three cancel points find no key
    }
    console.Press(kEsc); // the key that ended the wait, read by the message
    EXPECT_FALSE(Run()); // back in the menu, the script at its end
    // The last wait is the menu at which the script ended, so the cancel message is the one before
    // it.
    const platform::ScreenPage& shown = waits.at(waits.size() - 2);
    EXPECT_EQ(Text(shown, 13, 22, 18), "Printing Cancelled");
    EXPECT_FALSE(Shows(shown, "Printed to:"));
    EXPECT_EQ(Highlighted(waits.back()), 1) << "the Esc taken by the message, not by the menu";
}

// Nothing is set about delivery, so there is no place to tell of. Cancel points that find the
// script empty go on as if no key was pressed; it takes a real wait to end the run, and here that
// is the menu's.
TEST_F(PrintReportsTest, APortThatSaysNothingMoreShowsNoMessage) {
    console.Press('1').Press(' ');
    EXPECT_FALSE(Run());
    EXPECT_FALSE(Shows(waits.back(), "Printed to:"));
    EXPECT_EQ(Highlighted(waits.back()), 1) << "straight back to the menu";
}

TEST_F(PrintReportsTest, TheRecordIsReadAfreshForEveryRun) {
    // Another filer's record lies in memory while SMITH.QOV holds the worked example. A run that
    // trusted memory would print the wrong filer's statement and miss the golden file.
    state.record = cases::Form2106Filer(); // what memory held before the run
    console.Press('4').Press(' ');
    EXPECT_FALSE(Run());
    EXPECT_EQ(Paper(), Golden("worked_example/4_statement.prn"));
}

TEST_F(PrintReportsTest, AStrayKeyWhilePrintingIsIgnored) {
    // The last three keys meet cancel points, where any key but Esc is read and dropped. Had 'q'
    // stayed in the queue, the menu would have beeped at it afterwards, which is what the check
    // for silence rules out.
    console.Press('5').Press(' ').Press('q').Press(kF1).Press(' ');
    EXPECT_FALSE(Run());
    EXPECT_EQ(Paper(), Golden("worked_example/5_all.prn"));
    EXPECT_TRUE(console.Sounds().empty());
}

// The number of form feeds on the paper at a pause tells how many sheets are finished by then. The
// statement is printed in three copies: alone it pauses at 0, 0, 1 and 2 sheets. Print All Reports
// has four reports and two later copies, so six pauses, each one sheet further on.
TEST_F(PrintReportsTest, PagePausesBeforeWhichReportsAndCopies) {
    state.settings.PrinterPause = 1;
    struct Case {
        char choice;
        std::vector<int> pagesAtPauses;
        const char* why;
    };
    const Case cases[] = {
        {'1', {0}, "once before the worksheet"},
        {'3', {0}, "once before the listing printed alone"},
        {'4', {0, 0, 1, 2}, "twice before copy 1, once before each later copy"},
        {'5', {0, 1, 2, 3, 4, 5}, "before each report and every later copy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<int> pages;
        // The cases print to the same port one after the other, so the form feeds of this case are
        // counted from here on.
        const std::size_t before = Paper().size();
        console.onWait = [&](const platform::ScreenPage& page) {
            if (Shows(page, "Insert New Page in Printer")) {
                const std::string paper = Paper().substr(before);
                pages.push_back(static_cast<int>(std::count(paper.begin(), paper.end(), '\f')));
            }
        };
        Then(platform::keys::Char(static_cast<unsigned char>(c.choice))).Press(' ');
        // One space for each expected pause, with idle steps before it for the cancel points on
        // the way there. If a pause too many came, the script would end at it and the recorded
        // list would be longer than expected.
        for (std::size_t i = 0; i < c.pagesAtPauses.size(); ++i) {
            Then(platform::keys::Char(' '));
        }
        EXPECT_FALSE(Run());
        EXPECT_EQ(pages, c.pagesAtPauses);
        EXPECT_GT(Paper().size(), before);
        EXPECT_EQ(console.KeysLeft(), 0U);
    }
}

TEST_F(PrintReportsTest, PagePauseWindow) {
    state.settings.PrinterPause = 1;
    // There is no key for the pause, so the run stops there and the page shows its window.
    console.Press('1').Press(' ');
    EXPECT_FALSE(Run());
    const AttrLegend legend{{'d', kDialog}};
    EXPECT_TRUE(ExpectScreen(Page(), 11, 23,
                             {FrameLine("╒", "═", "╕", 29),
                              FrameLine("│", " ", "│", 29, "Insert New Page in Printer", 2),
                              FrameLine("│", " ", "│", 29, "Press Any Key When Ready", 3),
                              FrameLine("│", " ", "│", 29, "ESC to Exit", 10),
                              FrameLine("╘", "═", "╛", 29)},
                             {std::string(31, 'd'), std::string(31, 'd'), std::string(31, 'd'),
                              std::string(31, 'd'), std::string(31, 'd')},
                             legend));
    EXPECT_TRUE(larkspan::testing::ExpectReadingAt(waits.back(), 12, 25));
    EXPECT_EQ(console.Sounds().size(), 1U) << "the pause beeps";
}

// Esc here goes all the way out to the caller, unlike Esc at Prepare Printer or at the error
// window, which goes back to the menu. Nothing is ejected either, since the pause comes before the
// first byte.
TEST_F(PrintReportsTest, EscInThePagePauseLeavesPrintReports) {
    state.settings.PrinterPause = 1;
    console.Press('5').Press(' ').Press(kEsc);
    EXPECT_TRUE(Run());
    EXPECT_EQ(Paper(), "");
    ExpectColours7On1();
}

TEST_F(PrintReportsTest, CancelInCopy2OfTheStatementEjectsTheSheet) {
    // Copy 1's two cancel points and copy 2's first find nothing; Esc comes
    // after copy 2's depreciation line; the message's wait runs out.
    console.Press('4').Press(' ').Idle().Idle().Idle().Press(kEsc).Idle();
    EXPECT_FALSE(Run());
    // Both copies have their heading, but just the first reached its total, so the cancel took
    // effect in the middle of copy 2.
    EXPECT_EQ(Count("Statement #1"), 2);
    EXPECT_EQ(Count("TOTAL"), 1);
    const std::string paper = Paper();
    // The last eight bytes are the end of the depreciation line, ".00" and its line end, then the
    // form feed with a line end that ejects the sheet.
    EXPECT_EQ(paper.substr(paper.size() - 8), ".00\r\n\f\r\n") << "ejected";
    // The message stays for three seconds when no key comes. The time is the scripted console's
    // own count, so the test does not really wait.
    EXPECT_EQ(console.Elapsed(), std::chrono::seconds(3));
    const platform::ScreenPage& cancelled = waits.at(waits.size() - 2);
    EXPECT_EQ(Text(cancelled, 12, 26, 10), "Working...");
    // The message is padded with two spaces on each side, 22 cells in all. The padding has the
    // plain dialog colour and the text the bright one, so the bright part starts at column 20 + 2
    // = 22.
    EXPECT_EQ(Text(cancelled, 13, 20, 22), "  Printing Cancelled  ");
    EXPECT_EQ(cancelled.At(13, 20).attr, kDialog);
    EXPECT_EQ(cancelled.At(13, 22).attr, kDialogHot);
    EXPECT_EQ(Highlighted(Page()), 1) << "back in the menu";
}

TEST_F(PrintReportsTest, AKeyEndsTheCancelMessageEarly) {
    // Esc is found by the worksheet's first cancel point, before any text is sent, and 'k' ends
    // the message at once, so no time passes. The sheet is ejected even though nothing is on it.
    console.Press('1').Press(' ').Press(kEsc).Press('k');
    EXPECT_FALSE(Run());
    EXPECT_EQ(Paper(), "\f\r\n") << "cancelled before the header: only the ejection";
    EXPECT_EQ(console.Elapsed(), std::chrono::seconds(0));
}

TEST_F(PrintReportsTest, PrinterNotReadyThenEscPrintsNothing) {
    console.SetPrinterReady(1, false);
    console.Press('5').Press(' ').Press(kEsc);
    EXPECT_FALSE(Run());
    EXPECT_EQ(Paper(), "");
    // Waits 0 and 1 are the menu and Prepare Printer; the readiness check comes after the latter
    // is answered. Giving up there leaves the paper empty, without even an ejection, as a printer
    // that is not ready could not take one.
    const platform::ScreenPage& error = waits.at(2);
    const AttrLegend legend{{'e', kError}};
    EXPECT_TRUE(ExpectScreen(error, 8, 19,
                             {FrameLine("╒", "═", "╕", 34, "[ Error ]"),
                              FrameLine("│", " ", "│", 34, "Printer is not Ready", 8),
                              FrameLine("│", " ", "│", 34, "Prepare Printer and Press ENTER", 3),
                              FrameLine("│", " ", "│", 34, "or Press ESC to Quit", 7),
                              FrameLine("╘", "═", "╛", 34)},
                             {std::string(36, 'e'), std::string(36, 'e'), std::string(36, 'e'),
                              std::string(36, 'e'), std::string(36, 'e')},
                             legend));
    EXPECT_TRUE(larkspan::testing::ExpectReadingAt(error, 9, 27)) << "the question, not the menu";
    EXPECT_EQ(console.Sounds().size(), 1U);
    EXPECT_EQ(Highlighted(Page()), 1);
    EXPECT_TRUE(larkspan::testing::ExpectReadingAt(waits.back(), 7, 18)) << "back on item 1";
}

TEST_F(PrintReportsTest, AnyKeyAtTheErrorWindowAsksTheStatusAgain) {
    console.SetPrinterReady(1, false);
    int errorWindows = 0;
    console.onWait = [&](const platform::ScreenPage& page) {
        // The printer becomes ready while the second window is up, before its key is taken. Enter
        // at the first window thus asks again in vain, and 'x' at the second asks again and lets
        // the worksheet print, although the window speaks of ENTER.
        if (Shows(page, "Printer is not Ready") && ++errorWindows == 2) {
            console.SetPrinterReady(1, true); // switched on during the second window
        }
    };
    console.Press('1').Press(' ').Press(kEnter).Press('x');
    EXPECT_FALSE(Run());
    EXPECT_EQ(errorWindows, 2);
    EXPECT_EQ(Paper(), Golden("worked_example/1_worksheet.prn"));
}

TEST_F(PrintReportsTest, APortOutsideOneToThreeIsNeverReady) {
    // No readiness is set for this port: the number alone is enough to bring up the error window,
    // and Esc then leads back to the menu as for a real port.
    state.settings.PrinterPort = 4;
    console.Press('1').Press(' ').Press(kEsc);
    EXPECT_FALSE(Run());
    EXPECT_TRUE(Shows(waits.at(2), "Printer is not Ready"));
    EXPECT_EQ(console.PrinterOutput(4), "");
}

TEST_F(PrintReportsTest, AMissingDataFileIsItsRunTimeErrorBeforeAnythingIsPrinted) {
    state.currentFileName = "NOFILE";
    console.Press('5').Press(' ');
    // The error passes out of Print Reports to its caller rather than being shown in a window. The
    // empty paper shows that the record is read before the first byte goes to the printer.
    EXPECT_EQ(larkspan::testing::RunTimeErrorCode([this] { PrintReports(state); }),
              platform::errors::FileNotFound);
    EXPECT_EQ(Paper(), "");
}

// --- Print Input Form ---

class PrintInputFormTest : public PrintReportsTest {
protected:
    // The main menu's screen under the form.
    PrintInputFormTest() {
        // A pattern that the form's windows do not use stands in for the main menu, so each cell
        // left unrestored shows up. The copy is taken after the fill and before any window opens.
        larkspan::testing::FillPage(console.Video(), U'░', 0x17);
        before = console.Video();
    }
    bool RunForm() {
        // The key that PrintInputForm may hand back is dropped here; the test that is about that
        // key calls the function itself.
        return RunsToItsEnd([this] { PrintInputForm(state); });
    }
    // Tests compare its cells alone, since the current colours are changed on leaving and are
    // checked by ExpectColours7On1.
    platform::ScreenPage before;
};

// In the title row the brackets keep the frame's colour and the 18 cells between them are bright:
// 2 + 18 + 6 = 26, the width with both sides. The cursor is expected on "Prepare Printer", at
// column 15 + 6 = 21.
TEST_F(PrintInputFormTest, WindowAsDrawn) {
    EXPECT_FALSE(RunForm());
    const AttrLegend legend{{'d', kDialog}, {'h', kDialogHot}};
    EXPECT_TRUE(ExpectScreen(Page(), 6, 15,
                             {FrameLine("╒", "═", "╕", 24, "[ Print Input Form ]"),
                              FrameLine("│", " ", "│", 24, "Prepare Printer", 6),
                              FrameLine("│", " ", "│", 24, "Press Any Key When Ready", 1),
                              FrameLine("│", " ", "│", 24, "ESC to Exit", 7),
                              FrameLine("│", " ", "│", 24), FrameLine("╘", "═", "╛", 24)},
                             {"dd" + std::string(18, 'h') + "dddddd", std::string(26, 'd'),
                              std::string(26, 'd'), "ddddddd" + std::string(11, 'h') + "dddddddd",
                              std::string(26, 'd'), std::string(26, 'd')},
                             legend));
    EXPECT_TRUE(larkspan::testing::ExpectReadingAt(waits.back(), 7, 21));
}

// The key that ends the message of where the form went goes back with it to
// the main menu, but Esc, Enter and the space bar; without a key the message
// goes after 3 seconds. It stands on the main menu's screen, the Working
// window closed.
TEST_F(PrintInputFormTest, TheKeyThatEndsThePrintedMessageGoesBackToTheMainMenu) {
    const struct {
        std::optional<platform::Key> key; // none: the wait runs out
        std::optional<platform::Key> handedBack;
    } cases[] = {
        {platform::keys::Char('2'), platform::keys::Char('2')},
        {platform::keys::Char(platform::keys::Enter), std::nullopt},
        {platform::keys::Char(' '), std::nullopt},
        {kEsc, std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        console.SetPrinterDelivered(1, {.where = "/home/me/LPT1.PRN"});
        bool underMessage = false;
        console.onWait = [&](const platform::ScreenPage& page) {
            if (Shows(page, "Printed to:")) {
                // The filling of the main menu's screen must be visible and the Working window
                // gone while the message stands. The flag starts false for each case, so it also
                // fails when the message never appears.
                underMessage = !Shows(page, "Working...") && Shows(page, "░░░");
                if (c.key) {
                    // Typed at the message itself, because a key queued earlier would be taken by
                    // a cancel point of the form.
                    console.Press(*c.key);
                } else {
                    console.Idle();
                }
            }
        };
        console.Press(' ');
        // The clock runs on from case to case, so the three seconds are measured from here.
        const auto elapsed = console.Elapsed();
        std::optional<platform::Key> handedBack;
        // The key is stored when the function returns, so the checks after this need a run that
        // came to its end.
        ASSERT_TRUE(RunsToItsEnd([&] { handedBack = PrintInputForm(state); }));
        const int shown = c.key ? c.key->ascii : -1;
        EXPECT_EQ(handedBack, c.handedBack) << shown;
        EXPECT_EQ(console.Elapsed() - elapsed,
                  c.key ? std::chrono::seconds(0) : std::chrono::seconds(3))
            << shown;
        EXPECT_TRUE(underMessage);
        // Besides proving that the screen is put back, this gives the next case the same screen to
        // start from.
        EXPECT_EQ(console.Video().cells, before.cells);
    }
}

// Print Input Form has no menu to go back to, so Esc in its first window returns to the caller,
// with the screen and the colours as the main menu needs them.
TEST_F(PrintInputFormTest, EscInTheFirstWindowPrintsNothingAndRestoresTheScreen) {
    console.Press(kEsc);
    ASSERT_TRUE(RunForm());
    EXPECT_EQ(Paper(), "");
    EXPECT_EQ(console.Video().cells, before.cells);
    ExpectColours7On1();
}

TEST_F(PrintInputFormTest, HelpThenPrintTheWholeForm) {
    // The 'q' closes the help and does nothing more: wait 2 is Prepare Printer again, and it takes
    // the space to start the printing.
    console.Press(kF1).Press('q').Press(' ');
    ASSERT_TRUE(RunForm());
    const platform::ScreenPage& help = waits.at(1);
    EXPECT_EQ(Text(help, 8, 11, 28), "╒[ Help - Print Input Form ]");
    EXPECT_EQ(Text(help, 9, 13, 39), "This will print out a form that you can");
    EXPECT_EQ(Text(help, 11, 13, 31), "entry in the Data Entry screen.");
    EXPECT_EQ(Text(help, 12, 22, 20), " Any Key Exits Help ");
    EXPECT_TRUE(larkspan::testing::ExpectReadingAt(help, 9, 13));
    EXPECT_TRUE(larkspan::testing::ExpectReadingAt(waits.at(2), 7, 21))
        << "back at Prepare Printer";
    EXPECT_EQ(Paper(), Golden("input_form.prn"));
    EXPECT_EQ(console.Video().cells, before.cells);
    // The run's file name is empty although the state still names SMITH as the current file.
    EXPECT_EQ(console.PrintRuns(1),
              (std::vector<platform::PrintRunName>{{.fileName = "", .report = "form"}}))
        << "the blank form is nobody's";
}

TEST_F(PrintInputFormTest, ThePauseComesBeforeTheReadinessCheckAndEscThereLeaves) {
    state.settings.PrinterPause = 1;
    console.SetPrinterReady(1, false); // never asked: Esc comes first
    console.Press(' ').Press(kEsc);
    ASSERT_TRUE(RunForm());
    EXPECT_EQ(Paper(), "");
    // The window starts in column 19 and its first text two cells further on. Columns 16 to 18 of
    // row 9 lie just left of it and are blank because they belong to the Working window beneath.
    const platform::ScreenPage& pause = waits.at(1);
    EXPECT_EQ(Text(pause, 8, 19, 3), "╒══");
    EXPECT_EQ(Text(pause, 9, 21, 26), "Insert New Page in Printer");
    EXPECT_EQ(Text(pause, 10, 22, 24), "Press Any Key When Ready");
    EXPECT_EQ(Text(pause, 11, 29, 11), "ESC to Exit");
    EXPECT_EQ(Text(pause, 9, 16, 3), "   ") << "the Working... line stays under the window";
    EXPECT_TRUE(larkspan::testing::ExpectReadingAt(pause, 9, 21));
    EXPECT_FALSE(Shows(pause, "Printer is not Ready"));
    EXPECT_EQ(console.Video().cells, before.cells);
}

// Port 0 is as little ready as port 4 is in Print Reports. The last line has a small "press" here,
// where the error window of Print Reports has "Press"; the two texts are not to be merged.
TEST_F(PrintInputFormTest, ItsErrorWindowHasItsOwnLastLine) {
    state.settings.PrinterPort = 0;
    console.Press(' ').Press(kEsc);
    ASSERT_TRUE(RunForm());
    const platform::ScreenPage& error = waits.at(1);
    EXPECT_EQ(Text(error, 11, 26, 20), "or press ESC to Quit");
    EXPECT_EQ(Text(error, 9, 27, 20), "Printer is not Ready");
    EXPECT_TRUE(larkspan::testing::ExpectReadingAt(error, 9, 27));
    EXPECT_EQ(Paper(), "");
}

TEST_F(PrintInputFormTest, CancelAfterPart1EjectsTheSheetWithPart1Only) {
    // The space starts the form, the idle step passes the first cancel point, Esc is found at the
    // next one, after part 1, and the last idle step lets the message run out.
    console.Press(' ').Idle().Press(kEsc).Idle();
    ASSERT_TRUE(RunForm());
    const std::string paper = Paper();
    const std::string part1End = "(see manual) : ______________\r\n\r\n\f\r\n";
    // Must hold before the next line, whose subtraction is unsigned and would wrap round on a
    // shorter paper.
    ASSERT_GE(paper.size(), part1End.size());
    EXPECT_EQ(paper.substr(paper.size() - part1End.size()), part1End);
    // The three bytes cut off are the ejection, a form feed and a line end. A reverse search
    // limited to position 0 finds its text just at the very beginning, so this asks whether the
    // golden form starts with what was printed.
    EXPECT_EQ(Golden("input_form.prn").rfind(paper.substr(0, paper.size() - 3), 0), 0U)
        << "what was printed is the form's beginning";
    // The form returns right after the message, with no menu to wait in, so the message is the
    // last wait and not the one before it as in Print Reports.
    const platform::ScreenPage& cancelled = waits.back();
    EXPECT_EQ(Text(cancelled, 10, 17, 22), "  Printing Cancelled  ");
    EXPECT_EQ(cancelled.At(10, 19).attr, kDialogHot);
    EXPECT_EQ(Text(cancelled, 9, 22, 10), "Working...");
    EXPECT_EQ(console.Elapsed(), std::chrono::seconds(3));
    EXPECT_EQ(console.Video().cells, before.cells);
}

} // namespace
} // namespace larkspan::reports

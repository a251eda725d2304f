// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
// Configure System as the screen shows it: the menu, its keys, the help and
// the five dialogs.

#include "tests/config/config_fixture.h"

#include <tuple>

namespace larkspan::config {
namespace {

using shell::FrameLine;
using testing::AttrLegend;
using testing::CursorAt;
using testing::ExpectScreen;
using namespace testing::keys;

// An interior row of a window whose left frame is at `frameColumn`: blanks
// between the two sides, and texts laid over them at their screen columns.
std::string Inside(int frameColumn, int width,
                   std::initializer_list<std::pair<int, std::string_view>> texts = {}) {
    // Texts are measured in bytes, so they must be ASCII and must fit between the sides; one
    // running past the end would lengthen the row. The sides are added last because each │ takes
    // several bytes in UTF-8 and would shift the positions.
    std::string inner(static_cast<std::size_t>(width), ' ');
    for (const auto& [column, text] : texts) {
        // The 1 stands for the left side, which is not part of `inner`: with the frame at 13,
        // column 16 is index 2.
        inner.replace(static_cast<std::size_t>(column - frameColumn - 1), text.size(), text);
    }
    return "│" + inner + "│";
}

// The attribute keys of `cells` cells from `firstColumn`: `base`, with runs
// of other keys from their screen columns.
struct Run {
    // A screen column, as in the texts given to Inside, not an offset into the keys.
    int column;
    int length;
    char key;
};
// `cells` includes the two sides, unlike the width given to Inside: a window 28 wide inside needs
// 30 keys.
std::string Keys(int firstColumn, int cells, char base, std::initializer_list<Run> runs = {}) {
    std::string keys(static_cast<std::size_t>(cells), base);
    for (const Run& run : runs) {
        // No 1 is subtracted, as the keys begin at the frame itself. With 13 as the first column,
        // a run of 25 from column 16 fills indexes 3 to 27, which are columns 16 to 40. A later
        // run overwrites an earlier one where they meet.
        keys.replace(static_cast<std::size_t>(run.column - firstColumn),
                     static_cast<std::size_t>(run.length), static_cast<std::size_t>(run.length),
                     run.key);
    }
    return keys;
}

// One menu item in both its looks. The bar begins one column to the left of the plain text and has
// a blank there, so an item that loses the highlight must have more cells repainted than its
// letters.
struct ItemPlace {
    int row;
    int barColumn;
    std::string_view bar;
    int plainColumn;
    std::string_view plain;
};
// Index 0 is item 1, and Highlighted counts on this order. The bars differ in length but all end
// in column 40: 16 + 25 - 1 for items 1 to 5 and 14 + 27 - 1 for the Esc item.
constexpr ItemPlace kItems[] = {
    {7, 16, " 1 - Screen Colors       ", 17, "1 - Screen Colors"},
    {8, 16, " 2 - Snow Suppression    ", 17, "2 - Snow Suppression"},
    {9, 16, " 3 - File Path           ", 17, "3 - File Path"},
    {10, 16, " 4 - Printer Page Pause  ", 17, "4 - Printer Page Pause"},
    {11, 16, " 5 - Printer Ports       ", 17, "5 - Printer Ports"},
    {12, 14, " ESC - Return to Main Menu ", 15, "ESC - Return to Main Menu"},
};

constexpr std::uint8_t kBar = 0x71;   // blue on light grey
constexpr std::uint8_t kPlain = 0x30; // black on cyan

// Most tests here let the script run out on purpose: Configure then returns false at the wait for
// the next key, and Page holds the picture of that moment, while `waits` holds one page for each
// wait before it and for that one.
class ConfigureSystemScreenTest : public ConfigTest {
protected:
    // EachDialogAsDrawn depends on these values: they are offered as C for colour, N for snow
    // suppression, the path itself, N for the pause and 1 for the port.
    ConfigureSystemScreenTest() { Start(MakeSettings(0, 1, "C:\\TAX\\", 0, 1)); }

    // The one highlighted item, 0 when none is; every other item stands in
    // its plain text over the whole width of its bar.
    static int Highlighted(const platform::ScreenPage& page) {
        int found = 0;
        // Goes on after a hit, so that a second bar or an item left half repainted is caught as
        // well.
        for (int i = 0; i < 6; ++i) {
            const ItemPlace& item = kItems[i];
            // Blanks as wide as the bar with the plain text laid over them; for item 1 the text
            // starts at index 17 - 16 = 1.
            std::string plain(item.bar.size(), ' ');
            plain.replace(static_cast<std::size_t>(item.plainColumn - item.barColumn),
                          item.plain.size(), item.plain);
            // Both begin true and fall at the first cell that disagrees. They cannot both survive,
            // since a cell has one attribute, 0x71 or 0x30. The characters are the same in both
            // looks, so the attribute decides.
            bool lit = true;
            bool unlit = true;
            for (std::size_t k = 0; k < item.bar.size(); ++k) {
                const platform::Cell& cell =
                    page.At(item.row, item.barColumn + static_cast<int>(k));
                lit =
                    lit && cell.attr == kBar && cell.ch == static_cast<unsigned char>(item.bar[k]);
                unlit =
                    unlit && cell.attr == kPlain && cell.ch == static_cast<unsigned char>(plain[k]);
            }
            // Reported without stopping, so the caller still gets a number to compare and the
            // remaining items are looked at.
            EXPECT_TRUE(lit || unlit) << "item " << i + 1 << " half drawn";
            if (lit) {
                EXPECT_EQ(found, 0) << "two items highlighted";
                found = i + 1;
            }
        }
        return found;
    }
};

TEST_F(ConfigureSystemScreenTest, MenuWindowWithItemOneHighlighted) {
    // With no key scripted, this is the menu at its very first wait.
    EXPECT_FALSE(Configure());
    EXPECT_TRUE(ExpectScreen(Page(), 5, 13,
                             {
                                 FrameLine("╒", "═", "╕", 28, "[ Configure System ]"),
                                 Inside(13, 28),
                                 Inside(13, 28, {{16, " 1 - Screen Colors       "}}),
                                 Inside(13, 28, {{17, "2 - Snow Suppression"}}),
                                 Inside(13, 28, {{17, "3 - File Path"}}),
                                 Inside(13, 28, {{17, "4 - Printer Page Pause"}}),
                                 Inside(13, 28, {{17, "5 - Printer Ports"}}),
                                 Inside(13, 28, {{15, "ESC - Return to Main Menu"}}),
                                 Inside(13, 28),
                                 FrameLine("╘", "═", "╛", 28),
                             },
                             {
                                 Keys(13, 30, 'm'),
                                 Keys(13, 30, 'm'),
                                 Keys(13, 30, 'm', {{16, 25, 'b'}}),
                                 Keys(13, 30, 'm'),
                                 Keys(13, 30, 'm'),
                                 Keys(13, 30, 'm'),
                                 Keys(13, 30, 'm'),
                                 Keys(13, 30, 'm'),
                                 Keys(13, 30, 'm'),
                                 Keys(13, 30, 'm'),
                             },
                             {{'m', kPlain}, {'b', kBar}}));
    // The grey shadow: two columns down the left side, one row under it.
    std::vector<std::string> shadow(9, "gg");
    // The nine pairs stand in columns 11 and 12 beside rows 6 to 14. This last row, 15, runs from
    // column 11 to 40: as wide as the window, but two columns further left.
    shadow.emplace_back(30, 'g');
    EXPECT_TRUE(ExpectScreen(Page(), 6, 11, {}, shadow, {{'g', 0x08}}));
    EXPECT_FALSE(Page().cursorVisible);
}

TEST_F(ConfigureSystemScreenTest, KeysMoveTheHighlightAndComeBackToItemOne) {
    struct Case {
        const char* why;
        // The list does not own its keys. They live as long as the `cases` array they are written
        // in, so a Case must not be copied out to outlive it.
        std::initializer_list<Step> keys;
        int highlighted;
        int beeps;
    };
    // H, P, ; and < have the character codes 72, 80, 59 and 60, which are also the PC scan codes
    // of Up, Down, F1 and F2. PPH thus goes from item 1 to 2, 3 and back to 2. In the row for ;
    // the Enter is used up by the help; had it reached the menu, a dialog would be open at the
    // end.
    const Case cases[] = {
        {"up from item 1 wraps to item 6", {kUp}, 6, 0},
        {"down from item 6 wraps to item 1", {kUp, kDown}, 1, 0},
        {"down twice", {kDown, kDown}, 3, 0},
        {"H and P act as Up and Down", {"PPH"}, 2, 0},
        {"a key not in the table beeps and stays", {kDown, "x"}, 2, 1},
        {"so does an extended key not in the table", {kDown, kRight}, 2, 1},
        {"F2 beeps and highlights item 1", {kDown, kDown, kF2}, 1, 1},
        {"< is F2", {kDown, "<"}, 1, 1},
        {"after the help, item 1", {kDown, kF1, "q"}, 1, 0},
        {"; is F1", {kDown, ";", kEnter}, 1, 0},
        {"Enter opens the highlighted dialog; after it, item 1",
         {kDown, kDown, kEnter, kEsc},
         1,
         0},
        {"a digit opens its dialog at once; after it, item 1", {kDown, "4", kEsc}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // All rows share one state and one console. The colours and the sounds are put back so
        // that the attributes and the beep count found below belong to this row.
        state.colorMap = state::ColorMapFor(0);
        console.ClearSounds();
        Script(c.keys);
        EXPECT_FALSE(Configure());
        EXPECT_EQ(Highlighted(Page()), c.highlighted);
        EXPECT_EQ(Beeps(), c.beeps);
        // Moving about, reading the help and leaving a dialog with Esc must none of them rewrite
        // the settings file.
        EXPECT_TRUE(Untouched(state.settings));
    }
}

// A screen reader reads where the hidden cursor is: the first letter of the
// lit item, after the first show and every move, round both ways.
TEST_F(ConfigureSystemScreenTest, AScreenReaderReadsTheLitItemAfterEveryMove) {
    // Six keys make seven waits, the first before any key, and the list below needs one entry for
    // each. Column 17 is the item's first letter, not the start of its bar at 16; for the Esc item
    // the letter is in column 15.
    Script({kDown, kDown, kUp, kUp, kUp, kDown});
    EXPECT_FALSE(Configure());
    EXPECT_TRUE(testing::ExpectReadingAlong(waits, {{"the first show", 7, 17},
                                                    {"Down", 8, 17},
                                                    {"Down", 9, 17},
                                                    {"Up", 8, 17},
                                                    {"Up", 7, 17},
                                                    {"Up, round to Esc", 12, 15},
                                                    {"Down, round to 1", 7, 17}}));
}

TEST_F(ConfigureSystemScreenTest, ThreeOpensTheFilePathDialogAtOnce) {
    Script({"3"});
    EXPECT_FALSE(Configure());
    EXPECT_TRUE(ExpectScreen(Page(), 8, 20, {FrameLine("╒", "═", "╕", 51, "[ File Path ]")}));
    // This is the page from before the key. On the later one the dialog, from row 8 and column 20
    // on, lies over items 2 to 6, and Highlighted would report them as half drawn.
    EXPECT_EQ(Highlighted(waits.front()), 1);
}

TEST_F(ConfigureSystemScreenTest, EnterOnItemSixLeavesWithTheScreenAsItWas) {
    // A character and a colour that the menu does not use, so a cell that is not given back stands
    // out. The copy in `before` has to be taken after the fill and before the menu opens.
    testing::FillPage(console.Video(), U'·', 0x4E);
    const platform::ScreenPage before = Page();
    // Up wraps from item 1 to item 6, so one key is enough to reach it. Enter there ends the run
    // as Esc would, which is why Configure returns true.
    Script({kUp, kEnter});
    ASSERT_TRUE(Configure());
    EXPECT_EQ(Page().cells, before.cells);
    // Left with light grey on blue in force.
    EXPECT_EQ(Page().foreground, 7);
    EXPECT_EQ(Page().background, 1);
}

TEST_F(ConfigureSystemScreenTest, HelpWindow) {
    // The key that would end the help is left out, so the help is still on the screen when the
    // checks run.
    Script({kF1});
    EXPECT_FALSE(Configure());
    // The window covers rows 10 to 18 in 47 cells a row. Only the cells of the text are black on
    // green; the frame and the blanks are white on green. Each run of t is therefore as long as
    // its line, 38 for the first.
    EXPECT_TRUE(
        ExpectScreen(Page(), 10, 20,
                     {
                         FrameLine("╒", "═", "╕", 45, "[ Help - Configure System ]"),
                         Inside(20, 45),
                         Inside(20, 45, {{22, "This menu will help you select various"}}),
                         Inside(20, 45, {{22, "settings so that this program  will run"}}),
                         Inside(20, 45, {{22, "correctly on your computer. Each selection"}}),
                         Inside(20, 45, {{22, "will display a window with an explanation"}}),
                         Inside(20, 45, {{22, "of what you can set and why."}}),
                         Inside(20, 45),
                         FrameLine("╘", "═", "╛", 45, " Any Key Exits Help ", 13),
                     },
                     {
                         Keys(20, 47, 'w'),
                         Keys(20, 47, 'w'),
                         Keys(20, 47, 'w', {{22, 38, 't'}}),
                         Keys(20, 47, 'w', {{22, 39, 't'}}),
                         Keys(20, 47, 'w', {{22, 42, 't'}}),
                         Keys(20, 47, 'w', {{22, 41, 't'}}),
                         Keys(20, 47, 'w', {{22, 28, 't'}}),
                         Keys(20, 47, 'w'),
                         Keys(20, 47, 'w'),
                     },
                     {{'w', 0x2F}, {'t', 0x20}}));
    // Item 1 is no longer highlighted while the help is shown.
    EXPECT_TRUE(ExpectScreen(Page(), 7, 16, {" 1 - Screen Colors        "}, {std::string(25, 'm')},
                             {{'m', kPlain}}));
    // Row 12, column 22 is the T of the first help line. The last recorded wait is the one inside
    // the help.
    EXPECT_TRUE(testing::ExpectReadingAt(waits.back(), 12, 22)) << "read from the help's start";
}

TEST_F(ConfigureSystemScreenTest, HelpGivesBackTheMenuWithLightGreyOnBlueInForce) {
    // The menu answers x with a beep, so the silence checked below shows that the help took the
    // key and did not pass it on.
    Script({kF1, "x"});
    EXPECT_FALSE(Configure());
    ASSERT_EQ(waits.size(), 3U); // the menu, the help, the menu again
    // The comparison takes in the bar on item 1, which the help had switched to plain: it must be
    // lit again, not just uncovered.
    EXPECT_EQ(Page().cells, waits.front().cells);
    EXPECT_EQ(Page().foreground, 7);
    EXPECT_EQ(Page().background, 1);
    EXPECT_EQ(Beeps(), 0); // the key that ends the help is used up
}

TEST_F(ConfigureSystemScreenTest, EachDialogAsDrawn) {
    // w is the frame and the blank cells, e the text, L the bright letters C and M of the colour
    // question and f the answer field.
    const AttrLegend legend{{'w', 0x70}, {'e', 0x71}, {'L', 0x7F}, {'f', 0x1F}};
    struct Case {
        const char* digit;
        std::vector<std::string> text;
        std::vector<std::string> attrs;
        // The first cell of the answer field, where typing begins, with the cursor visible.
        CursorAt cursor;
    };
    // Despite its name this serves for any row without text, the lower border and the blank rows
    // included: 51 cells inside and the two sides.
    const std::string top = Keys(20, 53, 'w');
    const Case cases[] = {
        {"1",
         {
             FrameLine("╒", "═", "╕", 51, "[ Select Colors ]"),
             Inside(20, 51),
             Inside(20, 51, {{23, "If you have a monochrome monitor you can elect"}}),
             Inside(20, 51, {{23, "to have this program display in mono and high"}}),
             Inside(20, 51, {{23, "intensity.  If you have a color monitor, you"}}),
             Inside(20, 51, {{23, "can have this program display color.  Enter your"}}),
             Inside(20, 51, {{23, "selection below."}}),
             Inside(20, 51),
             Inside(20, 51, {{26, "Color or Monochrome Monitor ? "}, {57, "C"}}),
             Inside(20, 51),
             FrameLine("╘", "═", "╛", 51, " ESC to Exit Without Change ", 12),
         },
         {
             top,
             top,
             Keys(20, 53, 'w', {{23, 46, 'e'}}),
             Keys(20, 53, 'w', {{23, 45, 'e'}}),
             Keys(20, 53, 'w', {{23, 44, 'e'}}),
             Keys(20, 53, 'w', {{23, 48, 'e'}}),
             Keys(20, 53, 'w', {{23, 16, 'e'}}),
             top,
             Keys(20, 53, 'w',
                  {{26, 1, 'L'}, {27, 8, 'e'}, {35, 1, 'L'}, {36, 20, 'e'}, {57, 1, 'f'}}),
             top,
             top,
         },
         {16, 57, true}},
        {"2",
         {
             FrameLine("╒", "═", "╕", 51, "[ Snow Suppression ]"),
             Inside(20, 51),
             Inside(20, 51),
             Inside(20, 51, {{22, "If you see snow or static on your screen on"}}),
             Inside(20, 51, {{22, "occasion, then you need to suppress the snow."}}),
             Inside(20, 51, {{22, "If you don't see any snow on occasion, then"}}),
             Inside(20, 51, {{22, "you do not need snow suppression."}}),
             Inside(20, 51),
             Inside(20, 51, {{29, "Suppress Snow ? (Y/N) "}, {51, "N"}}),
             Inside(20, 51),
             FrameLine("╘", "═", "╛", 51, " ESC to Exit Without Change ", 12),
         },
         {
             top,
             top,
             top,
             Keys(20, 53, 'w', {{22, 43, 'e'}}),
             Keys(20, 53, 'w', {{22, 45, 'e'}}),
             Keys(20, 53, 'w', {{22, 43, 'e'}}),
             Keys(20, 53, 'w', {{22, 33, 'e'}}),
             top,
             Keys(20, 53, 'w', {{29, 22, 'e'}, {51, 1, 'f'}}),
             top,
             top,
         },
         {16, 51, true}},
        {"3",
         {
             FrameLine("╒", "═", "╕", 51, "[ File Path ]"),
             Inside(20, 51),
             Inside(20, 51, {{22, "Enter the file path in which to access data"}}),
             Inside(20, 51, {{22, "files.  If you do not specify a file path"}}),
             Inside(20, 51, {{22, "the program will look for files in the same"}}),
             Inside(20, 51, {{22, "drive and directory that this program resides"}}),
             Inside(20, 51, {{22, "in."}}),
             Inside(20, 51),
             Inside(20, 51, {{29, "C:\\TAX\\"}}),
             Inside(20, 51),
             FrameLine("╘", "═", "╛", 51, " ESC to Exit Without Change ", 12),
         },
         {
             top,
             top,
             Keys(20, 53, 'w', {{22, 43, 'e'}}),
             Keys(20, 53, 'w', {{22, 41, 'e'}}),
             Keys(20, 53, 'w', {{22, 43, 'e'}}),
             Keys(20, 53, 'w', {{22, 45, 'e'}}),
             Keys(20, 53, 'w', {{22, 3, 'e'}}),
             top,
             Keys(20, 53, 'w', {{29, 30, 'f'}}),
             top,
             top,
         },
         {16, 29, true}},
        {"4",
         {
             FrameLine("╒", "═", "╕", 51, "[ Printer Pause ]"),
             Inside(20, 51),
             Inside(20, 51, {{22, "If you don't have a continuous paper feed or"}}),
             Inside(20, 51, {{22, "sheet feeder, then you can elect to have the"}}),
             Inside(20, 51, {{22, "program pause after each page is printed so"}}),
             Inside(20, 51, {{22, "you can insert another sheet of paper."}}),
             Inside(20, 51),
             Inside(20, 51),
             Inside(20, 51, {{24, "Pause Printer ? "}, {40, "N"}}),
             Inside(20, 51),
             FrameLine("╘", "═", "╛", 51, " ESC to Exit Without Change ", 12),
         },
         {
             top,
             top,
             Keys(20, 53, 'w', {{22, 44, 'e'}}),
             Keys(20, 53, 'w', {{22, 44, 'e'}}),
             Keys(20, 53, 'w', {{22, 43, 'e'}}),
             Keys(20, 53, 'w', {{22, 38, 'e'}}),
             top,
             top,
             Keys(20, 53, 'w', {{24, 16, 'e'}, {40, 1, 'f'}}),
             top,
             top,
         },
         {16, 40, true}},
        {"5",
         {
             FrameLine("╒", "═", "╕", 51, "[ Printer Port ]"),
             Inside(20, 51),
             Inside(20, 51, {{22, "The default printer port is LPT1.  If you"}}),
             Inside(20, 51, {{22, "use another port (LPT2 or LPT3) then enter"}}),
             Inside(20, 51, {{22, "your selection below."}}),
             Inside(20, 51),
             Inside(20, 51),
             Inside(20, 51),
             Inside(20, 51, {{24, "Printer Port (enter 1, 2, or 3) ? "}, {60, "1"}}),
             Inside(20, 51),
             FrameLine("╘", "═", "╛", 51, " ESC to Exit Without Change ", 12),
         },
         {
             top,
             top,
             Keys(20, 53, 'w', {{22, 41, 'e'}}),
             Keys(20, 53, 'w', {{22, 42, 'e'}}),
             Keys(20, 53, 'w', {{22, 21, 'e'}}),
             top,
             top,
             top,
             Keys(20, 53, 'w', {{24, 34, 'e'}, {60, 1, 'f'}}),
             top,
             top,
         },
         {16, 60, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.digit);
        // The expected attributes are those of the colour mode, so each dialog starts from that
        // map.
        state.colorMap = state::ColorMapFor(0);
        // Only the digit is scripted, so the dialog stays open at its question and Configure
        // returns false.
        Script({std::string_view(c.digit)});
        EXPECT_FALSE(Configure());
        EXPECT_TRUE(ExpectScreen(Page(), 8, 20, c.text, c.attrs, legend, c.cursor));
        // Ten pairs stand in columns 18 and 19 beside rows 9 to 18. Row 19 then runs from column
        // 18 to 69: 52 cells, one fewer than the dialog is wide, whereas the menu's lower shadow
        // has the full width of its window.
        std::vector<std::string> shadow(10, "gg");
        shadow.emplace_back(52, 'g');
        EXPECT_TRUE(ExpectScreen(Page(), 9, 18, {}, shadow, {{'g', 0x08}}));
    }
}

} // namespace
} // namespace larkspan::config

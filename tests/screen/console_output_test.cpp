// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "screen/console_output.h"
#include "screen/video.h"
#include "tests/support/screen_expect.h"

#include <gtest/gtest.h>
#include <utility>

namespace larkspan::screen {
namespace {

using testing::CursorAt;
using testing::ExpectCursor;
using testing::ExpectScreen;
using testing::FillPage;

// Checks the page's text primitives without a console: colours, clearing, cursor moves, printing
// and line ends act on a ScreenPage, whose cells and cursor are then compared. Rows run from 1 to
// 25 and columns from 1 to 80. Colours are state of the page, so a change affects later writes and
// leaves printed cells alone. The last case covers the reading place, a second position kept apart
// from the cursor.
TEST(Cls, BlanksThePageInTheCurrentColoursAndHomesTheCursor) {
    struct Case {
        int foreground, background;
        std::uint8_t attribute;
    };
    // Foreground 17 is colour 1 with bit 4 moved up to bit 7, hence 0x81. Background 9 reaches bit
    // 7 as well, and the excess bits of 39 and 17 drop out, leaving 7 on 1.
    const Case cases[] = {
        {14, 1, 0x1E}, {7, 0, 0x07}, {17, 0, 0x81}, {15, 9, 0x9F}, {7 + 32, 1 + 16, 0x17}};
    for (const Case& c : cases) {
        ScreenPage page;
        FillPage(page, U'x', 0x4F);
        page.cursorRow = 20;
        page.cursorColumn = 30;
        Color(page, c.foreground, c.background);
        Cls(page);
        for (const Cell& cell : page.cells) {
            ASSERT_EQ(cell, (Cell{' ', c.attribute})) << c.foreground << " on " << c.background;
        }
        EXPECT_TRUE(ExpectCursor(page, CursorAt{1, 1, true}));
    }
}

TEST(Locate, KeepsTheCursorOnThePage) {
    struct Case {
        int row, column, expectedRow, expectedColumn;
    };
    // Row and column are clamped separately: -7, 200 becomes 1, 80.
    const Case cases[] = {{12, 40, 12, 40}, {1, 1, 1, 1},     {25, 80, 25, 80},
                          {0, 0, 1, 1},     {26, 81, 25, 80}, {-7, 200, 1, 80}};
    for (const Case& c : cases) {
        ScreenPage page;
        Locate(page, c.row, c.column);
        EXPECT_TRUE(ExpectCursor(page, CursorAt{c.expectedRow, c.expectedColumn, true}))
            << "Locate " << c.row << "," << c.column;
    }
}

// The command shell's screen: a line in yellow, then the cursor on the next line.
TEST(Print, WritesAtTheCursorInTheCurrentColoursAndMovesBehindTheText) {
    ScreenPage page;
    Color(page, 7, 0);
    Cls(page);
    Color(page, 14, 0);
    Locate(page, 2, 1);
    Print(page, "Operating System Shell.  Enter EXIT to return to program.");
    // The text is 57 characters long, so from column 1 the cursor lands on column 58.
    EXPECT_TRUE(ExpectCursor(page, CursorAt{2, 58, true}));
    NewLine(page);
    Color(page, 7, 0);
    EXPECT_TRUE(ExpectScreen(page, 1, 1,
                             {"", "Operating System Shell.  Enter EXIT to return to program.  "},
                             {"ggg", "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyygg"},
                             {{'g', 0x07}, {'y', 0x0E}}, CursorAt{3, 1, true}));
}

TEST(Print, RunsOnToTheNextRowAndStopsAtTheLastCell) {
    struct Case {
        const char* name;
        int row, column;
        CursorAt after;
    };
    // From column 77 the four letters fill the row and the cursor wraps at once; from 79 two
    // letters wrap and leave it on column 3. Row 25 has no next row, so it stays on the last cell.
    const Case cases[] = {
        {"to column 80 exactly", 1, 77, {2, 1, true}},
        {"past column 80", 3, 79, {4, 3, true}},
        {"past the last cell", 25, 79, {25, 80, true}},
    };
    for (const Case& c : cases) {
        ScreenPage page;
        FillPage(page, U'·', 0x07);
        Color(page, 15, 4);
        Locate(page, c.row, c.column);
        Print(page, "ABCD");
        EXPECT_TRUE(ExpectCursor(page, c.after)) << c.name;
    }
    ScreenPage page;
    FillPage(page, U'·', 0x07);
    Locate(page, 3, 79);
    Print(page, "ABCD");
    EXPECT_TRUE(ExpectScreen(page, 3, 78, {"·AB"}));
    EXPECT_TRUE(ExpectScreen(page, 4, 1, {"CD·"}));

    ScreenPage last;
    FillPage(last, U'·', 0x07);
    const ScreenPage before = last;
    Locate(last, 25, 79);
    Print(last, "ABCD");
    EXPECT_TRUE(ExpectScreen(last, 25, 78, {"·AB"}));
    // Putting these two cells back must restore the old page, which shows that the overflow
    // neither scrolled it nor wrote elsewhere.
    last.At(25, 79) = before.At(25, 79);
    last.At(25, 80) = before.At(25, 80);
    EXPECT_EQ(last.cells, before.cells) << "only the two cells left on the page are written";
}

TEST(NewLine, GoesToColumn1OfTheNextRowButNotBelowTheLast) {
    ScreenPage page;
    Locate(page, 5, 7);
    NewLine(page);
    EXPECT_TRUE(ExpectCursor(page, CursorAt{6, 1, true}));
    Locate(page, 25, 10);
    // On the last row the column still returns to 1; only the row stays.
    NewLine(page);
    EXPECT_TRUE(ExpectCursor(page, CursorAt{25, 1, true}));
}

// A window's reading place lasts as long as the window: the place under it
// comes back, the cursor is never moved, and a place off the page is none.
TEST(ReadingPlace, LastsAsLongAsItsGuardAndLeavesTheCursorAlone) {
    ScreenPage page;
    Locate(page, 3, 4);
    {
        ReadingPlace menu(page, 5, 14);
        {
            const ReadingPlace question(page, 9, 18);
            EXPECT_EQ(std::pair(page.readingRow, page.readingColumn), std::pair(9, 18));
        }
        EXPECT_EQ(std::pair(page.readingRow, page.readingColumn), std::pair(5, 14));
        // Row 26 is below the page, so the place becomes 0, 0, yet the guard stays usable for the
        // next MoveTo.
        menu.MoveTo(26, 1);
        EXPECT_EQ(std::pair(page.readingRow, page.readingColumn), std::pair(0, 0));
        menu.MoveTo(6, 14);
        EXPECT_EQ(std::pair(page.readingRow, page.readingColumn), std::pair(6, 14));
    }
    EXPECT_EQ(std::pair(page.readingRow, page.readingColumn), std::pair(0, 0));
    EXPECT_TRUE(ExpectCursor(page, CursorAt{3, 4, true}));
}

} // namespace
} // namespace larkspan::screen

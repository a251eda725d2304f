// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "platform/console/cp437.h"
#include "platform/console/scripted_console.h"
#include "screen/video.h"
#include "tests/support/screen_expect.h"

#include <chrono>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace larkspan::screen {
namespace {

using platform::ScriptedConsole;
using testing::ExpectScreen;
using testing::FillPage;
using testing::UnchangedOutside;

// Exercises the text-page routines: colour attributes, saving and restoring cells, recolouring,
// plain and big text, and key reading. The drawing tests prepare a page, run a call on it and
// compare the result with a picture of characters, sometimes beside a second picture whose letters
// stand for attributes. Where stray writes matter, a copy taken before the call is compared with
// everything outside the rectangle that may change. Rows and columns count from 1 on a page of 25
// rows by 80 columns, while the cell array counts from 0. The key tests play a script of key
// presses and idle moments instead of using a page.
constexpr std::uint8_t kBackdrop = 0x17; // light grey on blue

// A page whose every cell differs from its neighbours, so that a moved or
// lost cell shows.
ScreenPage PatternedPage() {
    ScreenPage page;
    for (int i = 0; i < platform::kScreenCells; ++i) {
        // The character repeats after 90 cells and the attribute after 251. The two cycles fall
        // into step again only after 90 * 251 = 22590 cells, far beyond the 2000 of a page, so no
        // two cells are equal. The characters run from '!' to 'z', which keeps blanks and block
        // characters out of the pattern.
        page.cells[static_cast<std::size_t>(i)] =
            Cell{static_cast<std::uint8_t>('!' + i % 90), static_cast<std::uint8_t>(i % 251)};
    }
    return page;
}

// ---- attributes ------------------------------------------------------------

TEST(Attribute, BuildsTheCellAttributeFromColours) {
    struct Case {
        int foreground, background;
        std::uint8_t attribute;
    };
    // The low four bits of the foreground go to the low half, the background modulo 16 goes to the
    // high half, and bit 4 of the foreground is merged into bit 7. So 14 on 1 is 1 * 16 + 14 =
    // 0x1E, and 17 on 0 is 0x80 with 0x01, or 0x81. The merge is an OR: adding would carry out of
    // the byte for 16 on 8.
    const Case cases[] = {
        {14, 1, 0x1E},                               // yellow on blue
        {0, 8, 0x80},                                // bright background, not blinking
        {7, 0, 0x07},  {15, 4, 0x4F}, {17, 0, 0x81}, // blinking foreground form
        {31, 7, 0xFF}, {7, 17, 0x17},                // background taken modulo 16
        {16, 8, 0x80}, // both ways of asking for bit 7 still give just bit 7
        {-1, 0, 0x8F}, // a negative foreground: its blink bit and white
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Attribute(c.foreground, c.background), c.attribute)
            << c.foreground << " on " << c.background;
    }
}

TEST(Attribute, DecodeSplitsForegroundAndBackground) {
    struct Case {
        int attribute, foreground, background;
    };
    // Decoding splits the byte into its two halves, so bit 7 comes back as part of the background
    // and never as a blinking foreground.
    const Case cases[] = {{0x1E, 14, 1}, {0x80, 0, 8}, {0x07, 7, 0}, {0xFF, 15, 15}};
    for (const Case& c : cases) {
        const ColourPair decoded = AttributeDecode(c.attribute);
        EXPECT_EQ(decoded.foreground, c.foreground) << c.attribute;
        EXPECT_EQ(decoded.background, c.background) << c.attribute;
        // The round trip holds when it starts from an attribute, not when it starts from colours:
        // 31 on 7 encodes to 0xFF, which decodes to 15 on 15, and that pair encodes to 0xFF again.
        EXPECT_EQ(Attribute(decoded.foreground, decoded.background), c.attribute);
    }
}

TEST(DisplayMode, RemembersWhetherBit7Blinks) {
    ScreenPage page;
    DisplayMode(page, 0);
    EXPECT_FALSE(page.blinking);
    DisplayMode(page, 1);
    EXPECT_TRUE(page.blinking);
    // Blinking is switched off again first, so that the true after mode -1 can't be left over from
    // mode 1. Any mode tried here other than 0 turns it on.
    DisplayMode(page, 0);
    DisplayMode(page, -1);
    EXPECT_TRUE(page.blinking);
}

TEST(AreaSize, CountsTheCellsOrGivesMinusOne) {
    struct Case {
        int top, left, bottom, right, size;
    };
    // Both edges belong to the rectangle: rows 9 to 21 are 13, columns 11 to 26 are 16, and 13 *
    // 16 = 208. The two inverted cases miss by just one, where the same formula would give 0, so
    // -1 has to come from a check of its own.
    const Case cases[] = {
        {9, 11, 21, 26, 208}, {1, 1, 25, 80, 2000},
        {5, 5, 5, 5, 1},      {9, 11, 8, 26, -1}, // bottom above top
        {9, 11, 21, 10, -1},                      // right before left
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AreaSize(c.top, c.left, c.bottom, c.right), c.size)
            << c.top << "," << c.left << "," << c.bottom << "," << c.right;
    }
}

// ---- saving and restoring --------------------------------------------------

TEST(SaveScreen, RestoreBringsBackEveryCellButNotTheCursor) {
    const ScreenPage original = PatternedPage();
    ScreenPage page = original;
    CellGrid buffer{};
    SaveScreen(buffer, page);
    FillPage(page, U'x', 0x4F);
    // The cursor moves between saving and restoring. Had the buffer carried a cursor position, the
    // restore would put the old one back and the last two checks would fail.
    page.cursorRow = 12;
    page.cursorColumn = 34;
    RestoreScreen(buffer, page);
    EXPECT_EQ(page.cells, original.cells);
    EXPECT_EQ(page.cursorRow, 12);
    EXPECT_EQ(page.cursorColumn, 34);
}

TEST(SaveArea, HoldsTheRectangleRowByRowAndRestoresItExactly) {
    const ScreenPage original = PatternedPage();
    ScreenPage page = original;
    std::vector<Cell> buffer;
    SaveArea(buffer, page, 9, 11, 21, 26);
    ASSERT_EQ(buffer.size(), 208U);
    // A cell's place in the buffer is (row - 9) * 16 + (column - 11). Index 15 therefore ends the
    // first row, 16 starts the second, and 12 * 16 + 15 = 207 is the bottom right corner.
    EXPECT_EQ(buffer[0], original.At(9, 11));
    EXPECT_EQ(buffer[15], original.At(9, 26));
    EXPECT_EQ(buffer[16], original.At(10, 11));
    EXPECT_EQ(buffer[207], original.At(21, 26));

    // Overwriting the page first means that the original cells can only come back from the buffer.
    // The restore has to be given the same rectangle, because the buffer passed to it is a plain
    // vector of cells without coordinates.
    FillPage(page, U'x', 0x4F);
    RestoreArea(buffer, page, 9, 11, 21, 26);
    for (int row = 9; row <= 21; ++row) {
        for (int column = 11; column <= 26; ++column) {
            EXPECT_EQ(page.At(row, column), original.At(row, column)) << row << "," << column;
        }
    }
    // Outside the rectangle the page must still show the fill, not the original pattern, so the
    // comparison is with a freshly filled page.
    ScreenPage untouched;
    FillPage(untouched, U'x', 0x4F);
    EXPECT_TRUE(UnchangedOutside(untouched, page, 9, 11, 21, 26));
}

TEST(SaveArea, CellsOffThePageAreBlanksThatAreNeverWrittenBack) {
    const ScreenPage original = PatternedPage();
    std::vector<Cell> buffer;
    SaveArea(buffer, original, 24, 79, 26, 81);
    // Three rows of three columns give nine entries although only four of the cells are on the
    // page. The others keep their places in the buffer, so (25,79) is still found at index 3, and
    // a restore with the same rectangle stays in step.
    ASSERT_EQ(buffer.size(), 9U);
    const std::vector<Cell> expected = {
        original.At(24, 79),
        original.At(24, 80),
        Cell{}, //
        original.At(25, 79),
        original.At(25, 80),
        Cell{}, //
        Cell{},
        Cell{},
        Cell{},
    };
    EXPECT_EQ(buffer, expected);

    ScreenPage page;
    FillPage(page, U'x', 0x4F);
    const ScreenPage before = page;
    RestoreArea(buffer, page, 24, 79, 26, 81);
    EXPECT_EQ(page.At(24, 79), original.At(24, 79));
    EXPECT_EQ(page.At(25, 80), original.At(25, 80));
    // Counted along the cell array, (24,81) would be the same cell as (25,1). This check fails if
    // a cell to the right of column 80 is written there instead of being skipped.
    EXPECT_TRUE(UnchangedOutside(before, page, 24, 79, 25, 80));
}

TEST(SaveArea, AnInvertedRectangleSavesNothing) {
    // The buffer starts with five cells, so it can only end up empty if SaveArea discards what it
    // held before.
    std::vector<Cell> buffer(5);
    SaveArea(buffer, PatternedPage(), 10, 10, 9, 20);
    EXPECT_TRUE(buffer.empty());
}

TEST(RestoreArea, AShortBufferFillsOnlyTheCellsItHas) {
    ScreenPage page;
    FillPage(page, U'x', 0x4F);
    const ScreenPage before = page;
    // Two cells for a rectangle of nine: filling goes row by row, so they land on (5,5) and (5,6),
    // and the other seven positions keep their old contents.
    const std::vector<Cell> buffer = {Cell{'A', 0x1E}, Cell{'B', 0x1E}};
    RestoreArea(buffer, page, 5, 5, 7, 7);
    EXPECT_TRUE(ExpectScreen(page, 5, 5, {"ABx", "xxx", "xxx"}));
    EXPECT_TRUE(UnchangedOutside(before, page, 5, 5, 5, 6));
}

TEST(ColorArea, RecoloursTheRectangleAndKeepsTheCharacters) {
    ScreenPage page;
    FillPage(page, U'·', kBackdrop);
    WriteText(page, "ABCD", 3, 4, kBackdrop);
    // The text covers columns 4 to 7 of row 3, and the rectangle takes in only columns 5 and 6. B
    // and C change colour, A and D don't, and in row 4 the dots of the backdrop are recoloured in
    // the same way.
    ColorArea(page, 3, 5, 4, 6, 0x4E);
    EXPECT_TRUE(ExpectScreen(page, 2, 3,
                             {"······", //
                              "·ABCD·", //
                              "······", //
                              "······"},
                             {"gggggg", //
                              "ggyygg", //
                              "ggyygg", //
                              "gggggg"},
                             {{'g', kBackdrop}, {'y', 0x4E}}));
}

TEST(ColorArea, IsClippedAtThePageEdges) {
    ScreenPage page;
    FillPage(page, U'·', kBackdrop);
    ColorArea(page, 24, 79, 30, 90, 0x4E);
    ColorArea(page, -5, -5, 1, 1, 0x4E);
    EXPECT_TRUE(ExpectScreen(page, 24, 78, {}, {"gyy", "gyy"}, {{'g', kBackdrop}, {'y', 0x4E}}));
    EXPECT_TRUE(ExpectScreen(page, 1, 1, {}, {"yg", "gg"}, {{'g', kBackdrop}, {'y', 0x4E}}));
    // The first call reaches the page with rows 24 and 25 of columns 79 and 80, four cells, and
    // the second with (1,1) alone. A total of five shows that nothing was recoloured elsewhere,
    // for instance by running on into another row.
    int recoloured = 0;
    for (const Cell& cell : page.cells) {
        recoloured += cell.attr == 0x4E ? 1 : 0;
        EXPECT_EQ(cell.ch, 0xFA) << "the characters stay the backdrop's '·'";
    }
    EXPECT_EQ(recoloured, 5);
}

// ---- write text ------------------------------------------------------------

TEST(WriteText, WritesEachCharacterWithTheAttributeAndLeavesTheCursor) {
    ScreenPage page;
    FillPage(page, U'·', kBackdrop);
    page.cursorRow = 2;
    page.cursorColumn = 3;
    // The text has to be converted first because WriteText puts one byte in each cell: the shade
    // character takes three bytes in UTF-8 but one in code page 437. The result is 11 characters,
    // in columns 26 to 36.
    WriteText(page, platform::Cp437FromUtf8("Disk Full ░"), 12, 26, 0x4F);
    EXPECT_TRUE(ExpectScreen(page, 12, 25, {"·Disk Full ░·"}, {"gwwwwwwwwwwwg"},
                             {{'g', kBackdrop}, {'w', 0x4F}}, testing::CursorAt{2, 3, true}));
}

TEST(WriteText, AnEmptyTextLeavesTheScreenUntouched) {
    ScreenPage page = PatternedPage();
    const ScreenPage before = page;
    WriteText(page, "", 5, 5, 0x4F);
    EXPECT_EQ(page, before);
}

TEST(WriteText, RunsOnIntoTheNextRowPastColumn80AndStopsAtTheEndOfThePage) {
    struct Case {
        const char* name;
        int row, column;
        // Where the first written and the first dropped character land.
        int firstRow, firstColumn;
        std::string expectedText;
    };
    // The text runs along the cell array from (row - 1) * 80 + (column - 1), and characters that
    // fall outside it are dropped. Row 1, column -1 gives -2, so A and B are lost and C lands on
    // cell 0. Row 25, column 78 gives 1997, which leaves room for three characters before the page
    // ends at 2000.
    const Case cases[] = {
        {"past column 80", 3, 78, 3, 78, "ABCDE"}, // ABC on row 3, DE on row 4
        {"past the last cell", 25, 78, 25, 78, "ABC"},
        {"before the first cell", 1, -1, 1, 1, "CDE"},
    };
    for (const Case& c : cases) {
        ScreenPage page;
        FillPage(page, U'·', kBackdrop);
        WriteText(page, "ABCDE", c.row, c.column, 0x4F);
        // Counting the attribute over the whole page finds surplus characters wherever they land.
        // The loop further down looks only at the places where text is expected.
        int written = 0;
        for (int i = 0; i < platform::kScreenCells; ++i) {
            written += page.cells[static_cast<std::size_t>(i)].attr == 0x4F ? 1 : 0;
        }
        EXPECT_EQ(written, static_cast<int>(c.expectedText.size())) << c.name;
        const int start = (c.firstRow - 1) * 80 + (c.firstColumn - 1);
        for (std::size_t i = 0; i < c.expectedText.size(); ++i) {
            EXPECT_EQ(page.cells[static_cast<std::size_t>(start) + i],
                      (Cell{static_cast<std::uint8_t>(c.expectedText[i]), 0x4F}))
                << c.name << ", character " << i;
        }
    }
    ScreenPage page;
    FillPage(page, U'·', kBackdrop);
    WriteText(page, "ABCDE", 3, 78, 0x4F);
    EXPECT_TRUE(ExpectScreen(page, 3, 76, {"··ABC"}));
    EXPECT_TRUE(ExpectScreen(page, 4, 1, {"DE···"}));
}

// ---- big text --------------------------------------------------------------

TEST(BigText, The1990OfTheTitleScreenCoversRows17To24AndColumns24To55) {
    ScreenPage page;
    FillPage(page, U'·', 0x77);
    const ScreenPage before = page;
    const std::uint8_t blueOnGrey = Attribute(1, 7);
    // A letter takes 8 rows by 8 columns, one cell for each dot, so four digits need 32 columns,
    // 24 to 55. The attribute 1 on 7 is 0x71. The colour picture below covers only the first two
    // rows shown, while the character picture covers the whole area.
    BigText(page, "1990", "", 17, 24, blueOnGrey);

    // One row and column of the surroundings on every side.
    EXPECT_TRUE(
        ExpectScreen(page, 16, 23,
                     {"··································", "···██·····█████···█████···█████···",
                      "··███····██···██·██···██·██···██··", "·████····██···██·██···██·██··███··",
                      "···██·····██████··██████·██·█·██··", "···██·········██······██·███··██··",
                      "···██········██······██··██···██··", "·██████···████····████····█████···",
                      "··································", "··································"},
                     {"gggggggggggggggggggggggggggggggggg", "gggbbgggggbbbbbgggbbbbbgggbbbbbggg"},
                     {{'g', 0x77}, {'b', blueOnGrey}}));
    EXPECT_TRUE(UnchangedOutside(before, page, 17, 24, 24, 55));
}

TEST(BigText, CellsInTheGapsKeepTheirCharacterAndColour) {
    // On a patterned page the cells in the hole all differ, so filling the gaps with blanks, or
    // changing just their colour, would be noticed.
    ScreenPage page = PatternedPage();
    const ScreenPage before = page;
    BigText(page, "O", "", 3, 5, 0x4E);
    // The hole of the O: rows 4 to 8, columns 7 to 9.
    for (int row = 4; row <= 8; ++row) {
        for (int column = 7; column <= 9; ++column) {
            EXPECT_EQ(page.At(row, column), before.At(row, column)) << row << "," << column;
        }
    }
    // A cell that belongs to the letter, drawn with the solid block, code 219. Without this check
    // the test would also pass if nothing were drawn.
    EXPECT_EQ(page.At(3, 6), (Cell{219, 0x4E}));
}

TEST(BigText, FillsWithTheFirstFillCharacterAndTakesCodesModulo128) {
    ScreenPage plain;
    ScreenPage shifted;
    ScreenPage filled;
    BigText(plain, "A", "", 1, 1, 0x0F);
    // 'A' is 65, so the code here is 193, and 193 modulo 128 is 65 again: the same letter shape.
    BigText(shifted, std::string(1, static_cast<char>('A' + 128)), "", 1, 1, 0x0F);
    BigText(filled, "A", "*#", 1, 1, 0x0F);
    EXPECT_EQ(shifted, plain);
    EXPECT_TRUE(ExpectScreen(filled, 1, 1, {"  ***   ", " ** **  ", "**   ** "}));
    EXPECT_TRUE(ExpectScreen(plain, 1, 1, {"  ███   ", " ██ ██  ", "██   ██ "}));
}

TEST(BigText, ThankYouOfTheExitScreenFillsTheScreenWidth) {
    ScreenPage page;
    FillPage(page, U'·', 0x00);
    const ScreenPage before = page;
    // Ten characters of 8 columns fill exactly columns 1 to 80, and the space takes up its 8
    // columns like a letter. The last of the 8 rows is empty for these letters, but row 17 still
    // counts as part of the area.
    BigText(page, "Thank You!", "", 10, 1, Attribute(2, 0));
    EXPECT_TRUE(ExpectScreen(
        page, 10, 1,
        {"██████··██······················██··············██··██····················██····",
         "··██····██······················██··············██··██····················██····",
         "··██····██████···█████··██████··██··██··········██··██···█████··██···██···██····",
         "··██····██···██······██·██···██·██·██············████···██···██·██···██···██····",
         "··██····██···██··██████·██···██·████··············██····██···██·██···██···██····",
         "··██····██···██·██···██·██···██·██·██·············██····██···██·██···██·········",
         "··██····██···██··██████·██···██·██··██············██·····█████···██████···██····",
         "················································································"}));
    EXPECT_TRUE(UnchangedOutside(before, page, 10, 1, 17, 80));
}

TEST(BigText, WhatFallsOffThePageIsDroppedNotWrapped) {
    ScreenPage page;
    FillPage(page, U'·', kBackdrop);
    const ScreenPage before = page;
    // The second H would start at column 81; the letters' lower rows would be
    // rows 26 to 28.
    BigText(page, "HH", "", 22, 73, 0x4F);
    EXPECT_TRUE(ExpectScreen(page, 22, 73, {"██···██·", "██···██·", "██···██·", "███████·"}));
    // Unlike WriteText, big text must not continue in the next row. If it did, the second H would
    // begin at (23,1), outside the rectangle checked here.
    EXPECT_TRUE(UnchangedOutside(before, page, 22, 73, 25, 80));
}

// ---- keys ------------------------------------------------------------------

TEST(ReadKey, GivesTheWaitingKeyOrZeroAndZero) {
    ScriptedConsole console;
    // ReadKey doesn't wait: the idle step uses up one call, which returns zero and zero. A first
    // byte of 0xE0 becomes 0 only when a scan code follows, so 0xE0 with 72 reads the same as the
    // Up key, while 0xE0 with 0 is passed on as it is.
    console.Press(platform::keys::Char('a'))
        .Press(platform::keys::Up)
        .Idle()
        .Press(platform::Key{0xE0, 72})
        .Press(platform::Key{0xE0, 0});
    EXPECT_EQ(ReadKey(console), (Key{'a', 0}));
    EXPECT_EQ(ReadKey(console), (Key{0, 72}));
    EXPECT_EQ(ReadKey(console), (Key{0, 0})); // nothing waiting this time
    EXPECT_EQ(ReadKey(console), (Key{0, 72})) << "a separate cursor key is an extended key";
    EXPECT_EQ(ReadKey(console), (Key{0xE0, 0})) << "character E0h itself stays a character";
    // The script has run out by now, and ReadKey still reports that no key is waiting. WaitKey
    // throws in that situation.
    EXPECT_EQ(ReadKey(console), (Key{0, 0}));
}

TEST(WaitKey, WaitsPastIdleTimeForTheNextKey) {
    ScriptedConsole console;
    // Both idle steps are passed over within the first call. The second key shows that WaitKey
    // turns 0xE0 into 0 in the same way as ReadKey.
    console.Idle().Idle().Press(platform::keys::F1).Press(platform::Key{0xE0, 80});
    EXPECT_EQ(WaitKey(console), (Key{0, platform::keys::F1}));
    EXPECT_EQ(WaitKey(console), (Key{0, 80}));
    // With no key left to come, the wait could never finish; the exception from the scripted
    // console ends it.
    EXPECT_THROW(WaitKey(console), platform::ScriptExhausted);
}

} // namespace
} // namespace larkspan::screen

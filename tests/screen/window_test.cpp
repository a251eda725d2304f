// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "platform/console/scripted_console.h"
#include "screen/video.h"
#include "screen/window.h"
#include "tests/support/screen_expect.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace larkspan::screen {
namespace {

using platform::ScriptedConsole;
using testing::AttrLegend;
using testing::CursorAt;
using testing::ExpectScreen;
using testing::FillPage;
using testing::UnchangedOutside;

// Exercises WINDOW, which draws a frame, a blank interior, a title and a shadow on a console's
// page from one description. The rectangle in the description is the interior; the frame lies one
// cell outside it and the shadow further out still. The tests build a description, adjust a few of
// its fields, draw it and compare the page with pictures of characters and attribute letters that
// include some of the surroundings. A page copied before drawing serves to show that nothing else
// changed. The last tests cover windows that reach past the page or are inverted.
constexpr std::uint8_t kBackdrop = 0x17;

// Builds a description from the interior's edges, the frame style and the colours. Shadow, title
// and title colour keep their defaults, and tests that need them set them on the result before
// drawing.
WindowSpec Spec(int top, int left, int bottom, int right, Frame frame, int foreground,
                int background) {
    return {.top = top,
            .left = left,
            .bottom = bottom,
            .right = right,
            .frame = frame,
            .foreground = foreground,
            .background = background};
}

// The main menu's window: interior rows 4 to 11, columns 10 to 38.
WindowSpec MainMenuSpec() {
    WindowSpec window = Spec(4, 10, 11, 38, Frame::Double, 0, 3);
    window.shadow = Shadow::GreyLowerLeft;
    window.titleColour = 0;
    window.title = " Main ";
    return window;
}

// ---- frames ----------------------------------------------------------------

TEST(Window, DrawsEachFrameStyleAroundABlankInterior) {
    struct Case {
        Frame frame;
        std::vector<std::string> rows;
    };
    // The interior of 2 rows by 4 columns gives a frame of 4 rows by 6 columns, from (4,9) to
    // (7,14). In the two mixed styles the name tells which lines are double: the sides, or the top
    // and bottom.
    const Case cases[] = {
        {Frame::Blank, {"      ", "      ", "      ", "      "}},
        {Frame::Single, {"┌────┐", "│    │", "│    │", "└────┘"}},
        {Frame::Double, {"╔════╗", "║    ║", "║    ║", "╚════╝"}},
        {Frame::DoubleSides, {"╓────╖", "║    ║", "║    ║", "╙────╜"}},
        {Frame::DoubleTopBottom, {"╒════╕", "│    │", "│    │", "╘════╛"}},
    };
    for (const Case& c : cases) {
        ScriptedConsole console;
        FillPage(console.Video(), U'·', kBackdrop);
        WINDOW(console, Spec(5, 10, 6, 13, c.frame, 0, 3));
        // A ring of backdrop, one cell wide, is put around the frame's rows, so the picture starts
        // at (3,8) and also fails when the window is drawn too large or in the wrong place.
        std::vector<std::string> expected = {"········"};
        for (const std::string& row : c.rows) {
            expected.push_back("·" + row + "·");
        }
        expected.push_back("········");
        // Frame and interior share the attribute 3 * 16 + 0 = 0x30. The cursor check shows that
        // WINDOW hides the cursor and leaves it at (1,1).
        EXPECT_TRUE(
            ExpectScreen(console.Video(), 3, 8, expected,
                         {"gggggggg", "gffffffg", "gffffffg", "gffffffg", "gffffffg", "gggggggg"},
                         {{'g', kBackdrop}, {'f', 0x30}}, CursorAt{1, 1, false}))
            << "frame " << static_cast<int>(c.frame);
    }
}

TEST(Window, AFrameOutsideTheFiveIsDrawnBlank) {
    for (int frame : {7, 5, -1}) {
        ScriptedConsole console;
        FillPage(console.Video(), U'·', kBackdrop);
        WINDOW(console, Spec(5, 10, 6, 13, static_cast<Frame>(frame), 0, 3));
        // A blank frame is still painted: its cells become spaces in the window's colours,
        // covering the backdrop, so the window keeps its full size with an unknown style.
        EXPECT_TRUE(ExpectScreen(console.Video(), 4, 9, {"      ", "      ", "      ", "      "},
                                 {"ffffff", "ffffff", "ffffff", "ffffff"}, {{'f', 0x30}}))
            << frame;
    }
}

// ---- titles ----------------------------------------------------------------

TEST(Window, TheMainMenuTitleSitsBracketedInTheTopFrameLine) {
    ScriptedConsole console;
    FillPage(console.Video(), U'·', kBackdrop);
    WindowSpec window = MainMenuSpec();
    // Colour 0 on background 3 would give the title 0x30, the same as the frame. With 15 it
    // becomes 0x3F, and the picture can show where the title begins and ends.
    window.titleColour = 15;
    WINDOW(console, window);
    // The opening bracket stands in the interior's first column, 10, and the title's six
    // characters, spaces included, follow in columns 11 to 16. The brackets keep the frame's
    // colour; only the text between them takes the title colour.
    EXPECT_TRUE(ExpectScreen(
        console.Video(), 3, 8,
        {"·╔[ Main ]═════════════════════╗·", "·║                             ║·"},
        {"gffttttttfffffffffffffffffffffffg"}, {{'g', kBackdrop}, {'f', 0x30}, {'t', 0x3F}}));
}

TEST(Window, TheTitleColourRule) {
    struct Case {
        std::optional<int> titleColour;
        std::uint8_t titleAttribute;
    };
    // The title colour is combined with the window's background by the same rule as other
    // attributes. For 17 on 3, the low bits give 0x01, the background 0x30 and the blink bit 0x80,
    // together 0xB1. The first two cases agree because the frame itself is black on cyan.
    const Case cases[] = {
        {std::nullopt, 0x30}, // the frame's colour
        {0, 0x30},            // black on the window's cyan
        {15, 0x3F},           // white on cyan
        {17, 0xB1},           // the blinking form: bright background
        {31, 0xBF},           // the last colour number
    };
    for (const Case& c : cases) {
        ScriptedConsole console;
        WindowSpec window = Spec(5, 10, 6, 20, Frame::Single, 0, 3);
        window.titleColour = c.titleColour;
        window.title = "AB";
        WINDOW(console, window);
        // The default page is not filled first, since the picture covers only the top frame line,
        // columns 9 to 21. In the message, -1 stands for a title without a colour of its own.
        EXPECT_TRUE(ExpectScreen(console.Video(), 4, 9, {"┌[AB]───────┐"}, {"ffttfffffffff"},
                                 {{'f', 0x30}, {'t', c.titleAttribute}}))
            << "title colour " << c.titleColour.value_or(-1);
    }
}

TEST(Window, ATitleLongerThanTheInteriorAllowsIsNotShownAtAll) {
    // Interior columns 10 to 20: a title may have up to 20 - 10 - 2 = 8 characters.
    struct Case {
        std::string title;
        std::string topLine;
    };
    // With brackets, 8 characters take 10 of the 11 interior columns, so one piece of the frame
    // line stays visible before the corner. Nine would fill the line completely and are already
    // refused. A title that is too long is left out together with its brackets, not cut short.
    const Case cases[] = {
        {"12345678", "┌[12345678]─┐"},
        {"123456789", "┌───────────┐"},
        {"a much longer title than the window", "┌───────────┐"},
    };
    for (const Case& c : cases) {
        ScriptedConsole console;
        WindowSpec window = Spec(5, 10, 6, 20, Frame::Single, 0, 3);
        window.titleColour = 15;
        window.title = c.title;
        WINDOW(console, window);
        // Repeats the limit to choose the colour picture: a refused title must leave the top line
        // entirely in the frame's colour.
        const bool shown = c.title.size() <= 8;
        EXPECT_TRUE(ExpectScreen(console.Video(), 4, 9, {c.topLine},
                                 {shown ? "ffttttttttfff" : "fffffffffffff"},
                                 {{'f', 0x30}, {'t', 0x3F}}))
            << c.title;
    }
}

// ---- shadows ---------------------------------------------------------------

TEST(Window, ShadowsFallOnExactlyTheirCells) {
    // Interior rows 5 to 7, columns 10 to 20; the frame covers rows 4 to 8,
    // columns 9 to 21. Shown: rows 3 to 10, columns 5 to 25.
    const std::vector<std::string> text = {"·····················", "····┌───────────┐····",
                                           "····│           │····", "····│           │····",
                                           "····│           │····", "····└───────────┘····",
                                           "·····················", "·····················"};
    // The shadow is the frame's rectangle moved one row down and two columns to the side, visible
    // where the window doesn't cover it. Here rows 4 to 8 and columns 9 to 21 become rows 5 to 9
    // and columns 7 to 19, so the top row has no shadow beside it and the bottom strip stops two
    // columns short of the frame's right edge.
    const std::vector<std::string> lowerLeft = {"ggggggggggggggggggggg", "ggggwwwwwwwwwwwwwgggg",
                                                "ggsswwwwwwwwwwwwwgggg", "ggsswwwwwwwwwwwwwgggg",
                                                "ggsswwwwwwwwwwwwwgggg", "ggsswwwwwwwwwwwwwgggg",
                                                "ggsssssssssssssgggggg", "ggggggggggggggggggggg"};
    // The same shift to the other side gives columns 11 to 23: two columns beside the window in
    // rows 5 to 8, and a strip below it in row 9.
    const std::vector<std::string> lowerRight = {"ggggggggggggggggggggg", "ggggwwwwwwwwwwwwwgggg",
                                                 "ggggwwwwwwwwwwwwwssgg", "ggggwwwwwwwwwwwwwssgg",
                                                 "ggggwwwwwwwwwwwwwssgg", "ggggwwwwwwwwwwwwwssgg",
                                                 "ggggggsssssssssssssgg", "ggggggggggggggggggggg"};

    struct Case {
        Shadow shadow;
        std::vector<std::string> attrs;
        std::uint8_t shadowAttribute;
    };
    const Case cases[] = {
        {Shadow::Black, lowerLeft, 0x00},           // black: the characters hidden
        {Shadow::GreyLowerLeft, lowerLeft, 0x08},   // dark grey: still readable
        {Shadow::GreyLowerRight, lowerRight, 0x08}, // the lower right
    };
    for (const Case& c : cases) {
        ScriptedConsole console;
        FillPage(console.Video(), U'·', kBackdrop);
        // This has to be a copy made before drawing. A reference to the console's page would show
        // the window too, and the comparison at the end would find no difference.
        const ScreenPage before = console.Video();
        WindowSpec window = Spec(5, 10, 7, 20, Frame::Single, 15, 1);
        window.shadow = c.shadow;
        WINDOW(console, window);
        // One character picture serves all three cases because a shadow changes only attributes.
        // The dots stay in the cells even under the black shadow, where 0x00 is black on black.
        EXPECT_TRUE(ExpectScreen(console.Video(), 3, 5, text, c.attrs,
                                 {{'g', kBackdrop}, {'w', 0x1F}, {'s', c.shadowAttribute}}))
            << "shadow " << static_cast<int>(c.shadow);
        // The rectangle is wide enough for a shadow on either side, columns 7 to 23. That the
        // other side stays free of shadow is checked by the colour picture above.
        EXPECT_TRUE(UnchangedOutside(before, console.Video(), 4, 7, 9, 23))
            << static_cast<int>(c.shadow);
    }
}

// ---- what the window takes -------------------------------------------------

TEST(Window, TheSameDescriptionDrawnAgainElsewhereKeepsItsTitleAndShadow) {
    ScriptedConsole console;
    FillPage(console.Video(), U'·', kBackdrop);
    WindowSpec window = Spec(10, 15, 13, 44, Frame::Single, 15, 4);
    window.shadow = Shadow::GreyLowerLeft;
    window.titleColour = 15;
    window.title = " ERROR ";
    WINDOW(console, window);
    EXPECT_TRUE(ExpectScreen(console.Video(), 9, 12, {"··┌[ ERROR ]"}, {"ggfftttttttf"},
                             {{'g', kBackdrop}, {'f', 0x4F}, {'t', 0x4F}}));

    // Only the four edges change, so the title, colours and shadow of the second window must come
    // from the description as the first call left it. The new place is far enough away that
    // neither the first window nor its shadow reaches into the second picture.
    window.top = 3;
    window.left = 50;
    window.bottom = 4;
    window.right = 60;
    WINDOW(console, window);
    EXPECT_TRUE(ExpectScreen(console.Video(), 2, 47,
                             {"··┌[ ERROR ]──┐", "··│           │", "··│           │",
                              "··└───────────┘", "···············"},
                             {"ggfffffffffffff", "ssfffffffffffff", "ssfffffffffffff",
                              "ssfffffffffffff", "sssssssssssssgg"},
                             {{'g', kBackdrop}, {'f', 0x4F}, {'s', 0x08}}));
}

// ---- the page's edges --------------------------------------------------------

TEST(Window, WhatLiesBeyondTheScreenIsClipped) {
    // Right frame and shadow beyond column 80: nothing runs on into the next row.
    ScriptedConsole right;
    FillPage(right.Video(), U'·', kBackdrop);
    const ScreenPage before = right.Video();
    // The frame would cover columns 74 to 83 and the shadow 76 to 85. On the page this leaves the
    // frame up to column 80 without its right side, and five cells of shadow in row 5, columns 76
    // to 80.
    WindowSpec window = Spec(2, 75, 3, 82, Frame::Single, 0, 3);
    window.shadow = Shadow::GreyLowerRight;
    WINDOW(right, window);
    EXPECT_TRUE(ExpectScreen(right.Video(), 1, 73,
                             {"·┌──────", "·│      ", "·│      ", "·└──────", "········"},
                             {"gfffffff", "gfffffff", "gfffffff", "gfffffff", "gggsssss"},
                             {{'g', kBackdrop}, {'f', 0x30}, {'s', 0x08}}));
    // Cells that ran past column 80 would turn up at the start of the next row, far to the left of
    // column 74, and fail here.
    EXPECT_TRUE(UnchangedOutside(before, right.Video(), 1, 74, 5, 80));

    // A lower-left shadow reaching left of column 1.
    ScriptedConsole left;
    FillPage(left.Video(), U'·', kBackdrop);
    const ScreenPage leftBefore = left.Video();
    // The frame starts in column 1, so its shadow would cover columns -1 to 9. The strip beside
    // the window is lost completely, and the one below it keeps the nine cells in columns 1 to 9
    // of row 6.
    window = Spec(3, 2, 4, 10, Frame::Single, 0, 3);
    window.shadow = Shadow::GreyLowerLeft;
    WINDOW(left, window);
    EXPECT_TRUE(
        ExpectScreen(left.Video(), 2, 1,
                     {"┌─────────┐", "│         │", "│         │", "└─────────┘", "···········"},
                     {"fffffffffff", "fffffffffff", "fffffffffff", "fffffffffff", "sssssssssgg"},
                     {{'g', kBackdrop}, {'f', 0x30}, {'s', 0x08}}));
    EXPECT_TRUE(UnchangedOutside(leftBefore, left.Video(), 2, 1, 6, 11));

    // A window as large as the page: only its interior is on it.
    ScriptedConsole whole;
    // The frame and the title fall in rows 0 and 26 and columns 0 and 81, off the page. The
    // shadow's part of the page lies under the interior, which must win, so the whole page is
    // blank in 1 * 16 + 7 = 0x17.
    window = Spec(1, 1, 25, 80, Frame::Double, 7, 1);
    window.shadow = Shadow::GreyLowerRight;
    window.title = "x";
    WINDOW(whole, window);
    for (const Cell& cell : whole.Video().cells) {
        // ASSERT stops at the first wrong cell; EXPECT could report the same mistake up to 2000
        // times.
        ASSERT_EQ(cell, (Cell{' ', 0x17}));
    }
}

TEST(Window, AWindowTurnedInsideOutDrawsNothing) {
    for (bool rowsInverted : {true, false}) {
        ScriptedConsole console;
        FillPage(console.Video(), U'·', kBackdrop);
        ScreenPage expected = console.Video();
        // The cursor is hidden even when there is nothing to draw, so the expected page differs
        // from the filled one in this field alone.
        expected.cursorVisible = false;
        // The edges are far enough apart that the frame's own rectangle is inverted too: rows 9 to
        // 8 in the first case, columns 19 to 16 in the second. The title and shadow are set to
        // show that they are left out along with the frame.
        WindowSpec window = rowsInverted ? Spec(10, 10, 7, 20, Frame::Single, 0, 3)
                                         : Spec(10, 20, 12, 15, Frame::Single, 0, 3);
        window.shadow = Shadow::GreyLowerLeft;
        window.title = "T";
        WINDOW(console, window);
        EXPECT_EQ(console.Video(), expected);
    }
}

} // namespace
} // namespace larkspan::screen

// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "platform/console/scripted_console.h"
#include "screen/video.h"
#include "screen/window.h"
#include "tests/support/null_console.h"
#include "tests/support/screen_expect.h"

#include <chrono>
#include <gtest/gtest.h>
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

constexpr std::uint8_t kBackdrop = 0x17;

WindowSpec Spec(int top, int left, int bottom, int right, int style, int foreground,
                int background) {
    WindowSpec window;
    window.Top = top;
    window.Left = left;
    window.Bottom = bottom;
    window.Right = right;
    window.FrameStyle = style;
    window.Foreground = foreground;
    window.Background = background;
    return window;
}

// The main menu's window: interior rows 4 to 11, columns 10 to 38.
WindowSpec MainMenuSpec() {
    WindowSpec window = Spec(4, 10, 11, 38, 2, 0, 3);
    window.Shadow = -2;
    window.TitleColour = 0;
    window.Title = " Main ";
    return window;
}

// A console that keeps a copy of the page each time the program waits, so
// that the steps of an opening can be looked at one by one.
class PageRecorder final : public larkspan::testing::NullConsole {
public:
    std::vector<ScreenPage> pages;

    void Sleep(std::chrono::microseconds /*duration*/) override { pages.push_back(Video()); }
};

// ---- frames ----------------------------------------------------------------

TEST(Window, DrawsEachFrameStyleAroundABlankInterior) {
    struct Case {
        int style;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {0, {"        ", "        ", "        ", "        "}},
        {1, {"┌────┐", "│    │", "│    │", "└────┘"}},
        {2, {"╔════╗", "║    ║", "║    ║", "╚════╝"}},
        {3, {"╓────╖", "║    ║", "║    ║", "╙────╜"}},
        {4, {"╒════╕", "│    │", "│    │", "╘════╛"}},
    };
    for (const Case& c : cases) {
        ScriptedConsole console;
        FillPage(console.Video(), U'·', kBackdrop);
        WindowSpec window = Spec(5, 10, 6, 13, c.style, 0, 3);
        WINDOW(console, window);
        std::vector<std::string> expected = {"········"};
        for (const std::string& row : c.rows) {
            expected.push_back("·" + (c.style == 0 ? std::string("      ") : row) + "·");
        }
        expected.push_back("········");
        EXPECT_TRUE(
            ExpectScreen(console.Video(), 3, 8, expected,
                         {"gggggggg", "gffffffg", "gffffffg", "gffffffg", "gffffffg", "gggggggg"},
                         {{'g', kBackdrop}, {'f', 0x30}}, CursorAt{1, 1, false}))
            << "frame style " << c.style;
        EXPECT_EQ(window.FrameStyle, c.style);
    }
}

TEST(Window, AnUnknownFrameStyleDrawsABlankFrameAndIsWrittenBackAsZero) {
    for (int style : {7, 5, -1}) {
        ScriptedConsole console;
        FillPage(console.Video(), U'·', kBackdrop);
        WindowSpec window = Spec(5, 10, 6, 13, style, 0, 3);
        WINDOW(console, window);
        EXPECT_EQ(window.FrameStyle, 0) << style;
        EXPECT_TRUE(ExpectScreen(console.Video(), 4, 9, {"      ", "      ", "      ", "      "},
                                 {"ffffff", "ffffff", "ffffff", "ffffff"}, {{'f', 0x30}}))
            << style;
    }
}

// ---- titles ----------------------------------------------------------------

TEST(Window, TheMainMenuTitleSitsBracketedInTheTopFrameLine) {
    ScriptedConsole console;
    FillPage(console.Video(), U'·', kBackdrop);
    WindowSpec window = MainMenuSpec();
    window.TitleColour = 15;
    WINDOW(console, window);
    EXPECT_TRUE(ExpectScreen(
        console.Video(), 3, 8,
        {"·╔[ Main ]═════════════════════╗·", "·║                             ║·"},
        {"gffttttttfffffffffffffffffffffffg"}, {{'g', kBackdrop}, {'f', 0x30}, {'t', 0x3F}}));
}

TEST(Window, TheTitleColourRule) {
    struct Case {
        int titleColour;
        std::uint8_t titleAttribute;
    };
    const Case cases[] = {
        {-1, 0x30},   // the frame's colour
        {0, 0x30},    // black on the window's cyan
        {15, 0x3F},   // white on cyan
        {17, 0xB1},   // the blinking form: bright background
        {31, 0xBF},   // the last colour number
        {0x4E, 0x4E}, // 32 and above: the whole attribute
    };
    for (const Case& c : cases) {
        ScriptedConsole console;
        WindowSpec window = Spec(5, 10, 6, 20, 1, 0, 3);
        window.TitleColour = c.titleColour;
        window.Title = "AB";
        WINDOW(console, window);
        EXPECT_TRUE(ExpectScreen(console.Video(), 4, 9, {"┌[AB]───────┐"}, {"ffttfffffffff"},
                                 {{'f', 0x30}, {'t', c.titleAttribute}}))
            << "title colour " << c.titleColour;
    }
}

TEST(Window, ATitleLongerThanTheInteriorAllowsIsNotShownAtAll) {
    // Interior columns 10 to 20: a title may have up to 20 - 10 - 2 = 8 characters.
    struct Case {
        std::string title;
        std::string topLine;
    };
    const Case cases[] = {
        {"12345678", "┌[12345678]─┐"},
        {"123456789", "┌───────────┐"},
        {"a much longer title than the window", "┌───────────┐"},
    };
    for (const Case& c : cases) {
        ScriptedConsole console;
        WindowSpec window = Spec(5, 10, 6, 20, 1, 0, 3);
        window.TitleColour = 15;
        window.Title = c.title;
        WINDOW(console, window);
        const bool shown = c.title.size() <= 8;
        EXPECT_TRUE(ExpectScreen(console.Video(), 4, 9, {c.topLine},
                                 {shown ? "ffttttttttfff" : "fffffffffffff"},
                                 {{'f', 0x30}, {'t', 0x3F}}))
            << c.title;
        EXPECT_EQ(window.Title, "");
    }
}

// ---- shadows ---------------------------------------------------------------

TEST(Window, ShadowsFallOnExactlyTheirCells) {
    // Interior rows 5 to 7, columns 10 to 20; the frame covers rows 4 to 8,
    // columns 9 to 21. Shown: rows 3 to 10, columns 5 to 25.
    const std::vector<std::string> plainText = {"·····················", "····┌───────────┐····",
                                                "····│           │····", "····│           │····",
                                                "····│           │····", "····└───────────┘····",
                                                "·····················", "·····················"};
    const std::vector<std::string> lowerLeft = {"ggggggggggggggggggggg", "ggggwwwwwwwwwwwwwgggg",
                                                "ggsswwwwwwwwwwwwwgggg", "ggsswwwwwwwwwwwwwgggg",
                                                "ggsswwwwwwwwwwwwwgggg", "ggsswwwwwwwwwwwwwgggg",
                                                "ggsssssssssssssgggggg", "ggggggggggggggggggggg"};
    const std::vector<std::string> lowerRight = {"ggggggggggggggggggggg", "ggggwwwwwwwwwwwwwgggg",
                                                 "ggggwwwwwwwwwwwwwssgg", "ggggwwwwwwwwwwwwwssgg",
                                                 "ggggwwwwwwwwwwwwwssgg", "ggggwwwwwwwwwwwwwssgg",
                                                 "ggggggsssssssssssssgg", "ggggggggggggggggggggg"};
    const std::vector<std::string> shadeText = {"·····················", "····┌───────────┐····",
                                                "··░░│           │····", "··░░│           │····",
                                                "··░░│           │····", "··░░└───────────┘····",
                                                "··░░░░░░░░░░░░░······", "·····················"};

    struct Case {
        int shadow;
        std::vector<std::string> text;
        std::vector<std::string> attrs;
        std::uint8_t shadowAttribute;
    };
    const Case cases[] = {
        {-1, plainText, lowerLeft, 0x00},  // black: the characters hidden
        {-2, plainText, lowerLeft, 0x08},  // dark grey: still readable
        {-3, plainText, lowerRight, 0x08}, // the lower right
        {-9, plainText, lowerRight, 0x08},
        {0x70, shadeText, lowerLeft, 0x70}, // light shade characters in attribute 70h
    };
    for (const Case& c : cases) {
        ScriptedConsole console;
        FillPage(console.Video(), U'·', kBackdrop);
        const ScreenPage before = console.Video();
        WindowSpec window = Spec(5, 10, 7, 20, 1, 15, 1);
        window.Shadow = c.shadow;
        WINDOW(console, window);
        EXPECT_TRUE(ExpectScreen(console.Video(), 3, 5, c.text, c.attrs,
                                 {{'g', kBackdrop}, {'w', 0x1F}, {'s', c.shadowAttribute}}))
            << "shadow " << c.shadow;
        EXPECT_TRUE(UnchangedOutside(before, console.Video(), 4, 7, 9, 23)) << c.shadow;
        EXPECT_EQ(window.Shadow, 0);
    }
}

// ---- what the window uses up -----------------------------------------------

TEST(Window, ASecondWindowDrawnWithoutSettingTitleAndShadowAgainHasNeither) {
    ScriptedConsole console;
    FillPage(console.Video(), U'·', kBackdrop);
    WindowSpec window = Spec(10, 15, 13, 44, 1, 15, 4);
    window.Shadow = -2;
    window.TitleColour = 15;
    window.Title = " ERROR ";
    window.OpeningDelay = 3;
    WINDOW(console, window);
    EXPECT_EQ(window.Title, "");
    EXPECT_EQ(window.Shadow, 0);
    EXPECT_EQ(window.OpeningDelay, 0);
    EXPECT_EQ(window.FrameStyle, 1);
    EXPECT_EQ(window.TitleColour, 15);
    EXPECT_TRUE(ExpectScreen(console.Video(), 9, 12, {"··┌[ ERROR ]"}, {"ggfftttttttf"},
                             {{'g', kBackdrop}, {'f', 0x4F}, {'t', 0x4F}}));

    window.Top = 3;
    window.Left = 50;
    window.Bottom = 4;
    window.Right = 60;
    WINDOW(console, window);
    EXPECT_TRUE(ExpectScreen(console.Video(), 2, 47,
                             {"··┌───────────┐", "··│           │", "··│           │",
                              "··└───────────┘", "···············"},
                             {"ggfffffffffffff", "ggfffffffffffff", "ggfffffffffffff",
                              "ggfffffffffffff", "ggggggggggggggg"},
                             {{'g', kBackdrop}, {'f', 0x4F}}));
}

// ---- opening ---------------------------------------------------------------

TEST(Window, TheOpeningEndsWithTheSamePageAsADirectDrawAndWaitsAtEachStep) {
    ScriptedConsole direct;
    FillPage(direct.Video(), U'·', kBackdrop);
    WindowSpec directSpec = MainMenuSpec();
    WINDOW(direct, directSpec);

    // Columns 24 -> 21 -> 18 -> 15 -> 12 -> 10 to the left (and the same to the
    // right), rows 8 -> 4: five steps, each waiting 100 retraces of 63.5 us.
    ScriptedConsole opened;
    FillPage(opened.Video(), U'·', kBackdrop);
    WindowSpec openedSpec = MainMenuSpec();
    openedSpec.OpeningDelay = 100;
    WINDOW(opened, openedSpec);
    EXPECT_EQ(opened.Video(), direct.Video());
    EXPECT_EQ(opened.Elapsed(), std::chrono::microseconds(5 * 6350));
    EXPECT_EQ(direct.Elapsed(), std::chrono::microseconds(0));
    EXPECT_EQ(openedSpec.OpeningDelay, 0);

    ScriptedConsole quick;
    FillPage(quick.Video(), U'·', kBackdrop);
    WindowSpec quickSpec = MainMenuSpec();
    quickSpec.OpeningDelay = -1; // opens step by step without waiting
    WINDOW(quick, quickSpec);
    EXPECT_EQ(quick.Video(), direct.Video());
    EXPECT_EQ(quick.Elapsed(), std::chrono::microseconds(0));
    EXPECT_EQ(quickSpec.OpeningDelay, 0);
}

TEST(Window, TheOpeningGrowsFromTheCentre) {
    PageRecorder console;
    FillPage(console.Video(), U'·', kBackdrop);
    WindowSpec window = MainMenuSpec();
    window.OpeningDelay = 1;
    WINDOW(console, window);
    ASSERT_EQ(console.pages.size(), 5U);
    EXPECT_EQ(console.pages.back(), console.Video());

    // The first step: interior rows 7 to 8, columns 21 to 27, too narrow for
    // the title; its shadow already drawn.
    const ScreenPage& first = console.pages.front();
    EXPECT_TRUE(ExpectScreen(first, 5, 17,
                             {"·············", "···╔═══════╗·", "···║       ║·", "···║       ║·",
                              "···╚═══════╝·", "·············", "·············"},
                             {"ggggggggggggg", "gggfffffffffg", "gssfffffffffg", "gssfffffffffg",
                              "gssfffffffffg", "gsssssssssggg", "ggggggggggggg"},
                             {{'g', kBackdrop}, {'f', 0x30}, {'s', 0x08}}));
    ScreenPage backdrop;
    FillPage(backdrop, U'·', kBackdrop);
    EXPECT_TRUE(UnchangedOutside(backdrop, first, 6, 18, 10, 28));
    // The second step: rows 6 to 9, columns 18 to 30, wide enough for " Main ".
    EXPECT_TRUE(ExpectScreen(console.pages[1], 5, 17, {"╔[ Main ]═════╗"}));
}

// ---- the page's edges --------------------------------------------------------

TEST(Window, WhatLiesBeyondTheScreenIsClipped) {
    // Right frame and shadow beyond column 80: nothing runs on into the next row.
    ScriptedConsole right;
    FillPage(right.Video(), U'·', kBackdrop);
    const ScreenPage before = right.Video();
    WindowSpec window = Spec(2, 75, 3, 82, 1, 0, 3);
    window.Shadow = -3;
    WINDOW(right, window);
    EXPECT_TRUE(ExpectScreen(right.Video(), 1, 73,
                             {"·┌──────", "·│      ", "·│      ", "·└──────", "········"},
                             {"gfffffff", "gfffffff", "gfffffff", "gfffffff", "gggsssss"},
                             {{'g', kBackdrop}, {'f', 0x30}, {'s', 0x08}}));
    EXPECT_TRUE(UnchangedOutside(before, right.Video(), 1, 74, 5, 80));

    // A character shadow reaching left of column 1.
    ScriptedConsole left;
    FillPage(left.Video(), U'·', kBackdrop);
    const ScreenPage leftBefore = left.Video();
    window = Spec(3, 2, 4, 10, 1, 0, 3);
    window.Shadow = 0x70;
    WINDOW(left, window);
    EXPECT_TRUE(
        ExpectScreen(left.Video(), 2, 1,
                     {"┌─────────┐", "│         │", "│         │", "└─────────┘", "░░░░░░░░░··"},
                     {"fffffffffff", "fffffffffff", "fffffffffff", "fffffffffff", "sssssssssgg"},
                     {{'g', kBackdrop}, {'f', 0x30}, {'s', 0x70}}));
    EXPECT_TRUE(UnchangedOutside(leftBefore, left.Video(), 2, 1, 6, 11));

    // A window as large as the page: only its interior is on it.
    ScriptedConsole whole;
    window = Spec(1, 1, 25, 80, 2, 7, 1);
    window.Shadow = 0x70;
    window.Title = "x";
    window.OpeningDelay = 1;
    WINDOW(whole, window);
    for (const Cell& cell : whole.Video().cells) {
        ASSERT_EQ(cell, (Cell{' ', 0x17}));
    }
}

TEST(Window, AWindowTurnedInsideOutDrawsNothingAndStillUsesUpItsSettings) {
    for (bool rowsInverted : {true, false}) {
        ScriptedConsole console;
        FillPage(console.Video(), U'·', kBackdrop);
        ScreenPage expected = console.Video();
        expected.cursorVisible = false;
        WindowSpec window =
            rowsInverted ? Spec(10, 10, 7, 20, 1, 0, 3) : Spec(10, 20, 12, 15, 1, 0, 3);
        window.OpeningDelay = 5;
        window.Shadow = -2;
        window.Title = "T";
        WINDOW(console, window);
        EXPECT_EQ(console.Video(), expected);
        EXPECT_EQ(console.Elapsed(), std::chrono::microseconds(0));
        EXPECT_EQ(window.OpeningDelay, 0);
        EXPECT_EQ(window.Shadow, 0);
        EXPECT_EQ(window.Title, "");
    }
}

} // namespace
} // namespace larkspan::screen

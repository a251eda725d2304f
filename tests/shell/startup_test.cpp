// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "platform/console/cp437.h"
#include "tests/shell/shell_fixture.h"

namespace larkspan::shell {
namespace {

using platform::keys::Ext;
using testing::ExpectScreen;

class StartUpTest : public ShellTest {
protected:
    // Start-up as the program runs it, from the settings on.
    void StartWith(int monochrome) {
        state.colorMap = {};
        state.settings.Monochrome = static_cast<std::int16_t>(monochrome);
        state.settings.NoSnowSuppression = 1;
        state.settings.VersionSuffix = ".2B";
        finished = RunsToItsEnd([this] { StartUp(state); });
    }
    bool finished = false;
};

// Every cell of the letters' rows is either the panel's blank or a full block
// in the letters' attribute, and each character's box has some of both.
void ExpectBigLetters(const platform::ScreenPage& page, int row, int column, int characters,
                      std::uint8_t panel, std::uint8_t letters, int rows = 8) {
    for (int k = 0; k < characters; ++k) {
        int filled = 0;
        for (int r = row; r < row + rows; ++r) {
            // The boxes are eight columns wide with no gap: from column 9, character 0 covers
            // columns 9 to 16 and character 7 covers 65 to 72.
            for (int c = column + 8 * k; c < column + 8 * k + 8; ++c) {
                const platform::Cell& cell = page.At(r, c);
                // 219 is the full block in code page 437.
                if (cell.ch == 219) {
                    EXPECT_EQ(cell.attr, letters) << "at " << r << "," << c;
                    ++filled;
                } else {
                    EXPECT_EQ(cell, (platform::Cell{' ', panel})) << "at " << r << "," << c;
                }
            }
        }
        // An eight-row box has 64 cells and a seven-row box 56, so the upper bound rules out a
        // solid box in both cases.
        EXPECT_GT(filled, 8) << "character " << k << " is hardly drawn";
        EXPECT_LT(filled, 56) << "character " << k << " is nearly solid";
    }
}

TEST_F(StartUpTest, TitleScreenShowsItsTextsAndBigLettersInTheirColours) {
    console.Press('x');
    StartWith(0);
    ASSERT_FALSE(finished);
    ASSERT_EQ(waits.size(), 2U);
    const platform::ScreenPage& title = waits[0];
    // Rows 1 to 23 are one light grey panel.
    for (int row : {1, 2, 13, 16, 23}) {
        for (int column = 1; column <= 80; ++column) {
            if (row == 16) {
                EXPECT_EQ(title.At(row, column), (platform::Cell{' ', 0x77})) << column;
            }
            // Only the background bits are compared, because the foreground differs where text or
            // letters stand.
            EXPECT_EQ(title.At(row, column).attr & 0x70, 0x70) << row << "," << column;
        }
    }
    ExpectBigLetters(title, 5, 9, 8, 0x77, 0x74); // "LARKSPAN" red on grey
    // "1990" blue on grey; its eighth pattern row falls on row 24, below the
    // panel, where the letters leave the cells alone.
    ExpectBigLetters(title, 17, 24, 4, 0x77, 0x71, 7);
    for (int column = 24; column <= 55; ++column) {
        EXPECT_NE(title.At(24, column).ch, 219) << column;
    }
    EXPECT_TRUE(ExpectScreen(title, 17, 60, {"tm"}, {"kk"}, {{'k', 0x70}}));
    EXPECT_TRUE(
        ExpectScreen(title, 24, 1,
                     {"                           Press Any Key to Continue                 "
                      "VR 1990.2B "},
                     {"nnnnnnnnnnnnnnnnnnnnnnnnnnnyyyyyyyyyyyyyyyyyyyyyyyyynnnnnnnnnnnnnnnnn"
                      "nnnnnnnnnnn"},
                     {{'y', 0x0E}, {'n', 0x07}}));
    EXPECT_FALSE(title.cursorVisible);
    EXPECT_FALSE(title.blinking); // sixteen background colours
    // The big letters are drawn from the same patterns the screen routine uses.
    platform::ScreenPage reference;
    // Drawn at the same place on a fresh page without the panel, so only the shape can be
    // compared: block or no block, whatever the attribute.
    screen::BigText(reference, "LARKSPAN", "", 5, 9, 0x74);
    for (int r = 5; r < 13; ++r) {
        for (int c = 9; c < 73; ++c) {
            EXPECT_EQ(title.At(r, c).ch == 219, reference.At(r, c).ch == 219);
        }
    }
}

TEST_F(StartUpTest, MonochromeHidesTheNameAndShowsTheYearInBlack) {
    console.Press('x');
    StartWith(-1); // any value but 0 selects the monochrome map
    ASSERT_EQ(waits.size(), 2U);
    ExpectBigLetters(waits[0], 5, 9, 8, 0x77, 0x77);
    ExpectBigLetters(waits[0], 17, 24, 4, 0x77, 0x70, 7);
    EXPECT_EQ(state.colorMap, state::ColorMapFor(1));
}

TEST(ColorMap, BothMapsSlotBySlot) {
    EXPECT_EQ(state::ColorMapFor(0),
              (state::ColorMapSlots{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
    // Slot 4 becomes 7 and slot 1 becomes 0, which is how the title's 0x74 turns into 0x77 and its
    // 0x71 into 0x70.
    EXPECT_EQ(state::ColorMapFor(1),
              (state::ColorMapSlots{0, 0, 7, 7, 7, 7, 7, 7, 0, 15, 15, 15, 15, 15, 15, 15}));
}

TEST_F(StartUpTest, IntroductionScreenAfterAnyKey) {
    console.Press(Ext(platform::keys::F10)); // an extended key ends the wait too
    StartWith(0);
    ASSERT_EQ(waits.size(), 2U);
    const platform::ScreenPage& intro = waits[1];
    EXPECT_EQ(console.KeysLeft(), 0U); // the title screen's key was used up there
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            // The shift keeps the top bit as well, so a blinking or bright background would fail
            // here.
            EXPECT_EQ(intro.At(row, column).attr >> 4, 3) << row << "," << column;
        }
    }
    using L = std::vector<std::string>;
    testing::AttrLegend legend{{'b', 0x31}, {'w', 0x3F}, {'k', 0x30}};
    // Of the two blanks before the year, the first still has the name's blue and the second is
    // black.
    EXPECT_TRUE(
        ExpectScreen(intro, 2, 30, {"L A R K S P A N  1990"}, {"bbbbbbbbbbbbbbbbkwwww"}, legend));
    EXPECT_TRUE(
        ExpectScreen(intro, 4, 4,
                     L{"LARKSPAN 1990 is a program to help you with your taxes by simpli-",
                       "fying the method of figuring your tax liability and or deductions. This",
                       "program also tells you where to deduct various expenses."},
                     L{std::string(66, 'k'), std::string(71, 'k'), std::string(56, 'k')}, legend));
    EXPECT_TRUE(ExpectScreen(intro, 15, 21,
                             {"This version is updated on law changes thru Dec 31, 1990."},
                             {std::string(57, 'w')}, legend));
    EXPECT_TRUE(ExpectScreen(intro, 16, 4, {"See the user's manual for information on updates."},
                             {std::string(49, 'k')}, legend));
    EXPECT_TRUE(
        ExpectScreen(intro, 25, 29, {"Press Any Key To Begin"}, {std::string(22, 'w')}, legend));
}

TEST_F(StartUpTest, EndsOnAClearedScreenWithTheProgramValuesSet) {
    console.Press('a').Press('b');
    StartWith(0);
    ASSERT_TRUE(finished);
    EXPECT_EQ(state.versionLabel, "90.2B");
    for (const platform::Cell& cell : Page().cells) {
        ASSERT_EQ(cell, (platform::Cell{' ', 0x07}));
    }
}

// Snow suppression is a setting of the file only: with it on or off, the
// start shows the same screens.
TEST_F(StartUpTest, TheSnowSettingChangesNoScreenOfTheStart) {
    std::vector<platform::ScreenPage> shown[2];
    for (int suppressed : {0, 1}) {
        console.Press('a').Press('b');
        state.settings.NoSnowSuppression = static_cast<std::int16_t>(1 - suppressed);
        waits.clear();
        ASSERT_TRUE(RunsToItsEnd([this] { StartUp(state); }));
        shown[suppressed] = waits;
        shown[suppressed].push_back(Page());
    }
    ASSERT_EQ(shown[0].size(), 3U); // the title, the introduction and the cleared screen
    EXPECT_EQ(shown[0], shown[1]);
}

} // namespace
} // namespace larkspan::shell

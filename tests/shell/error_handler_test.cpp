// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "shell/error_handler.h"
#include "tests/shell/shell_fixture.h"

namespace larkspan::shell {
namespace {

using testing::ExpectScreen;

// Feeds run-time error numbers to ReportRunTimeError and checks the window it draws, the beep, the
// screen left behind and whether the chosen data file survives. Report prepares the state, queues
// the one key that closes the window and keeps two pages: `before`, taken ahead of the call, and
// `shown`, taken from the key wait. The tests compare those two with Page(), which is the screen
// after the window has closed.
class ErrorHandlerTest : public ShellTest {
protected:
    // Reports the error, with the screen as it was at the key wait kept in
    // `shown`, and the page after the key.
    void Report(int code) {
        // A name is chosen before the call, so an empty name afterwards can only mean that the
        // handler dropped it.
        state.currentFileName = "SMITH";
        before = Page();
        console.Press(platform::keys::Enter);
        ReportRunTimeError(state, code);
        // Exactly one wait is expected, so a caller that reports more than once must clear `waits`
        // in between.
        ASSERT_EQ(waits.size(), 1U);
        shown = waits[0];
    }
    platform::ScreenPage before;
    platform::ScreenPage shown;
};

TEST_F(ErrorHandlerTest, EveryPlannedMessageInItsPlace) {
    struct Case {
        int code;
        int column;
        std::string message;
        std::string secondLine;
        bool dropsTheFile;
    };
    const Case cases[] = {
        {24, 16, "Printer/Device Not Available", "", false},
        {25, 16, "Printer/Device Not Available", "", false},
        {27, 16, "   Printer Out of Paper", "", false},
        {57, 16, "Printer/Device Not Available", "", false},
        {61, 26, "Disk Full", "", false},
        {64, 24, "Bad File Name", "", true},
        {68, 16, "Printer/Device Not Available", "", false},
        {71, 20, "Disk Drive Not Ready", "", false},
        {72, 21, "Disk Error/Bad Disk", "", false},
        {75, 16, "Path/File Access Error,", "   or Path Not Found.", false},
        {76, 16, "Path/File Access Error,", "   or Path Not Found.", false},
        // The data file another program has open in Data Entry: the file
        // stays chosen, to be tried again.
        {70, 16, "File in Use by Another User", "   or Program.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Waits and sounds pile up over the cases. Without both resets the second case would fail
        // its counts of one.
        waits.clear();
        console.ClearSounds();
        Report(c.code);
        // The window: interior rows 10-13, columns 15-44, white on red.
        std::vector<std::string> rows = {
            FrameLine("┌", "─", "┐", 30, "[ ERROR ]"),
            FrameLine("│", " ", "│", 30),
            FrameLine("│", " ", "│", 30),
            FrameLine("│", " ", "│", 30, c.message, c.column - 14),
            FrameLine("│", " ", "│", 30, c.secondLine, 2),
            FrameLine("└", "─", "┘", 30, " Press ENTER for Main Menu ", 3),
        };
        EXPECT_TRUE(ExpectScreen(shown, 9, 14, rows,
                                 std::vector<std::string>(6, std::string(32, 'w')), {{'w', 0x4F}}));
        // A screen reader reads the message, from its first letter.
        const auto firstLetter = static_cast<int>(c.message.find_first_not_of(' '));
        // Row 12 is the fourth row of a window that starts at row 9. Leading blanks are skipped:
        // for code 27 the text starts at column 16 with three blanks, so reading starts at column
        // 19.
        EXPECT_TRUE(testing::ExpectReadingAt(shown, 12, c.column + firstLetter));
        EXPECT_EQ(console.Sounds().size(), 1U); // the beep
        EXPECT_EQ(state.currentFileName.empty(), c.dropsTheFile);
        EXPECT_EQ(Page().cells, before.cells); // the screen comes back
        EXPECT_EQ(Page().readingRow, 0) << "and nothing more is read in the closed window";
        EXPECT_EQ(Page().foreground, 7); // slot 7 on slot 1
        EXPECT_EQ(Page().background, 1);
    }
}

TEST_F(ErrorHandlerTest, UnplannedErrorShowsItsNumberAndDropsTheFile) {
    Report(53);
    std::vector<std::string> rows = {
        FrameLine("┌", "─", "┐", 61, "[ ERROR ]"),
        FrameLine("│", " ", "│", 61, "OOPS !", 3),
        FrameLine("│", " ", "│", 61),
        FrameLine("│", " ", "│", 61, "Some kind of Error occured that we didn't plan on.  If you",
                  2),
        FrameLine("│", " ", "│", 61, "got this error message, please define your actions that", 2),
        FrameLine("│", " ", "│", 61, "created this error and the Error # above, and contact us.",
                  2),
        FrameLine("│", " ", "│", 61, "Our address and phone # is in the manual.", 2),
        FrameLine("└", "─", "┘", 61, " Press Any Key for Main Menu ", 16),
    };
    // The row is rebuilt with the number in it. "OOPS !" starts at column 17, and its 6 letters
    // and 35 blanks put " Error #:" at column 58.
    rows[1] = FrameLine("│", " ", "│", 61, "OOPS !" + std::string(35, ' ') + " Error #:   53", 3);
    EXPECT_TRUE(ExpectScreen(shown, 9, 14, rows, std::vector<std::string>(8, std::string(63, 'w')),
                             {{'w', 0x4F}}));
    EXPECT_TRUE(testing::ExpectReadingAt(shown, 10, 17));
    EXPECT_TRUE(state.currentFileName.empty());
    EXPECT_EQ(Page().cells, before.cells);
}

TEST_F(ErrorHandlerTest, AnyKeyContinues) {
    state.currentFileName = "SMITH";
    // An extended key stands in for Enter here, so Report, which queues Enter, is not used. No
    // keys left over shows that the window took it.
    console.Press(platform::keys::Ext(platform::keys::F10));
    ReportRunTimeError(state, 61);
    EXPECT_EQ(console.KeysLeft(), 0U);
    EXPECT_EQ(state.currentFileName, "SMITH");
}

} // namespace
} // namespace larkspan::shell

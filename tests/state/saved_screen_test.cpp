// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "platform/errors/runtime_error.h"
#include "state/program_state.h"
#include "tests/support/screen_expect.h"
#include "tests/support/state_test.h"

#include <gtest/gtest.h>
#include <optional>
#include <utility>

namespace larkspan::state {
namespace {

using platform::keys::Char;
using platform::keys::Ext;

// Checks the guard that saves the screen into a named buffer and puts it back when its scope ends,
// then the help window and the answer-letter test. The fixture fills the page with a pattern, Draw
// changes the one cell at 5, 5 in place of a real window, and Shown reads that cell back. A guard
// has to be made before Draw, since it saves the page as it stands at that moment.
class SavedScreenTest : public testing::StateTest {
protected:
    SavedScreenTest() { testing::FillPage(console.Video(), U'░', 0x17); }

    // A mark that stands for a window drawn over the saved screen.
    void Draw(char mark) { console.Video().At(5, 5).ch = static_cast<std::uint8_t>(mark); }
    [[nodiscard]] char Shown() const { return static_cast<char>(Page().At(5, 5).ch); }
};

TEST_F(SavedScreenTest, TheScreenComesBackWhenTheGuardGoes) {
    const platform::ScreenPage before = Page();
    {
        const SavedScreen saved(state, Buffer::Dialog);
        Draw('W');
        EXPECT_EQ(Shown(), 'W');
    }
    EXPECT_EQ(Page().cells, before.cells);
    // Restoring does not empty the buffer: the picture can still be read from it after the guard
    // has gone, and the other buffer has not received it.
    EXPECT_EQ(state.Saved(Buffer::Dialog), before.cells); // the buffer named keeps it
    EXPECT_NE(state.Saved(Buffer::Box), before.cells);
}

TEST_F(SavedScreenTest, ReleaseLeavesTheScreenAsDrawn) {
    {
        SavedScreen saved(state, Buffer::Shell);
        Draw('F');
        // After this call the guard's end no longer touches the page, so the drawn mark stays.
        saved.Release();
    }
    EXPECT_EQ(Shown(), 'F');
}

TEST_F(SavedScreenTest, RestorePutsTheScreenBackNowAndAgainWhenTheGuardGoes) {
    const char under = Shown();
    {
        SavedScreen saved(state, Buffer::Function);
        Draw('A');
        // Restore puts the picture back without giving up the guard, unlike Release, so the second
        // mark is wiped as well when the scope ends.
        saved.Restore();
        EXPECT_EQ(Shown(), under);
        Draw('B'); // a second window over the same picture
    }
    EXPECT_EQ(Shown(), under);
}

TEST_F(SavedScreenTest, AnErrorThatLeavesTheScopeLeavesTheScreenAsTheErrorFoundIt) {
    try {
        const SavedScreen saved(state, Buffer::Box);
        Draw('E');
        throw platform::RunTimeError(53);
    } catch (const platform::RunTimeError&) {
        // The guard was destroyed while the error was on its way here, before the handler began.
        // The mark is still showing, so that destruction did not restore the page.
        EXPECT_EQ(Shown(), 'E');
    }
    // An error caught inside the scope does not keep the screen from coming back.
    const char under = Shown();
    {
        const SavedScreen saved(state, Buffer::Box);
        Draw('C');
        try {
            throw platform::RunTimeError(53);
        } catch (const platform::RunTimeError&) {
        }
    }
    // The picture under this second guard is the 'E' left by the first part, not the fixture's
    // pattern, so 'E' is what must come back.
    EXPECT_EQ(Shown(), under);
}

TEST_F(SavedScreenTest, AGuardHandedOnPutsTheScreenBackOnceFromItsNewHolder) {
    const char under = Shown();
    // The guard leaves the lambda by value, and handing it out must not restore the page, or the
    // mark would be gone before the caller looks.
    auto open = [this] {
        SavedScreen saved(state, Buffer::Box);
        Draw('H');
        return saved;
    };
    {
        std::optional<SavedScreen> hint(open());
        EXPECT_EQ(Shown(), 'H'); // the hint stays while its holder keeps it
        SavedScreen moved(std::move(*hint));
        // The optional now holds a guard that has been moved from. Destroying it must do nothing,
        // as the duty to restore has passed to the new holder.
        hint.reset();
        EXPECT_EQ(Shown(), 'H');
    }
    EXPECT_EQ(Shown(), under);
}

TEST_F(SavedScreenTest, ShowHelpDrawsOverTheScreenUntilAKeyAndPutsItBack) {
    const platform::ScreenPage before = Page();
    console.Press(Char('x'));
    ShowHelp(state, Buffer::Dialog,
             {.window = {.top = 10,
                         .left = 20,
                         .bottom = 11,
                         .right = 50,
                         .frame = screen::Frame::Single,
                         .colours = roles::kHelpBox},
              .lines = {"  First line", "Second"},
              .firstLine = {10, 21},
              .anyKey = {12, 25}});
    // A single wait shows that the one key closed the window and that no second one was asked for.
    ASSERT_EQ(waits.size(), 1U);
    EXPECT_TRUE(testing::ExpectScreen(waits[0], 10, 21, {"  First line", "Second"}));
    EXPECT_TRUE(testing::ExpectScreen(waits[0], 12, 25, {" Any Key Exits Help "}));
    // The first line starts at column 21 with two blanks, so reading begins at column 23.
    EXPECT_TRUE(testing::ExpectReadingAt(waits[0], 10, 23)); // behind the blanks
    EXPECT_EQ(Page().cells, before.cells);
    EXPECT_EQ(console.KeysLeft(), 0U);
}

TEST(IsLetter, TheAnswerLetterInEitherCaseAndNothingElse) {
    const struct {
        platform::Key key;
        bool yes;
    } cases[] = {
        {Char('Y'), true},
        {Char('y'), true},
        {Char('N'), false},
        {Char('T'), false},
        {Ext('Y'), false},              // an extended key whose scan code is 'Y'
        {platform::Key{'y', 21}, true}, // with the key's scan code
    };
    for (const auto& c : cases) {
        // The casts make a failure print the key's codes as numbers and not as raw characters.
        EXPECT_EQ(IsLetter(c.key, 'Y'), c.yes) << int(c.key.ascii) << "/" << int(c.key.scan);
    }
}

} // namespace
} // namespace larkspan::state

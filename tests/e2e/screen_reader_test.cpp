// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
// Where a screen reader reads on the real program: the terminal's cursor,
// hidden, on the first letter of the lit item of a menu or of the file list
// after every key, and at the start of a window's question; a field shows
// its cursor where it edits.

#include "tests/e2e/program_run.h"
#include "tests/e2e/terminal_harness.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <string>

namespace larkspan::e2e {
namespace {

constexpr int kLightGrey = 7; // the bar's background

Options Larkspan() {
    Options options;
    options.program = Terminal::LarkspanBinary();
    options.dataFiles = {"QOV90.CFG"};
    return options;
}

struct Place {
    int row;
    int column;
};

std::string Describe(const CursorView& cursor) {
    return "cursor at row " + std::to_string(cursor.row) + ", col " +
           std::to_string(cursor.column) + (cursor.visible ? ", shown" : ", hidden");
}

// Waits until the bar stands on `row` (its first letter on the bar's
// light grey), lets the frame end, and tells whether the hidden cursor
// rests on that letter.
::testing::AssertionResult ReadsAt(Terminal& t, Place place) {
    if (!t.WaitUntil(
            [&] { return t.Cell(place.row, place.column).background.Bios() == kLightGrey; })) {
        return ::testing::AssertionFailure() << "the bar never came to row " << place.row << "\n"
                                             << t.Screen();
    }
    t.Settle();
    const CursorView cursor = t.Cursor();
    if (cursor.visible || cursor.row != place.row || cursor.column != place.column) {
        return ::testing::AssertionFailure() << Describe(cursor) << "; expected hidden at row "
                                             << place.row << ", col " << place.column << "\n"
                                             << t.Screen();
    }
    return ::testing::AssertionSuccess();
}

struct Move {
    const char* what;
    Key key;
    Place lit;
};

TEST(ScreenReader, TheHiddenCursorFollowsTheBarOfTheMainMenu) {
    Terminal t(Larkspan());
    ToMainMenu(t);
    EXPECT_TRUE(ReadsAt(t, {5, 14})) << "the first show";
    const Move moves[] = {
        {"Down", Key::Down, {6, 14}},     {"Down", Key::Down, {7, 14}},
        {"Up", Key::Up, {6, 14}},         {"Up", Key::Up, {5, 14}},
        {"Up, round", Key::Up, {10, 12}}, {"Down, round", Key::Down, {5, 14}},
    };
    for (const Move& move : moves) {
        t.Press(move.key);
        EXPECT_TRUE(ReadsAt(t, move.lit)) << "after " << move.what;
    }
}

TEST(ScreenReader, TheExitQuestionIsReadFromItsStartAndTheMenuAfterIt) {
    Terminal t(Larkspan());
    ToMainMenu(t);
    t.Press(Key::Down);
    ASSERT_TRUE(ReadsAt(t, {6, 14}));
    t.Press(Key::Esc);
    ASSERT_TRUE(t.WaitFor("If you wish to exit this")) << t.Screen();
    t.Settle();
    const CursorView question = t.Cursor();
    EXPECT_FALSE(question.visible);
    EXPECT_EQ(question.row, 9) << Describe(question);
    EXPECT_EQ(question.column, 18) << Describe(question);
    t.Type("n");
    EXPECT_TRUE(ReadsAt(t, {5, 14})) << "the menu back, on item 1";
}

TEST(ScreenReader, TheHiddenCursorFollowsTheBarOfTheFileListAndAFieldShowsItsOwn) {
    Terminal t(Larkspan());
    testing::WriteBytes((t.Directory() / "ADAMS.QOV").string(), "");
    testing::WriteBytes((t.Directory() / "JONES.QOV").string(), "");
    ToMainMenu(t);
    t.Press(Key::F2);
    ASSERT_TRUE(t.WaitFor("Enter File Name,")) << t.Screen();
    t.Settle();
    const CursorView field = t.Cursor();
    EXPECT_TRUE(field.visible) << "the file name is edited: " << Describe(field);
    t.Press(Key::F2);
    ASSERT_TRUE(t.WaitFor("JONES   .QOV")) << t.Screen();
    EXPECT_TRUE(ReadsAt(t, {10, 13})) << "the first show";
    t.Press(Key::Down);
    EXPECT_TRUE(ReadsAt(t, {11, 13})) << "after Down";
    t.Press(Key::Up);
    EXPECT_TRUE(ReadsAt(t, {10, 13})) << "after Up";
    t.Press(Key::Esc);
    ASSERT_TRUE(t.WaitUntil([&] { return t.Cursor().visible; })) << t.Screen();
    t.Settle();
    EXPECT_EQ(t.Cursor().row, field.row) << "back in the field where it was";
    EXPECT_EQ(t.Cursor().column, field.column);
}

} // namespace
} // namespace larkspan::e2e

// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

// Screen expectations for tests, read like the screen itself.
//
// A block of the page is described by its text, one UTF-8 string per row with
// the glyphs the screen shows ("╔══╗", "█", "·"; code page 437 throughout),
// and, if wanted, by its attributes: one string of keys per row, each key
// standing for the attribute byte that the legend gives it. A blank or '.'
// key, and every cell past the end of a row's string, is not checked, so a
// row may check text only, attributes only, or both. The cursor can be
// checked as well.
//
//   using larkspan::testing::CursorAt;
//   using larkspan::testing::ExpectScreen;
//
//   EXPECT_TRUE(ExpectScreen(console.Video(), 3, 9,
//                            {"╔═[ Main ]══╗",
//                             "║ 1 - Print ║"},
//                            {"aaaatttttaaaa",
//                             "a...........a"},
//                            {{'a', 0x30}, {'t', 0x3F}},
//                            CursorAt{4, 12, false}));
//
// When the page differs, the result lists every differing cell with its row,
// column, glyph, foreground and background, as found and as expected, and
// then shows the block's actual rows as text and as keys (a '?' key is an
// attribute the legend has no key for), with '^' under the columns that differ.

#include "platform/console/screen_page.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace larkspan::testing {

using AttrLegend = std::map<char, std::uint8_t>;

struct CursorAt {
    int row = 1;
    int column = 1;
    bool visible = true;
};

// Compares the block whose top-left cell is (firstRow, firstColumn) with the
// expected text rows and attribute rows. As many rows are checked as the
// longer of the two lists has.
::testing::AssertionResult ExpectScreen(const platform::ScreenPage& page, int firstRow,
                                        int firstColumn, const std::vector<std::string>& text,
                                        const std::vector<std::string>& attrs = {},
                                        const AttrLegend& legend = {},
                                        std::optional<CursorAt> cursor = std::nullopt);

// The block rows firstRow..lastRow x columns firstColumn..lastColumn of the
// page written out as an ExpectScreen call with its legend: the legend's keys
// where it has them, new letters for the other attributes. A failure prints
// it too, so a new screen test starts from a paste.
std::string ExpectationFor(const platform::ScreenPage& page, int firstRow, int firstColumn,
                           int lastRow, int lastColumn, const AttrLegend& legend = {});

// The whole page is as expected: every cell, whether the cursor shows, and
// where it stands when it shows. A failure lists the differing cells as
// ExpectScreen does.
// PageCursor::Ignored compares the cells only (a terminal given back to the
// shell shows its own cursor).
enum class PageCursor { Checked, Ignored };
::testing::AssertionResult ExpectSamePage(const platform::ScreenPage& actual,
                                          const platform::ScreenPage& expected,
                                          PageCursor cursor = PageCursor::Checked);

// Only the cursor: its row, column and visibility.
::testing::AssertionResult ExpectCursor(const platform::ScreenPage& page, CursorAt cursor);

// Where a screen reader reads while the cursor is hidden: the page's
// reading place is (row, column), the cursor hidden. A failure names the
// letters at both places.
::testing::AssertionResult ExpectReadingAt(const platform::ScreenPage& page, int row, int column);

// One page waited on and where a screen reader was to read on it.
struct ReadAfter {
    const char* after; // what led to the page: "the first show", "Down"
    int row;
    int column;
};

// The pages waited on, one for each step: the cursor hidden and the reading
// place the step's on each, and the page's own cursor where it was on the
// first, as a menu leaves it alone.
::testing::AssertionResult ExpectReadingAlong(const std::vector<platform::ScreenPage>& waits,
                                              const std::vector<ReadAfter>& steps);

// Rows firstRow to lastRow of the page as UTF-8 text, one numbered line each:
// for failure messages, and for looking at a screen while writing a test.
std::string ScreenRows(const platform::ScreenPage& page, int firstRow = 1, int lastRow = 25);

// Every cell of `after` outside rows top..bottom x columns left..right is as
// it was in `before`: what a routine must leave alone, it left alone.
::testing::AssertionResult UnchangedOutside(const platform::ScreenPage& before,
                                            const platform::ScreenPage& after, int top, int left,
                                            int bottom, int right);

// Gives every cell of the page the same glyph and attribute, so that a test
// can see which cells a routine leaves alone.
void FillPage(platform::ScreenPage& page, char32_t glyph, std::uint8_t attribute);

// A colour number's name as the screen's colour table calls it ("light cyan").
std::string ColourName(int colour);

} // namespace larkspan::testing

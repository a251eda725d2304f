// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "tests/support/screen_expect.h"

#include "platform/console/cp437.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <sstream>
#include <stdexcept>

namespace larkspan::testing {

namespace {

using platform::Cell;
using platform::ScreenPage;

// Enough cells to see what went wrong; the rows shown below them tell the rest.
constexpr std::size_t kCellsListed = 40;

// A cell that failed its check. An empty glyph or attr means that half was not checked; otherwise
// it holds the expected value, even if that half agrees.
struct Difference {
    int row;
    int column;
    Cell actual;
    std::optional<std::uint8_t> glyph;
    std::optional<std::uint8_t> attr;
};

// Applies to attribute keys only; a blank in a text row is a glyph like any other and is compared.
bool DontCare(char key) {
    return key == ' ' || key == '.';
}

// The result can be several bytes long, so a string built from these has no fixed relation between
// bytes and columns.
std::string Glyph(std::uint8_t code) {
    return platform::Utf8(platform::Cp437ToUnicode(code));
}

// Two digits and an h, as in "3Fh"; ExpectationFor cuts the first two characters out for its 0x
// form.
std::string Hex(std::uint8_t value) {
    std::array<char, 8> text{};
    std::snprintf(text.data(), text.size(), "%02Xh", value);
    return text.data();
}

// The high bit means blinking or a bright background, depending on the page's mode. 0x9F is white
// on blue, blinking, when `blinking` is set, and white on light blue when it is not.
std::string Colours(std::uint8_t attr, bool blinking) {
    const int foreground = attr & 15;
    const int background = blinking ? (attr >> 4) & 7 : attr >> 4;
    std::string text = ColourName(foreground) + " on " + ColourName(background);
    if (blinking && (attr & 0x80) != 0) {
        text += ", blinking";
    }
    return text + " (" + Hex(attr) + ")";
}

std::string DescribeCell(std::uint8_t glyph, std::optional<std::uint8_t> attr, bool blinking) {
    std::string text = "'" + Glyph(glyph) + "' " + Hex(glyph);
    return text + " " + (attr ? Colours(*attr, blinking) : std::string("any colour"));
}

std::string DescribeCursor(int row, int column, bool visible) {
    return "row " + std::to_string(row) + ", col " + std::to_string(column) +
           (visible ? ", shown" : ", hidden");
}

// When two keys share an attribute, the one that sorts first is returned, since the legend is a
// map.
char KeyFor(std::uint8_t attr, const AttrLegend& legend) {
    for (const auto& [key, value] : legend) {
        if (value == attr) {
            return key;
        }
    }
    return '?';
}

// Four characters for any screen row; the line of '^' marks in ExpectScreen starts with four
// blanks to line up with it.
std::string RowLabel(int row) {
    std::array<char, 8> text{};
    std::snprintf(text.data(), text.size(), "%3d ", row);
    return text.data();
}

// A C++ string literal of the text: quotes and backslashes escaped.
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    // Going byte by byte is fine for UTF-8: the bytes of a longer sequence are all above 0x7F and
    // cannot equal a quote or a backslash.
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

// A block of the page as expected rows of text and of attribute keys, with
// the legend they use.
struct Block {
    // Both lists have one string per row. A text row is UTF-8, while an attribute row has one byte
    // per column.
    std::vector<std::string> text;
    std::vector<std::string> attrs;
    AttrLegend keys;
};

// Reads the page row by row, both ends included, so the block has to lie on the page. The legend
// is copied into the block and grows there. With an empty legend, a row of attributes 0x07, 0x30,
// 0x07 gives "aba" and the keys a = 0x07, b = 0x30.
Block BlockOf(const ScreenPage& page, int firstRow, int firstColumn, int lastRow, int lastColumn,
              const AttrLegend& legend) {
    // Attributes the legend names keep their keys; the others get the
    // first letters that are still free, in the order they appear.
    Block block{{}, {}, legend};
    auto keyOf = [&block](std::uint8_t attr) {
        for (const auto& [key, value] : block.keys) {
            if (value == attr) {
                return key;
            }
        }
        // Testing the keys already present, the caller's included, keeps a letter from being given
        // a second meaning.
        for (char key : std::string_view("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ")) {
            if (!block.keys.contains(key)) {
                block.keys[key] = attr;
                return key;
            }
        }
        // With all 52 letters taken, the attribute shows as '?' and gets no entry in the legend.
        return '?';
    };
    for (int row = firstRow; row <= lastRow; ++row) {
        std::string shown;
        std::string rowKeys;
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const Cell& cell = page.At(row, column);
            shown += Glyph(cell.ch);
            rowKeys += keyOf(cell.attr);
        }
        block.text.push_back(shown);
        block.attrs.push_back(rowKeys);
    }
    return block;
}

} // namespace

// BlockOf does the reading; the rest is layout, two lists of rows and then the legend. The legend
// is printed whole, including keys of the caller's that this block does not use.
std::string ExpectationFor(const ScreenPage& page, int firstRow, int firstColumn, int lastRow,
                           int lastColumn, const AttrLegend& legend) {
    const Block block = BlockOf(page, firstRow, firstColumn, lastRow, lastColumn, legend);
    const std::vector<std::string>& text = block.text;
    const std::vector<std::string>& attrs = block.attrs;
    const AttrLegend& keys = block.keys;
    std::ostringstream out;
    const std::string indent = "                             ";
    out << "EXPECT_TRUE(ExpectScreen(page, " << firstRow << ", " << firstColumn << ",\n";
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The first row opens the brace and the last closes it, so a single row does both.
        out << indent << (i == 0 ? "{" : " ") << Quoted(text[i])
            << (i + 1 == text.size() ? "},\n" : ",\n");
    }
    for (std::size_t i = 0; i < attrs.size(); ++i) {
        out << indent << (i == 0 ? "{" : " ") << Quoted(attrs[i])
            << (i + 1 == attrs.size() ? "},\n" : ",\n");
    }
    out << indent << "{";
    bool first = true;
    for (const auto& [key, value] : keys) {
        // Hex gives "3Fh" for 0x3F; without its last letter it completes the literal 0x3F.
        out << (first ? "" : ", ") << "{'" << key << "', 0x" << Hex(value).substr(0, 2) << "}";
        first = false;
    }
    out << "}));\n";
    return out.str();
}

std::string ColourName(int colour) {
    static const std::array<const char*, 16> names = {
        "black",     "blue",          "green",     "cyan",       "red",         "magenta",
        "brown",     "light grey",    "dark grey", "light blue", "light green", "light cyan",
        "light red", "light magenta", "yellow",    "white"};
    // Any other number is spelled out rather than used as an index into the table.
    if (colour < 0 || colour > 15) {
        return "colour " + std::to_string(colour);
    }
    return names[static_cast<std::size_t>(colour)];
}

::testing::AssertionResult ExpectScreen(const ScreenPage& page, int firstRow, int firstColumn,
                                        const std::vector<std::string>& text,
                                        const std::vector<std::string>& attrs,
                                        const AttrLegend& legend, std::optional<CursorAt> cursor) {
    // A row that only one list has is checked for that half alone.
    const std::size_t rowCount = std::max(text.size(), attrs.size());
    std::vector<std::string> glyphs(rowCount);
    std::size_t width = 0;
    for (std::size_t i = 0; i < rowCount; ++i) {
        if (i < text.size()) {
            try {
                // From here a row has one byte per cell, so its size is its width: "╔═╗" is nine
                // bytes of UTF-8 but three cells.
                glyphs[i] = platform::Cp437FromUtf8(text[i]);
            } catch (const std::invalid_argument&) {
                // A mistake in the expectation itself comes back as a test failure. Rows are
                // counted from 1 within the block here, not by screen row.
                return ::testing::AssertionFailure()
                       << "expected text row " << i + 1 << " \"" << text[i]
                       << "\" has a glyph that code page 437 does not have";
            }
        }
        // The widest row of either kind sets the block's width, used for the bounds check and for
        // the printed rows.
        width = std::max({width, glyphs[i].size(), i < attrs.size() ? attrs[i].size() : 0});
        if (i < attrs.size()) {
            for (char key : attrs[i]) {
                // Unknown keys are turned away before any cell is compared, so the legend.at call
                // further down finds its key.
                if (!DontCare(key) && !legend.contains(key)) {
                    return ::testing::AssertionFailure() << "attribute key '" << key << "' of row "
                                                         << i + 1 << " is not in the legend";
                }
            }
        }
    }
    // The count becomes an int before 1 is taken off, so an empty block gives firstRow - 1 and not
    // a wrapped number. Two rows from row 3 end at row 4.
    const int lastRow = firstRow + static_cast<int>(rowCount) - 1;
    const int lastColumn = firstColumn + static_cast<int>(width) - 1;
    // Two opposite corners are enough for a rectangle. Rows that are all empty give a width of 0
    // and a lastColumn left of firstColumn, hence the max. An expectation without rows skips the
    // check and can still test the cursor.
    if (rowCount > 0 && (!ScreenPage::Inside(firstRow, firstColumn) ||
                         !ScreenPage::Inside(lastRow, std::max(lastColumn, firstColumn)))) {
        return ::testing::AssertionFailure()
               << "the expected block, rows " << firstRow << "-" << lastRow << " and columns "
               << firstColumn << "-" << lastColumn << ", does not lie on the 80 x 25 page";
    }

    std::vector<Difference> differences;
    for (std::size_t i = 0; i < rowCount; ++i) {
        const int row = firstRow + static_cast<int>(i);
        const std::string keys = i < attrs.size() ? attrs[i] : std::string();
        // Each row goes only as far as its own strings; cells beyond them are unchecked even where
        // another row is wider.
        const std::size_t cells = std::max(glyphs[i].size(), keys.size());
        for (std::size_t j = 0; j < cells; ++j) {
            const int column = firstColumn + static_cast<int>(j);
            const Cell& actual = page.At(row, column);
            Difference d{row, column, actual, std::nullopt, std::nullopt};
            if (j < glyphs[i].size()) {
                // A plain char may be signed, so codes from 0x80 up need the cast to keep their
                // value.
                d.glyph = static_cast<std::uint8_t>(glyphs[i][j]);
            }
            if (j < keys.size() && !DontCare(keys[j])) {
                d.attr = legend.at(keys[j]);
            }
            if ((d.glyph && *d.glyph != actual.ch) || (d.attr && *d.attr != actual.attr)) {
                differences.push_back(d);
            }
        }
    }
    // True only when a cursor was passed in, which is why the report below may use `cursor`
    // without testing it again.
    const bool cursorDiffers =
        cursor && (cursor->row != page.cursorRow || cursor->column != page.cursorColumn ||
                   cursor->visible != page.cursorVisible);
    if (differences.empty() && !cursorDiffers) {
        return ::testing::AssertionSuccess();
    }

    std::ostringstream out;
    out << differences.size() << (differences.size() == 1 ? " cell differs" : " cells differ")
        << " from the expected screen\n";
    for (std::size_t k = 0; k < differences.size() && k < kCellsListed; ++k) {
        const Difference& d = differences[k];
        out << "  row " << d.row << ", col " << d.column << ": "
            << DescribeCell(d.actual.ch, d.actual.attr, page.blinking) << "; expected "
            << DescribeCell(d.glyph.value_or(d.actual.ch), d.attr, page.blinking)
            << (d.glyph ? "" : " (glyph not checked)") << "\n";
    }
    if (differences.size() > kCellsListed) {
        out << "  ... and " << differences.size() - kCellsListed << " more\n";
    }
    if (cursorDiffers) {
        out << "  cursor: " << DescribeCursor(page.cursorRow, page.cursorColumn, page.cursorVisible)
            << "; expected " << DescribeCursor(cursor->row, cursor->column, cursor->visible)
            << "\n";
    }

    // The rows below are for reading by eye: what the page holds, the marks, and then what was
    // asked for.
    out << "actual "
        << (rowCount == 1 ? "row " + std::to_string(firstRow)
                          : "rows " + std::to_string(firstRow) + "-" + std::to_string(lastRow))
        << " from column " << firstColumn << (legend.empty() ? "" : ", with their attribute keys")
        << ":\n";
    for (std::size_t i = 0; i < rowCount; ++i) {
        const int row = firstRow + static_cast<int>(i);
        std::string shown;
        std::string keys;
        std::string marks;
        // Covers the full width of the block, so cells that were not checked are shown as well.
        for (std::size_t j = 0; j < width; ++j) {
            const int column = firstColumn + static_cast<int>(j);
            const Cell& cell = page.At(row, column);
            shown += Glyph(cell.ch);
            keys += KeyFor(cell.attr, legend);
            // Searches all the differences, so cells beyond the 40 listed above still get their
            // mark.
            const bool differs =
                std::any_of(differences.begin(), differences.end(), [&](const Difference& d) {
                    return d.row == row && d.column == column;
                });
            marks += differs ? '^' : ' ';
        }
        out << RowLabel(row) << "|" << shown << "|";
        if (!legend.empty()) {
            out << "  " << keys;
        }
        out << "\n";
        if (marks.find('^') != std::string::npos) {
            out << "    |" << marks << "|\n";
        }
    }
    out << "expected:\n";
    for (std::size_t i = 0; i < rowCount; ++i) {
        // The expected text is printed as the caller wrote it, without padding, so the closing bar
        // of a short row stands further left than in the actual rows.
        out << RowLabel(firstRow + static_cast<int>(i)) << "|"
            << (i < text.size() ? text[i] : std::string()) << "|";
        if (i < attrs.size()) {
            out << "  " << attrs[i];
        }
        out << "\n";
    }
    // Taken from the actual page, so the pasted call describes what the program drew, right or
    // wrong. The max again gives a block of empty rows one column.
    if (rowCount > 0) {
        out << "the actual block as an expectation, ready to paste:\n"
            << ExpectationFor(page, firstRow, firstColumn, lastRow,
                              std::max(lastColumn, firstColumn), legend);
    }
    return ::testing::AssertionFailure() << out.str();
}

::testing::AssertionResult ExpectSamePage(const ScreenPage& actual, const ScreenPage& expected,
                                          PageCursor cursor) {
    // The expected page is turned into rows and a legend so that ExpectScreen can do the comparing
    // and reporting. It starts without a legend, so the keys come from the page's own attributes.
    const Block block =
        BlockOf(expected, 1, 1, platform::kScreenRows, platform::kScreenColumns, {});
    // Where a hidden cursor stands shows nowhere, so only a shown one's place counts.
    std::optional<CursorAt> where;
    if (cursor == PageCursor::Checked) {
        // This case needs its own test: with a hidden cursor expected, `where` stays empty and
        // ExpectScreen would not look at the cursor at all. The reverse, a cursor missing where
        // one is expected, is left to ExpectScreen.
        if (!expected.cursorVisible && actual.cursorVisible) {
            return ::testing::AssertionFailure() << "the cursor is shown; expected it hidden";
        }
        if (expected.cursorVisible) {
            where = CursorAt{expected.cursorRow, expected.cursorColumn, true};
        }
    }
    return ExpectScreen(actual, 1, 1, block.text, block.attrs, block.keys, where);
}

::testing::AssertionResult ExpectCursor(const ScreenPage& page, CursorAt cursor) {
    // All three must agree, so unlike in ExpectSamePage the place counts even when the cursor is
    // hidden.
    if (page.cursorRow == cursor.row && page.cursorColumn == cursor.column &&
        page.cursorVisible == cursor.visible) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "cursor at " << DescribeCursor(page.cursorRow, page.cursorColumn, page.cursorVisible)
           << "; expected " << DescribeCursor(cursor.row, cursor.column, cursor.visible);
}

::testing::AssertionResult ExpectReadingAt(const ScreenPage& page, int row, int column) {
    // The text from a place to its row's end, to show what would be read.
    auto readFrom = [&page](int r, int c) {
        // The place is tested first because a page may hold a reading place that is not on the
        // screen, and At is then not called.
        if (!ScreenPage::Inside(r, c)) {
            return std::string("nothing (no reading place)");
        }
        std::string text;
        for (int k = c; k <= platform::kScreenColumns; ++k) {
            text += Glyph(page.At(r, k).ch);
        }
        return "row " + std::to_string(r) + ", col " + std::to_string(c) + ": \"" + text + "\"";
    };
    // A visible cursor fails the check even when the reading place is right.
    if (page.cursorVisible) {
        return ::testing::AssertionFailure() << "the cursor is shown; expected it hidden";
    }
    if (page.readingRow == row && page.readingColumn == column) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "a screen reader reads at " << readFrom(page.readingRow, page.readingColumn)
           << "\nexpected at " << readFrom(row, column);
}

::testing::AssertionResult ExpectReadingAlong(const std::vector<ScreenPage>& waits,
                                              const std::vector<ReadAfter>& steps) {
    // Equal counts are settled first, since the loop uses one index for both lists.
    if (waits.size() != steps.size()) {
        return ::testing::AssertionFailure()
               << waits.size() << " pages waited on; expected " << steps.size();
    }
    for (std::size_t i = 0; i < waits.size(); ++i) {
        const ScreenPage& page = waits[i];
        ::testing::AssertionResult reading = ExpectReadingAt(page, steps[i].row, steps[i].column);
        // The failure from ExpectReadingAt is kept and the step that led to it added at its end.
        if (!reading) {
            return reading << "\n(after " << steps[i].after << ")";
        }
        // Each page is held against the first one, not the one before it, so slow drift is caught
        // as well.
        if (page.cursorRow != waits[0].cursorRow || page.cursorColumn != waits[0].cursorColumn) {
            return ::testing::AssertionFailure()
                   << "after " << steps[i].after << " the page's cursor moved to "
                   << DescribeCursor(page.cursorRow, page.cursorColumn, page.cursorVisible);
        }
    }
    return ::testing::AssertionSuccess();
}

std::string ScreenRows(const ScreenPage& page, int firstRow, int lastRow) {
    std::string out;
    // The range is cut to the screen; one that lies wholly outside, or runs backwards, gives an
    // empty string.
    for (int row = std::max(firstRow, 1); row <= std::min(lastRow, platform::kScreenRows); ++row) {
        out += RowLabel(row) + "|";
        for (int column = 1; column <= platform::kScreenColumns; ++column) {
            out += Glyph(page.At(row, column).ch);
        }
        out += "|\n";
    }
    return out;
}

::testing::AssertionResult UnchangedOutside(const ScreenPage& before, const ScreenPage& after,
                                            int top, int left, int bottom, int right) {
    for (int row = 1; row <= platform::kScreenRows; ++row) {
        for (int column = 1; column <= platform::kScreenColumns; ++column) {
            // All four edges belong to the inside. A rectangle with bottom above top has no
            // inside, so the whole page must then be unchanged.
            const bool inside = row >= top && row <= bottom && column >= left && column <= right;
            // Glyph and attribute are compared together, as a Cell; the cursor is not looked at.
            // The first changed cell in reading order ends the search.
            if (!inside && !(after.At(row, column) == before.At(row, column))) {
                return ::testing::AssertionFailure()
                       << "cell at row " << row << ", col " << column << " changed";
            }
        }
    }
    return ::testing::AssertionSuccess();
}

void FillPage(ScreenPage& page, char32_t glyph, std::uint8_t attribute) {
    // The glyph is looked up before anything is written, so a failed call leaves the page as it
    // was. Only the cells are filled; the cursor keeps its place.
    const auto code = platform::UnicodeToCp437(glyph);
    if (!code) {
        throw std::invalid_argument("FillPage: the glyph is not in code page 437");
    }
    page.cells.fill(Cell{*code, attribute});
}

} // namespace larkspan::testing

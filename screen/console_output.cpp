// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "screen/console_output.h"

#include "screen/video.h"

#include <algorithm>

namespace larkspan::screen {

namespace {

using platform::kScreenCells;
using platform::kScreenColumns;
using platform::kScreenRows;

// The attribute is built from the page's colours at each call, so a change by Color reaches only
// what is written or cleared afterwards.
std::uint8_t CurrentAttribute(const ScreenPage& page) {
    return Attribute(page.foreground, page.background);
}

} // namespace

void Color(ScreenPage& page, int foreground, int background) {
    // Out-of-range colours wrap instead of failing: foreground 33 becomes 1, background 17 becomes
    // 1.
    page.foreground = static_cast<std::uint8_t>(foreground & 31);
    page.background = static_cast<std::uint8_t>(background & 15);
}

void Cls(ScreenPage& page) {
    page.cells.fill(Cell{' ', CurrentAttribute(page)});
    page.cursorRow = 1;
    page.cursorColumn = 1;
}

void Locate(ScreenPage& page, int row, int column) {
    // The cursor always stays on the page.
    page.cursorRow = std::clamp(row, 1, kScreenRows);
    page.cursorColumn = std::clamp(column, 1, kScreenColumns);
}

void ShowCursor(ScreenPage& page, bool visible) {
    page.cursorVisible = visible;
}

void SetCursorShape(ScreenPage& page, platform::CursorShape shape) {
    page.cursorShape = shape;
}

ReadingPlace::ReadingPlace(ScreenPage& page)
    : page_(page), oldRow_(page.readingRow), oldColumn_(page.readingColumn) {}

// Delegating first saves the old place before MoveTo overwrites it.
ReadingPlace::ReadingPlace(ScreenPage& page, int row, int column) : ReadingPlace(page) {
    MoveTo(row, column);
}

// Guards on one page must end in reverse order of creation, or an older place is put back too
// early. The page must outlive the guard.
ReadingPlace::~ReadingPlace() {
    page_.readingRow = oldRow_;
    page_.readingColumn = oldColumn_;
}

void ReadingPlace::MoveTo(int row, int column) {
    // Unlike Locate, this doesn't clamp; row 0, column 0 stands for no place.
    if (!ScreenPage::Inside(row, column)) {
        Clear();
        return;
    }
    page_.readingRow = row;
    page_.readingColumn = column;
}

void ReadingPlace::Clear() {
    page_.readingRow = 0;
    page_.readingColumn = 0;
}

void Print(ScreenPage& page, std::string_view text) {
    WriteText(page, text, page.cursorRow, page.cursorColumn, CurrentAttribute(page));
    const long long start =
        static_cast<long long>(page.cursorRow - 1) * kScreenColumns + (page.cursorColumn - 1);
    // Counted in cells from 0: four characters at row 2, column 79 go from 158 to 162, which is
    // row 3, column 3. The clamp holds the cursor on the last cell.
    const long long end =
        std::clamp<long long>(start + static_cast<long long>(text.size()), 0, kScreenCells - 1);
    page.cursorRow = static_cast<int>(end / kScreenColumns) + 1;
    page.cursorColumn = static_cast<int>(end % kScreenColumns) + 1;
}

void NewLine(ScreenPage& page) {
    // Nothing scrolls: on the last row the cursor returns to column 1 of that same row.
    page.cursorRow = std::min(page.cursorRow + 1, kScreenRows);
    page.cursorColumn = 1;
}

} // namespace larkspan::screen

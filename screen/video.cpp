// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "screen/video.h"

#include "screen/internal/font8x8.h"

#include <algorithm>
#include <chrono>
#include <climits>

namespace larkspan::screen {

namespace {

using platform::kScreenCells;
using platform::kScreenColumns;
using platform::kScreenRows;

constexpr std::uint8_t kFullBlock = 219;

// Positions are worked out in 64 bits so that no caller's row or column can
// overflow on the way to the "is it on the page" check.
using Position = long long;

constexpr bool OnPage(Position row, Position column) {
    return row >= 1 && row <= kScreenRows && column >= 1 && column <= kScreenColumns;
}

constexpr std::size_t CellIndex(Position row, Position column) {
    return static_cast<std::size_t>((row - 1) * kScreenColumns + (column - 1));
}

// Offset of (row, column) in the page's cell order, as video memory lays the
// cells out one row after the other.
constexpr Position LinearOffset(Position row, Position column) {
    return (row - 1) * kScreenColumns + (column - 1);
}

// Keys from an enhanced keyboard's separate cursor block come as E0h plus
// the scan code; the program knows them as extended keys.
Key Normalised(Key key) {
    if (key.ascii == 0xE0 && key.scan != 0) {
        key.ascii = 0;
    }
    return key;
}

} // namespace

void DisplayMode(ScreenPage& page, int flag) {
    page.blinking = flag != 0;
}

std::uint8_t Attribute(int foreground, int background) {
    // Bit 7 comes from a bright background or from a blinking foreground
    // (16 to 31). Asking for both still means just bit 7, so the parts are
    // combined bit by bit: adding them would carry into bit 8 and lose it.
    const auto fg = static_cast<unsigned>(foreground);
    const auto bg = static_cast<unsigned>(background);
    return static_cast<std::uint8_t>(((bg & 15U) << 4) | ((fg & 16U) << 3) | (fg & 15U));
}

ColourPair AttributeDecode(int attribute) {
    return {.foreground = attribute & 15, .background = attribute / 16};
}

int AreaSize(int top, int left, int bottom, int right) {
    if (bottom < top || right < left) {
        return -1;
    }
    const Position size = (Position{bottom} - top + 1) * (Position{right} - left + 1);
    return static_cast<int>(std::min<Position>(size, INT_MAX));
}

void SaveScreen(CellGrid& buffer, const ScreenPage& page) {
    buffer = page.cells;
}

void RestoreScreen(const CellGrid& buffer, ScreenPage& page) {
    page.cells = buffer;
}

void SaveArea(std::vector<Cell>& buffer, const ScreenPage& page, int top, int left, int bottom,
              int right) {
    buffer.clear();
    if (bottom < top || right < left) {
        return;
    }
    buffer.reserve(static_cast<std::size_t>(AreaSize(top, left, bottom, right)));
    for (Position row = top; row <= bottom; ++row) {
        for (Position column = left; column <= right; ++column) {
            buffer.push_back(OnPage(row, column) ? page.cells[CellIndex(row, column)] : Cell{});
        }
    }
}

void RestoreArea(const std::vector<Cell>& buffer, ScreenPage& page, int top, int left, int bottom,
                 int right) {
    // A buffer shorter than the rectangle fills only as many cells as it has:
    // nothing is read past its end.
    std::size_t next = 0;
    for (Position row = top; row <= bottom && next < buffer.size(); ++row) {
        for (Position column = left; column <= right && next < buffer.size(); ++column) {
            if (OnPage(row, column)) {
                page.cells[CellIndex(row, column)] = buffer[next];
            }
            ++next;
        }
    }
}

void ColorArea(ScreenPage& page, int top, int left, int bottom, int right, std::uint8_t attribute) {
    const int firstRow = std::max(top, 1);
    const int lastRow = std::min(bottom, kScreenRows);
    const int firstColumn = std::max(left, 1);
    const int lastColumn = std::min(right, kScreenColumns);
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            page.At(row, column).attr = attribute;
        }
    }
}

void WriteText(ScreenPage& page, std::string_view text, int row, int column,
               std::uint8_t attribute) {
    // Cells follow one another through the page as in video memory, so a text
    // that runs past column 80 goes on at column 1 of the next row; whatever
    // would land before the first cell or after the last one is dropped.
    const Position start = LinearOffset(row, column);
    const auto length = static_cast<Position>(text.size());
    const Position first = std::max<Position>(0, -start);
    const Position last = std::min<Position>(length, kScreenCells - start);
    for (Position i = first; i < last; ++i) {
        page.cells[static_cast<std::size_t>(start + i)] =
            Cell{static_cast<std::uint8_t>(text[static_cast<std::size_t>(i)]), attribute};
    }
}

void BigText(ScreenPage& page, std::string_view text, std::string_view fill, int row, int column,
             std::uint8_t attribute) {
    const std::uint8_t fillChar = fill.empty() ? kFullBlock : static_cast<std::uint8_t>(fill[0]);
    for (Position p = 0; p < 8; ++p) {
        for (std::size_t index = 0; index < text.size(); ++index) {
            const auto code = static_cast<std::uint8_t>(text[index]) & 0x7F;
            const std::uint8_t bits = kFont8x8[code][static_cast<std::size_t>(p)];
            for (int b = 7; b >= 0; --b) {
                if ((bits & (1U << b)) == 0) {
                    continue;
                }
                const Position cellRow = row + p;
                const Position cellColumn = column + static_cast<Position>(index) * 8 + (7 - b);
                if (OnPage(cellRow, cellColumn)) {
                    page.cells[CellIndex(cellRow, cellColumn)] = Cell{fillChar, attribute};
                }
            }
        }
    }
}

Key ReadKey(Console& console) {
    const auto key = console.PollKey();
    return key ? Normalised(*key) : Key{0, 0};
}

Key WaitKey(Console& console) {
    return Normalised(console.WaitKey());
}

} // namespace larkspan::screen

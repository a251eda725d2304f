// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

#include <array>
#include <cstdint>
#include <type_traits>

namespace larkspan::platform {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenCells = kScreenRows * kScreenColumns;

// One character cell of the text screen: a code page 437 character and its
// attribute (bits 0-3 foreground, 4-6 background, 7 bright background or blink).
struct Cell {
    std::uint8_t ch = ' ';
    std::uint8_t attr = 0x07;

    friend bool operator==(const Cell&, const Cell&) = default;
};

// A cell is the two bytes video memory held, so that the page, the saved
// screens and their copies stay flat arrays that copy as plain memory.
static_assert(sizeof(Cell) == 2 && std::is_trivially_copyable_v<Cell> &&
              std::is_standard_layout_v<Cell>);

// The 2,000 cells of the page in screen order, as a saved-screen buffer holds them.
using CellGrid = std::array<Cell, kScreenCells>;

enum class CursorShape : std::uint8_t {
    Line,  // scan lines 7 to 7
    Block, // scan lines 0 to 7
};

// The 80 x 25 text page: what video memory held, plus the cursor and the
// console colours that text printed at the cursor and screen clears use.
// Positions are 1-based.
struct ScreenPage {
    CellGrid cells{};
    int cursorRow = 1;
    int cursorColumn = 1;
    bool cursorVisible = true;
    CursorShape cursorShape = CursorShape::Line;
    // Where a screen reader or a braille display reads while the cursor is
    // hidden: the first letter of a menu's lit item, the start of a
    // window's question; 0 for no such place. It is not the cursor: text
    // printed at the cursor and the field editor go on from the cursor.
    int readingRow = 0;
    int readingColumn = 0;
    std::uint8_t foreground = 7;
    std::uint8_t background = 0;
    // Display mode: true while attribute bit 7 means blinking text, false once
    // the display shows sixteen background colours.
    bool blinking = true;

    static constexpr bool Inside(int row, int column) {
        return row >= 1 && row <= kScreenRows && column >= 1 && column <= kScreenColumns;
    }
    static constexpr int Index(int row, int column) {
        return (row - 1) * kScreenColumns + (column - 1);
    }
    // The cell at (row, column); the position must be Inside().
    Cell& At(int row, int column) { return cells[static_cast<std::size_t>(Index(row, column))]; }
    [[nodiscard]] const Cell& At(int row, int column) const {
        return cells[static_cast<std::size_t>(Index(row, column))];
    }

    friend bool operator==(const ScreenPage&, const ScreenPage&) = default;
};

} // namespace larkspan::platform

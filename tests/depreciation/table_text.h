// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>

namespace larkspan::depreciation::testing {

// How the numbers of a table file are laid out; the reader must take them all.
enum class Layout { OneLine, OnePerLine, TwelvePerLine, MixedSeparators };

// The text of a table file: `rows` × 12 numbers, cell(row, month) each,
// recovery year 1 first, January first.
inline std::string TableText(int rows, const std::function<std::string(int, int)>& cell,
                             Layout layout = Layout::TwelvePerLine) {
    std::ostringstream out;
    for (int row = 1; row <= rows; ++row) {
        for (int month = 1; month <= 12; ++month) {
            const bool last = row == rows && month == 12;
            out << cell(row, month);
            switch (layout) {
            case Layout::OneLine:
                out << (last ? "\n" : ", ");
                break;
            case Layout::OnePerLine:
                out << "\n";
                break;
            case Layout::TwelvePerLine:
                out << (month == 12 ? "\n" : ", ");
                break;
            case Layout::MixedSeparators:
                // Blanks before a comma, a comma before a line end, CR LF,
                // runs of blanks and tabs.
                out << ((row + month) % 4 == 0   ? " ,"
                        : (row + month) % 4 == 1 ? ",\r\n"
                        : (row + month) % 4 == 2 ? "  \t"
                                                 : "\n\n ");
                break;
            }
        }
    }
    return out.str();
}

// A number that tells its own cell: 7.06 for recovery year 7, June.
inline std::string CellName(int row, int month) {
    return std::to_string(row) + "." + (month < 10 ? "0" : "") + std::to_string(month);
}

inline float CellValue(int row, int month) {
    return std::strtof(CellName(row, month).c_str(), nullptr);
}

} // namespace larkspan::depreciation::testing

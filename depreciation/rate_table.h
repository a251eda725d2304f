// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

#include "core/depreciation_table.h"
#include "record/tax_record.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace larkspan::depreciation {

// The most recovery years a table file may hold: the area's rows 1 to 46.
inline constexpr int kMostTableRows = core::DepreciationTable::kRows - 1;

// Loads a table from its file text: exactly rows × 12 numbers, recovery year
// 1 first, January first within each year, separated by commas, blanks and
// line ends in any mix; anything after them is ignored. Rows 1 to `rows`,
// columns 1 to 12 are replaced; row 0, column 0 and the rows above `rows`
// are left as they were. The area is changed only when the whole table was
// read.
// Errors: too few numbers, 62 (input past end); an item that is not a
// decimal number (an empty item between two commas included), 13 (type
// mismatch).
void ReadRateTable(core::DepreciationTable& table, std::string_view text, int rows);

// The most a table file may hold: the largest table is 552 numbers, some
// 3 KB as shipped; a far larger file is no table, and is refused unread.
inline constexpr std::size_t kMostTableBytes = std::size_t{64} * 1024;

// The same from the file of that bare name in the current directory; a
// missing file is 53 (file not found); a file that is no regular file (a
// pipe, a device) or is larger than kMostTableBytes is 64, without waiting
// and without reading it.
void LoadRateTable(core::DepreciationTable& table, const std::string& fileName, int rows);

// The percentage at (recoveryYear, month) of the table currently loaded
// with `rows` rows. Where the date names no loaded cell (row 0 or column 0,
// a row below 0 or above `rows`, a column above 12, a part that is not a
// whole number) there is no percentage: 0.
float RateAt(const core::DepreciationTable& table, double recoveryYear, double month, int rows);

// The rate tables of one run (a print run, a command): each table file is
// read the first time a computation needs it and kept, so that a run reads
// every table once however many taxpayers it figures. A file that could not
// be read stays that run-time error for the rest of the run. A new run
// starts with a new set, and so reads the files as they are then.
class RateTables {
public:
    // The table in `fileName` (a bare name: the current directory) with
    // `rows` rows; errors as LoadRateTable's.
    const core::DepreciationTable& Table(const std::string& fileName, int rows);
    // The table kept for `fileName`; none when it was not read, or not read
    // whole.
    [[nodiscard]] const core::DepreciationTable* Kept(std::string_view fileName) const;

private:
    struct KeptTable {
        std::string fileName;
        int rows = 0;
        int error = 0; // the run-time error of its reading, or 0
        core::DepreciationTable table;
    };
    std::vector<KeptTable> kept_; // at most the fifteen files
};

// This year's depreciation of the whole home from `table`, a table of
// `rows` rows: its percentage for the home's recovery year and month of
// placing in service is applied to `CostBasis`.
float TableDepreciation(const core::DepreciationTable& table, const record::TaxRecord& record,
                        int rows);

} // namespace larkspan::depreciation

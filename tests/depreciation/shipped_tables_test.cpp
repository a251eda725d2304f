// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "depreciation/rate_table.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <regex>

namespace larkspan::depreciation {
namespace {

struct ShippedTable {
    const char* name;
    int rows;
};

constexpr ShippedTable kShipped[] = {
    {"ACRS.TBL", 16},    {"ACRS2.TBL", 19},    {"ACRS3.TBL", 19},   {"ACRS4.TBL", 20},
    {"ACRSSL.TBL", 16},  {"ACRSSL2.TBL", 19},  {"ACRSSL3.TBL", 19}, {"ACRSSL4.TBL", 20},
    {"ACRSSL5.TBL", 36}, {"ACRSSL6.TBL", 36},  {"ACRSSL7.TBL", 36}, {"ACRSSL8.TBL", 46},
    {"ACRSSL9.TBL", 46}, {"ACRSSL10.TBL", 46}, {"MACRS.TBL", 29},
};

// The program opens its tables by bare name, so the tests read them the same
// way from the data folder that ships beside it.
class ShippedTablesTest : public ::testing::Test {
protected:
    larkspan::testing::ChangeDirectory into_{std::filesystem::path(LARKSPAN_SOURCE_DIR) / "data"};
};

TEST_F(ShippedTablesTest, EachFileHoldsExactlyItsRowsTimesTwelveNumbers) {
    const std::regex separators("[,\\s]+");
    for (const ShippedTable& shipped : kShipped) {
        SCOPED_TRACE(shipped.name);
        const std::string text = larkspan::testing::ReadBytes(shipped.name);
        int count = 0;
        for (std::sregex_token_iterator item(text.begin(), text.end(), separators, -1), end;
             item != end; ++item) {
            if (item->length() > 0) {
                ++count;
            }
        }
        EXPECT_EQ(count, shipped.rows * 12);
        core::DepreciationTable table;
        EXPECT_NO_THROW(LoadRateTable(table, shipped.name, shipped.rows));
    }
}

TEST_F(ShippedTablesTest, EveryMonthColumnAddsUpTo100) {
    // The figures as written add up to exactly 100 in every column; read as
    // singles each cell may be off by half a unit in the 24th bit (below
    // 5e-7 for a percentage under 16), so a column of at most 46 cells stays
    // within 2.5e-5 of 100. 1e-4 leaves room for that and nothing else: a
    // cell wrong by one unit of its last decimal (0.001) fails.
    constexpr double kTolerance = 1e-4;
    for (const ShippedTable& shipped : kShipped) {
        SCOPED_TRACE(shipped.name);
        core::DepreciationTable table;
        LoadRateTable(table, shipped.name, shipped.rows);
        for (int month = 1; month <= 12; ++month) {
            double total = 0;
            for (int row = 1; row <= shipped.rows; ++row) {
                EXPECT_GE(table.cells[row][month], 0) << "row " << row << ", month " << month;
                total += table.cells[row][month];
            }
            EXPECT_NEAR(total, 100, kTolerance) << "month " << month;
        }
    }
}

} // namespace
} // namespace larkspan::depreciation

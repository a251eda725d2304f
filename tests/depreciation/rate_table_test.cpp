// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "depreciation/rate_table.h"
#include "platform/errors/runtime_error.h"
#include "tests/depreciation/table_text.h"
#include "tests/support/child_process.h"
#include "tests/support/runtime_error_code.h"
#include "tests/support/temp_dir.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <limits>
#include <sys/stat.h>

namespace larkspan::depreciation {
namespace {

using core::DepreciationTable;
using larkspan::testing::RunTimeErrorCode;
using testing::CellName;
using testing::CellValue;
using testing::Layout;
using testing::TableText;
namespace errors = platform::errors;

// Compares each cell exactly, so the reader must turn the text into the same float that strtof
// gives in CellValue. The first wrong cell ends this helper only: an ASSERT in a called function
// does not stop the test that called it.
void ExpectCellsNamed(const DepreciationTable& table, int rows) {
    for (int row = 1; row <= rows; ++row) {
        for (int month = 1; month <= 12; ++month) {
            ASSERT_EQ(table.cells[row][month], CellValue(row, month))
                << "row " << row << ", month " << month;
        }
    }
}

// Recovery years and months both count from 1, so row 0 and column 0 belong to no table. A load
// that put its first number at index 0 would show here.
void ExpectZeroBorder(const DepreciationTable& table) {
    for (int row = 0; row < DepreciationTable::kRows; ++row) {
        EXPECT_EQ(table.cells[row][0], 0) << "column 0, row " << row;
    }
    for (int column = 0; column < DepreciationTable::kColumns; ++column) {
        EXPECT_EQ(table.cells[0][column], 0) << "row 0, column " << column;
    }
}

TEST(ReadRateTable, EveryLineLayoutLoadsTheSameTable) {
    // The four layouts differ only in blanks, commas and line ends, so one expected table serves
    // for all.
    const Layout layouts[] = {Layout::OneLine, Layout::OnePerLine, Layout::TwelvePerLine,
                              Layout::MixedSeparators};
    for (Layout layout : layouts) {
        SCOPED_TRACE(static_cast<int>(layout));
        DepreciationTable table;
        ReadRateTable(table, TableText(19, CellName, layout), 19);
        ExpectCellsNamed(table, 19);
        ExpectZeroBorder(table);
    }
}

TEST(ReadRateTable, WhateverFollowsTheTableIsIgnored) {
    // Each text holds more than the 16 rows asked for. The tails after row 16 would be errors if
    // they were read as items: a quoted text and an exponent are both type mismatches.
    const std::string cases[] = {
        TableText(18, CellName),
        TableText(16, CellName) + "end of table\n",
        TableText(16, CellName) + ",,x",
        TableText(16, CellName, Layout::OneLine) + "\"quoted\", 1e5",
    };
    for (const std::string& text : cases) {
        // The texts begin alike and differ in their tails, so the trace shows the last 20
        // characters.
        SCOPED_TRACE(text.substr(text.size() - 20));
        DepreciationTable table;
        ReadRateTable(table, text, 16);
        ExpectCellsNamed(table, 16);
        // The first text goes on to row 18. Reading past 16 × 12 numbers would leave 17.01 here.
        EXPECT_EQ(table.cells[17][1], 0);
    }
}

TEST(ReadRateTable, SignsPointsAndDosEndMark) {
    DepreciationTable table;
    // The blank after \x1a also ends the escape: a hex digit straight after it would be taken into
    // the character. The twelfth number runs right up to the mark and still counts.
    ReadRateTable(table, "+1, -2, 3., .5, 007, 0, 1, 1, 1, 1, 1, 1\x1a garbage after the mark", 1);
    const float expected[] = {1, -2, 3, 0.5F, 7, 0, 1, 1, 1, 1, 1, 1};
    for (int month = 1; month <= 12; ++month) {
        EXPECT_EQ(table.cells[1][month], expected[month - 1]) << "month " << month;
    }
    // The mark ends the file: what follows it is not read.
    EXPECT_EQ(RunTimeErrorCode(
                  [&] { ReadRateTable(table, "1, 2\x1a, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12", 1); }),
              errors::InputPastEnd);
}

TEST(ReadRateTable, TooFewNumbersIsInputPastEnd) {
    const std::string full = TableText(20, CellName);
    // Cuts the text just before its last number, which leaves 239 of the 240 numbers and a
    // trailing separator.
    const std::string shortOne = full.substr(0, full.rfind("20.12"));
    // The last text stops after 200 characters, just behind 3.10, so it holds 34 numbers and then
    // a comma. A comma with nothing after it is the end of the input, not an empty item.
    const std::string cases[] = {"", "\n  \n", shortOne, TableText(19, CellName),
                                 TableText(20, CellName).substr(0, 200) + ","};
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 40));
        DepreciationTable table;
        EXPECT_EQ(RunTimeErrorCode([&] { ReadRateTable(table, text, 20); }), errors::InputPastEnd);
    }
}

TEST(ReadRateTable, AnItemThatIsNoNumberIsATypeMismatchNotAZero) {
    // Each bad item stands in the middle of an otherwise good 16-year table.
    const char* badItems[] = {
        "abc",  "1..2", "1.5x",  "\"3\"",  "1e2",
        "--1",  "+",    ".",     "-",      "3%",
        "0x10", "1,,2", "1, ,2", "1,\n,2", "99999999999999999999999999999999999999999999999"};
    for (const char* bad : badItems) {
        SCOPED_TRACE(bad);
        // Only the third number of row 8 is replaced, so 86 good numbers come before the bad item.
        std::string text = TableText(16, [&](int row, int month) {
            return row == 8 && month == 3 ? std::string(bad) : CellName(row, month);
        });
        DepreciationTable table;
        // The text has 1.01 for this cell, well ahead of the bad item, so a reader that stored
        // numbers as it went would overwrite the 42.
        table.cells[1][1] = 42;
        EXPECT_EQ(RunTimeErrorCode([&] { ReadRateTable(table, text, 16); }), errors::TypeMismatch);
        // A table that could not be read whole leaves the area as it was.
        EXPECT_EQ(table.cells[1][1], 42);
        // This is the cell just before the bad item; it would hold 8.02 if the good numbers had
        // been stored.
        EXPECT_EQ(table.cells[8][2], 0);
    }
    DepreciationTable table;
    // A comma before the first number makes an empty first item, although all twelve numbers
    // follow it.
    EXPECT_EQ(RunTimeErrorCode([&] { ReadRateTable(table, "," + TableText(1, CellName), 1); }),
              errors::TypeMismatch);
}

TEST(ReadRateTable, RowsAboveTheNewTableKeepTheEarlierLoad) {
    DepreciationTable table;
    // Fills the rows up to 46 with whole numbers from 101 to 4612, which a float holds exactly.
    // They cannot be confused with the second load: row 17, January is 1701 here and would be
    // 17.01 there.
    ReadRateTable(
        table, TableText(46, [](int row, int month) { return std::to_string(row * 100 + month); }),
        46);
    ReadRateTable(table, TableText(16, CellName), 16);
    ExpectCellsNamed(table, 16);
    for (int row = 17; row <= 46; ++row) {
        for (int month = 1; month <= 12; ++month) {
            ASSERT_EQ(table.cells[row][month], static_cast<float>(row * 100 + month))
                << "row " << row << ", month " << month;
        }
    }
    ExpectZeroBorder(table);
}

TEST(ReadRateTable, RowCountOutsideTheAreaIsRefused) {
    DepreciationTable table;
    // The text does hold all 47 rows, so the error comes from the row count and not from a lack of
    // numbers. The longest table that loads has 46 rows.
    EXPECT_EQ(RunTimeErrorCode([&] { ReadRateTable(table, TableText(47, CellName), 47); }),
              errors::InternalError);
    EXPECT_EQ(RunTimeErrorCode([&] { ReadRateTable(table, TableText(1, CellName), 0); }),
              errors::InternalError);
}

class TableFileTest : public ::testing::Test {
protected:
    larkspan::testing::TempDir dir_;
    // Must stay below dir_, whose path it takes: members are built in the order they are declared
    // and destroyed in reverse, so into_ is gone before the folder is.
    larkspan::testing::ChangeDirectory into_{dir_.Path()};
    DepreciationTable table_;
    RateTables tables_;
};

// This year's depreciation from the table `file` as the run `tables` has it.
float Depreciated(RateTables& tables, const record::TaxRecord& home, const std::string& file,
                  int rows) {
    // The row count is used twice, once for loading the file and once as the limit of the lookup.
    // An error from loading passes through to the caller.
    return TableDepreciation(tables.Table(file, rows), home, rows);
}

TEST_F(TableFileTest, LoadsByBareNameFromTheCurrentDirectory) {
    larkspan::testing::WriteBytes(dir_.File("ACRS2.TBL"), TableText(19, CellName));
    LoadRateTable(table_, "ACRS2.TBL", 19);
    ExpectCellsNamed(table_, 19);
}

TEST_F(TableFileTest, MissingFileIsFileNotFoundAndShortFileIsInputPastEnd) {
    EXPECT_EQ(RunTimeErrorCode([&] { LoadRateTable(table_, "MACRS.TBL", 29); }),
              errors::FileNotFound);
    // One row short: 336 numbers where 29 rows need 348.
    larkspan::testing::WriteBytes(dir_.File("MACRS.TBL"), TableText(28, CellName));
    EXPECT_EQ(RunTimeErrorCode([&] { LoadRateTable(table_, "MACRS.TBL", 29); }),
              errors::InputPastEnd);
}

// A table file that is no plain file, or far too big for a table, is the
// error of a bad file at once: never a wait on a pipe, never read whole.
TEST_F(TableFileTest, WhatIsNoTableFileIsRefusedAtOnce) {
    const std::string path = dir_.File("MACRS.TBL");
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"a named pipe", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
        {"a link to /dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", path); }},
        {"a file of a gigabyte",
         [&] {
             // The file starts with a complete, good table, so a reader that merely stopped after
             // 348 numbers would accept it. The refusal has to come from the size.
             larkspan::testing::WriteBytes(path, TableText(29, CellName));
             std::filesystem::resize_file(path, 1ULL << 30);
         }},
    };
    for (const auto& [what, make] : cases) {
        SCOPED_TRACE(what);
        make();
        // The load runs in a child process, apart from the test itself. A load without an error
        // comes back as 0, which fails the comparison below.
        const auto result = larkspan::testing::ResultInChild([&] {
            return RunTimeErrorCode([&] { LoadRateTable(table_, "MACRS.TBL", 29); }).value_or(0);
        });
        EXPECT_EQ(result, std::optional(errors::BadFileName));
        // The next case needs the name free: a link cannot be made over an existing file. Removing
        // the link leaves /dev/zero itself alone.
        std::filesystem::remove(path);
    }
}

record::TaxRecord Home(const char* date, float costBasis) {
    record::TaxRecord record;
    record.InServiceDate = date;
    record.CostBasis = costBasis;
    return record;
}

TEST_F(TableFileTest, TableDepreciationReadsRecoveryYearRowAndMonthColumn) {
    larkspan::testing::WriteBytes(dir_.File("ACRS2.TBL"), TableText(19, CellName));
    larkspan::testing::WriteBytes(dir_.File("MACRS.TBL"), TableText(29, CellName));
    struct Case {
        const char* file;
        int rows;
        const char* date;
        float expected; // percent of a cost basis of 100
    };
    // The row is 90 less the year, plus 1, and the column is the month. For 061584 that is row 7,
    // column 6, so 7.06 percent, which on a basis of 100 is 7.06.
    const Case cases[] = {
        {"ACRS2.TBL", 19, "061584", CellValue(7, 6)},
        {"MACRS.TBL", 29, "011590", CellValue(1, 1)},
        {"MACRS.TBL", 29, "091790", CellValue(1, 9)},
        {"MACRS.TBL", 29, "121287", CellValue(4, 12)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        EXPECT_FLOAT_EQ(Depreciated(tables_, Home(c.date, 100), c.file, c.rows), c.expected);
    }
    // The percentage is applied to the whole cost basis.
    EXPECT_FLOAT_EQ(Depreciated(tables_, Home("061584", 250000), "ACRS2.TBL", 19),
                    CellValue(7, 6) * 2500);
}

TEST_F(TableFileTest, AZeroCellGivesZeroWhateverTheCostBasis) {
    // Row 7 is all zeros and the other rows are 5. A 1984 date reads row 7 and gives exactly 0; a
    // 1983 date reads row 8 and gives 5 percent of 1e9, which is 5e7.
    larkspan::testing::WriteBytes(dir_.File("ACRS.TBL"), TableText(16, [](int row, int) {
                                      return row == 7 ? std::string("0") : std::string("5");
                                  }));
    EXPECT_EQ(Depreciated(tables_, Home("030184", 1e9F), "ACRS.TBL", 16), 0);
    EXPECT_EQ(Depreciated(tables_, Home("030183", 1e9F), "ACRS.TBL", 16), 5e7F);
}

// A run reads each table file once: what the file holds later, or whether
// it is there at all, is the next run's concern.
TEST_F(TableFileTest, ARunReadsEachTableOnceAndKeepsWhatItFound) {
    larkspan::testing::WriteBytes(dir_.File("ACRS2.TBL"), TableText(19, CellName));
    const record::TaxRecord home = Home("061584", 100);
    EXPECT_FLOAT_EQ(Depreciated(tables_, home, "ACRS2.TBL", 19), CellValue(7, 6));
    larkspan::testing::WriteBytes(dir_.File("ACRS2.TBL"),
                                  TableText(19, [](int, int) { return std::string("1"); }));
    EXPECT_FLOAT_EQ(Depreciated(tables_, home, "ACRS2.TBL", 19), CellValue(7, 6));
    // A new RateTables has nothing kept, so it reads the rewritten file, where each cell is 1: 1
    // percent of 100 is 1.
    RateTables nextRun;
    EXPECT_FLOAT_EQ(Depreciated(nextRun, home, "ACRS2.TBL", 19), 1);

    // A missing file stays missing for the run, and the other tables are
    // read all the same.
    const record::TaxRecord newer = Home("011590", 100);
    EXPECT_EQ(RunTimeErrorCode([&] { Depreciated(tables_, newer, "MACRS.TBL", 29); }),
              errors::FileNotFound);
    // The file is there now, but tables_ has already failed on it and must repeat that error.
    // nextRun has not asked for this table yet, so it finds the file.
    larkspan::testing::WriteBytes(dir_.File("MACRS.TBL"), TableText(29, CellName));
    EXPECT_EQ(RunTimeErrorCode([&] { Depreciated(tables_, newer, "MACRS.TBL", 29); }),
              errors::FileNotFound);
    EXPECT_EQ(tables_.Kept("MACRS.TBL"), nullptr);
    EXPECT_FLOAT_EQ(Depreciated(nextRun, newer, "MACRS.TBL", 29), CellValue(1, 1));
}

TEST(RateAt, DatesThatNameNoCellGiveZero) {
    DepreciationTable table;
    // Every cell of the area is non-zero, so any lookup that lands in it
    // (rather than giving "no cell") shows.
    for (auto& row : table.cells) {
        row.fill(7);
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        double recoveryYear, month;
    };
    // Rows 17 and 46 lie inside the area but past the 16 rows of the table, where an earlier,
    // longer load may have left numbers. Fractions are not rounded to a cell. NaN and the
    // infinities have to be caught before any conversion to an index, since converting them to an
    // integer is undefined in C++.
    const Case noCell[] = {{0, 6},   {7, 0},   {-1, 6},       {-8, 6},       {7, 13}, {7, 99},
                           {7, -1},  {7, 0.5}, {7.5, 6},      {17, 6},       {46, 6}, {47, 6},
                           {nan, 6}, {7, nan}, {infinity, 6}, {7, -infinity}};
    for (const Case& c : noCell) {
        SCOPED_TRACE(::testing::Message() << "row " << c.recoveryYear << ", month " << c.month);
        EXPECT_EQ(RateAt(table, c.recoveryYear, c.month, 16), 0);
    }
    // Both limits are inclusive: the last row and December still name a cell.
    EXPECT_EQ(RateAt(table, 16, 12, 16), 7);
    EXPECT_EQ(RateAt(table, 46, 12, 46), 7);
}

} // namespace
} // namespace larkspan::depreciation

// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "depreciation/depreciation.h"
#include "platform/errors/runtime_error.h"
#include "tests/depreciation/table_text.h"
#include "tests/support/runtime_error_code.h"
#include "tests/support/temp_dir.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>

namespace larkspan::depreciation {
namespace {

using core::DepreciationTable;
using larkspan::testing::RunTimeErrorCode;
using testing::TableText;
namespace errors = platform::errors;

// Checks which rate table a home's service date, straight-line choice and life period lead to, and
// the amount and text that follow. The fixture writes its own table files into a temporary
// directory, each filled with one number, and makes that directory current. A case builds a record
// with Home, has Figured read the table into the shared table_ and compute, and compares the
// outcome. Tests that expect no read delete the files first and ask table_ afterwards. What table_
// keeps lasts through a test, so a case that looks for its own read has to start with an empty
// one.
struct TableFile {
    const char* name;
    int rows;
};

// Every table file with its row count; a file's position + 1 is the number
// that fills all of its cells in the fixture, so an amount on a cost basis
// of 100 names the file that was read.
constexpr TableFile kTableFiles[] = {
    {"ACRS.TBL", 16},    {"ACRS2.TBL", 19},    {"ACRS3.TBL", 19},   {"ACRS4.TBL", 20},
    {"ACRSSL.TBL", 16},  {"ACRSSL2.TBL", 19},  {"ACRSSL3.TBL", 19}, {"ACRSSL4.TBL", 20},
    {"ACRSSL5.TBL", 36}, {"ACRSSL6.TBL", 36},  {"ACRSSL7.TBL", 36}, {"ACRSSL8.TBL", 46},
    {"ACRSSL9.TBL", 46}, {"ACRSSL10.TBL", 46}, {"MACRS.TBL", 29},
};

// Markers start at 1, which leaves 0 for a name not in the list and keeps each marker apart from
// the 0 of a cell that was not filled.
int MarkerOf(const std::string& name) {
    for (int i = 0; i < static_cast<int>(std::size(kTableFiles)); ++i) {
        if (name == kTableFiles[i].name) {
            return i + 1;
        }
    }
    ADD_FAILURE() << "no table file " << name;
    return 0;
}

// Takes 1 off the marker to get back to the array position: ACRS4.TBL has marker 4, position 3 and
// 20 rows.
int RowsOf(const std::string& name) {
    return kTableFiles[MarkerOf(name) - 1].rows;
}

// A directory of all fifteen tables, each holding exactly its rows × 12
// numbers (one number more asked for is input past end) and made current.
class MethodChoiceTest : public ::testing::Test {
protected:
    MethodChoiceTest() {
        for (const TableFile& file : kTableFiles) {
            std::string marker = std::to_string(MarkerOf(file.name));
            larkspan::testing::WriteBytes(dir_.File(file.name),
                                          TableText(file.rows, [&](int, int) { return marker; }));
        }
    }

    // Removes the fixture files; the directory stays the current one.
    void EmptyTheDirectory() {
        for (const auto& entry : std::filesystem::directory_iterator(dir_.Path())) {
            std::filesystem::remove(entry.path());
        }
    }

    // Sets just the four fields these tests vary; the date is MMDDYY text. With the default cost
    // basis a rate in percent comes out as the same number of dollars.
    record::TaxRecord Home(const char* date, std::int16_t straightLine, std::int16_t lifePeriod,
                           float costBasis = 100) {
        record::TaxRecord record;
        record.InServiceDate = date;
        record.StraightLine = straightLine;
        record.LifePeriod = lifePeriod;
        record.CostBasis = costBasis;
        return record;
    }

    // The file read fills rows 1 to its own count and no row above (one row
    // more would have been input past end).
    void ExpectLoaded(const std::string& name) {
        const int rows = RowsOf(name);
        const float marker = static_cast<float>(MarkerOf(name));
        // Kept gives null for a table that was not read. The ASSERT after it leaves only this
        // helper, and the calling test goes on with its next case.
        const DepreciationTable* table = table_.Kept(name);
        ASSERT_NE(table, nullptr) << name << " was not read";
        EXPECT_EQ(table->cells[1][1], marker);
        EXPECT_EQ(table->cells[rows][12], marker) << "last row " << rows;
        // The longest files have 46 rows, so they have no further row to look at. For the shorter
        // ones the row after the last must still be 0, which shows that the reader stopped at the
        // file's own count.
        if (rows < 46) {
            EXPECT_EQ(table->cells[rows + 1][1], 0) << "row " << rows + 1 << " was loaded";
        }
    }

    // Asks for each of the fixture's files by name, so a read of the wrong table is noticed as
    // well as a read of the expected one.
    [[nodiscard]] bool NoTableRead() const {
        return std::all_of(
            std::begin(kTableFiles), std::end(kTableFiles),
            [&](const TableFile& file) { return table_.Kept(file.name) == nullptr; });
    }

    // The home's depreciation as a run figures it: its table read, then
    // the amount worked out.
    Depreciation Figured(const record::TaxRecord& home) {
        // Both calls need the same home: the first picks the table by its date and choices, the
        // second takes the rate from what was read. A home without a table goes the same way and
        // is figured without one.
        return ComputeDepreciation(home, ReadRateTableOf(table_, home));
    }

    larkspan::testing::TempDir dir_;
    // Members are made in the order they are declared, so dir_ must stay above into_, which needs
    // its path. Both are ready before the constructor's body writes the files.
    larkspan::testing::ChangeDirectory into_{dir_.Path()};
    RateTables table_;
};

struct TableCase {
    const char* date;
    std::int16_t straightLine;
    std::int16_t lifePeriod;
    const char* file;
    const char* methodText;
    // Null where a zero amount keeps the method text instead of getting a text of its own.
    const char* zeroText;
};

// The two texts differ only in the full stop before the closing parenthesis. The cases compare
// whole strings, so the two cannot be merged into one.
constexpr const char* kNone = "(No depreciation available / fully depreciated)";
constexpr const char* kNoneStop = "(No depreciation available / fully depreciated.)";

// The dates stand in pairs on either side of a change: 03/15/84 and 03/16/84, 06/22/84 and
// 06/23/84, 05/08/85 and 05/09/85, the end of 1986 and the start of 1987. Some files serve two
// classes: ACRSSL5.TBL and ACRSSL8.TBL appear under both 15 and 18 years without mid month, and
// there only the text tells which class was chosen.
const TableCase kTableCases[] = {
    // Regular ACRS on both sides of every boundary; any StraightLine but 1.
    {"010181", 0, 0, "ACRS.TBL", "(ACRS 15 yr Real Prop. w/o mid month convention)", kNone},
    {"031584", 0, 0, "ACRS.TBL", "(ACRS 15 yr Real Prop. w/o mid month convention)", kNone},
    {"061282", 2, 35, "ACRS.TBL", "(ACRS 15 yr Real Prop. w/o mid month convention)", kNone},
    {"031684", 0, 0, "ACRS2.TBL", "(ACRS 18 yr Real Prop. w/o mid month convention)", kNone},
    {"062284", 0, 0, "ACRS2.TBL", "(ACRS 18 yr Real Prop. w/o mid month convention)", kNone},
    {"062384", 0, 0, "ACRS3.TBL", "(ACRS 18 yr Real Prop. w/mid month convention)", kNone},
    {"050885", 0, 0, "ACRS3.TBL", "(ACRS 18 yr Real Prop. w/mid month convention)", kNone},
    {"050985", 0, 0, "ACRS4.TBL", "(ACRS 19 yr Real Prop. w/mid month convention)", kNone},
    {"123186", 0, 0, "ACRS4.TBL", "(ACRS 19 yr Real Prop. w/mid month convention)", kNone},
    // MACRS from 1987 on, straight line or not.
    {"010187", 0, 0, "MACRS.TBL", "(MACRS 27.5 yr Real Prop., W/mid month convention.)", kNoneStop},
    {"070387", 1, 35, "MACRS.TBL", "(MACRS 27.5 yr Real Prop., W/mid month convention.)",
     kNoneStop},
    {"011590", 0, 0, "MACRS.TBL", "(MACRS 27.5 yr Real Prop., W/mid month convention.)", kNoneStop},
    // Straight-line ACRS: the class from the date, the file from the period.
    {"010181", 1, 15, "ACRSSL.TBL", "(ACRS 15 yr Real Prop, S/L 15 yrs w/o mid month conv.)",
     nullptr},
    {"031584", 1, 35, "ACRSSL5.TBL", "(ACRS 15 yr Real Prop, S/L 35 yrs w/o mid month conv.)",
     nullptr},
    {"031584", 1, 45, "ACRSSL8.TBL", "(ACRS 15 yr Real Prop, S/L 45 yrs w/o mid month conv.)",
     nullptr},
    {"031684", 1, 18, "ACRSSL2.TBL",
     "(ACRS 18 year Real Prop., S/L 18 yrs, W/O mid month convention.)", kNone},
    {"062284", 1, 35, "ACRSSL5.TBL",
     "(ACRS 18 yr Real Prop., S/L 35 yrs, W/O mid month convention.)", kNoneStop},
    {"031684", 1, 45, "ACRSSL8.TBL",
     "(ACRS 18 yr Real Prop., S/L 45 yrs, W/O mid month convention.)", kNoneStop},
    {"062384", 1, 18, "ACRSSL3.TBL", "(ACRS 18 yr Real Prop., S/L 18 yrs, W/mid month convention.)",
     kNoneStop},
    {"070184", 1, 35, "ACRSSL6.TBL", "(ACRS 18 yr Real Prop., S/L 35 yrs, W/mid month convention.)",
     kNoneStop},
    {"050885", 1, 45, "ACRSSL9.TBL", "(ACRS 18 yr Real Prop., S/L 45 yrs, W/mid month convention.)",
     kNoneStop},
    {"050985", 1, 19, "ACRSSL4.TBL",
     "(ACRS 19 year Real Prop., S/L 19 yrs, W/mid month convention.)", kNone},
    {"123186", 1, 35, "ACRSSL7.TBL", "(ACRS 19 yr Real Prop., S/L 35 yrs, W/mid month convention.)",
     kNoneStop},
    {"050985", 1, 45, "ACRSSL10.TBL",
     "(ACRS 19 yr Real Prop., S/L 45 yrs, W/mid month convention.)", kNoneStop},
};

TEST_F(MethodChoiceTest, EachDateRangeAndChoiceReadsItsOwnTable) {
    for (const TableCase& c : kTableCases) {
        SCOPED_TRACE(::testing::Message() << c.date << " straight line " << c.straightLine
                                          << " period " << c.lifePeriod << " -> " << c.file);
        // Several rows expect the same file, the first three all ACRS.TBL. Without a fresh start,
        // a table kept from an earlier row would pass ExpectLoaded though this row had read
        // nothing.
        table_ = RateTables{};
        const record::TaxRecord home = Home(c.date, c.straightLine, c.lifePeriod);
        const std::optional<RateTableName> named = RateTableOf(home);
        ASSERT_TRUE(named.has_value());
        EXPECT_STREQ(named->file, c.file);
        EXPECT_EQ(named->rows, RowsOf(c.file));
        const Depreciation figured = Figured(home);
        // Every cell of a file holds its marker, so the amount proves the file and not the row or
        // column: 07/01/84 style dates lead to ACRS3.TBL, 3 percent of 100, 3.
        EXPECT_EQ(figured.Amount, static_cast<float>(MarkerOf(c.file)));
        EXPECT_EQ(figured.Description, c.methodText);
        ExpectLoaded(c.file);
    }
}

TEST_F(MethodChoiceTest, ZeroAmountGivesEachRowItsOwnZeroText) {
    for (const TableCase& c : kTableCases) {
        SCOPED_TRACE(::testing::Message() << c.date << " straight line " << c.straightLine
                                          << " period " << c.lifePeriod << " -> " << c.file);
        // A cost basis of 0 brings the amount to 0 while the table still holds a rate above 0, so
        // the zero text has to follow from the amount and not from the rate.
        const Depreciation figured = Figured(Home(c.date, c.straightLine, c.lifePeriod, 0));
        EXPECT_EQ(figured.Amount, 0);
        EXPECT_EQ(figured.Description, c.zeroText != nullptr ? c.zeroText : c.methodText);
    }
}

TEST_F(MethodChoiceTest, LifePeriodOutsideTheClassReadsNoTableAndNamesNoMethod) {
    // The fixture files go, so any read would be a missing file.
    EmptyTheDirectory();
    struct Case {
        const char* date;
        std::int16_t lifePeriod;
    };
    // Each period is one that the date's class does not have: 18 years suit a home of 03/16/84,
    // but not one of 06/15/82, which is in the 15 year class. A period of 0 suits none.
    const Case cases[] = {{"070184", 15}, {"061585", 15}, {"061582", 18},
                          {"061582", 0},  {"040184", 19}, {"123186", 18}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.date << " period " << c.lifePeriod);
        const record::TaxRecord home = Home(c.date, 1, c.lifePeriod);
        EXPECT_FALSE(RateTableOf(home).has_value());
        const Depreciation figured = Figured(home);
        EXPECT_EQ(figured.Amount, 0);
        EXPECT_EQ(figured.Description, "");
        // table_ is not renewed between these cases, so a read by an earlier one would show here
        // too.
        EXPECT_TRUE(NoTableRead());
    }
}

TEST_F(MethodChoiceTest, FortyYearStraightLineBefore1981) {
    constexpr const char* kFully = "(No depreciation deduction / fully depreciated)";
    constexpr const char* kCls = "(CLS 40 yr Real Prop. S/L)";
    constexpr const char* kAdr = "(ADR 40 yr Real Prop. S/L)";
    struct Case {
        const char* date;
        float costBasis;
        float amount;
        const char* description;
    };
    // 4800 over 40 years is 120 a year or 10 a month. A home of 01/01/50 has used up its 40 years
    // before 1990, one of July 1950 has six months left, 60, and one of December eleven, 110. The
    // text changes from CLS to ADR between 12/31/70 and 01/01/71. Dates that are empty, blank or
    // not numbers give 0.
    const Case cases[] = {
        {"010150", 4800, 0, kFully}, {"070150", 4800, 60, kCls},  {"120150", 4800, 110, kCls},
        {"010151", 4800, 120, kCls}, {"031575", 4800, 120, kAdr}, {"123170", 4800, 120, kCls},
        {"010171", 4800, 120, kAdr}, {"123180", 4800, 120, kAdr}, {"123180", 0, 0, kFully},
        {"061549", 4800, 0, kFully}, {"", 4800, 0, kFully},       {"000000", 4800, 0, kFully},
        {"0101ab", 4800, 0, kFully}, {"      ", 4800, 0, kFully},
    };
    // No table file is read, so an empty directory does as well.
    EmptyTheDirectory();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "\"" << c.date << "\" cost " << c.costBasis);
        // Straight line over 15 years has a table from 1981 on, so finding none here shows that
        // the earlier date decides before the choice does.
        const record::TaxRecord home = Home(c.date, 1, 15, c.costBasis);
        EXPECT_FALSE(RateTableOf(home).has_value());
        const Depreciation figured = Figured(home);
        EXPECT_EQ(figured.Amount, c.amount);
        EXPECT_EQ(figured.Description, c.description);
        // Called directly with no straight line and no period, the function must give the same
        // amount: the date and the cost are enough for it.
        EXPECT_EQ(FortyYearDepreciation(Home(c.date, 0, 0, c.costBasis)), c.amount);
    }
    EXPECT_TRUE(NoTableRead());
}

TEST_F(MethodChoiceTest, DatesOutsideEveryTableGiveZeroWithTheZeroTextOfTheirCase) {
    struct Case {
        const char* date;
        std::int16_t straightLine;
        std::int16_t lifePeriod;
        const char* description;
    };
    // The row counts down from the year, 1990 being row 1, so 1991 is row 0 and 1992 row -1; the
    // column is the month, 1 to 12. A bad month can also move the date into another class, which
    // is why month 13 of 1986 ends with the MACRS text while month 13 of 1983 keeps that of ACRS.
    const Case cases[] = {
        {"010191", 0, 0, kNoneStop}, // row 0
        {"010192", 0, 0, kNoneStop}, // rows below 0
        {"123199", 1, 35, kNoneStop},
        {"130186", 0, 0, kNoneStop}, // month 13 of 1986 counts as 01/87
        {"991286", 0, 0, kNoneStop},
        {"130183", 0, 0, kNone}, // column 13
        {"130183", 1, 35, "(ACRS 15 yr Real Prop, S/L 35 yrs w/o mid month conv.)"},
        {"000185", 0, 0, kNone}, // column 0
        {"ab0185", 0, 0, kNone}, // a month that is no number
        {"-10185", 0, 0, kNone}, // a negative month
        {"-10185", 1, 45, kNoneStop},
        {".50190", 0, 0, kNoneStop}, // no whole month
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        // The large cost makes a stray rate plain: the smallest marker, 1 percent, would already
        // give 1000 instead of 0.
        const Depreciation figured = Figured(Home(c.date, c.straightLine, c.lifePeriod, 100000));
        EXPECT_EQ(figured.Amount, 0);
        EXPECT_EQ(figured.Description, c.description);
    }
}

TEST_F(MethodChoiceTest, TableErrorsReachTheCaller) {
    std::filesystem::remove(dir_.Path() / "ACRS3.TBL");
    // ACRS4.TBL is read as 20 rows of 12, 240 numbers. These 19 rows hold 228, so the next number
    // asked for lies past the end.
    larkspan::testing::WriteBytes(dir_.File("ACRS4.TBL"),
                                  TableText(19, [](int, int) { return "1"; }));
    larkspan::testing::WriteBytes(dir_.File("MACRS.TBL"), TableText(29, [](int row, int) {
                                      return row == 2 ? std::string("n/a") : std::string("1");
                                  }));
    struct Case {
        const char* date;
        int code;
    };
    // The dates lead to the three files changed above: July 1984 to the missing ACRS3.TBL, July
    // 1985 to the short ACRS4.TBL and July 1989 to MACRS.TBL with its cells that are no numbers.
    const Case cases[] = {{"070184", errors::FileNotFound},
                          {"070185", errors::InputPastEnd},
                          {"070189", errors::TypeMismatch}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        // Only the read is called, so the code caught comes from loading the table and not from
        // working out an amount.
        EXPECT_EQ(RunTimeErrorCode([&] { ReadRateTableOf(table_, Home(c.date, 0, 0)); }), c.code);
    }
}

} // namespace
} // namespace larkspan::depreciation

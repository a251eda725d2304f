// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "platform/errors/runtime_error.h"
#include "reports/deduction.h"
#include "tests/support/runtime_error_code.h"
#include "tests/support/temp_dir.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <stdexcept>

namespace larkspan::reports {
namespace {

using testing::RunTimeErrorCode;
namespace errors = platform::errors;

// A MACRS table of 3 % in every cell: a home placed in service in 1990 with a
// cost basis of 100,000 depreciates by exactly 3,000.
std::string ThreePercentTable() {
    // Twenty-nine lines of twelve equal values. Since all cells match, the expected 3,000 does not
    // depend on which row or column a computation picks, so these tests do not check cell
    // selection.
    std::string text;
    for (int row = 1; row <= 29; ++row) {
        text += "3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3\n";
    }
    return text;
}

// The area-basis worked example.
record::TaxRecord WorkedExample() {
    // The areas give 300 / 1,500 = 20 %. The amounts are chosen so that the gross profit left
    // after expenses and direct costs, 500, is less than the indirect part of 630, which makes the
    // plain example carry both indirect expenses and depreciation forward.
    record::TaxRecord r;
    r.OfficeArea = 300;
    r.HomeArea = 1500;
    r.MortgageInterest = 6000;
    r.PropertyTax = 1500;
    r.CasualtyLosses = 0;
    r.ElectricUtilities = 900;
    r.GasUtilities = 600;
    r.OtherUtilities = 300;
    r.Insurance = 400;
    r.Maintenance = 200;
    r.Rent = 0;
    // The two amounts carried forward are business amounts already, so they are added after the
    // percentage is applied: 20 % of 2,400 is 480, and 480 + 150 gives 630.
    r.IndirectCarryForward = 150;
    r.DepreciationCarryForward = 100;
    r.BusinessExpenses = 2000;
    r.GrossProfit = 4000;
    // Month, day and two-digit year in one string, here 15 January 1990. The tests change the year
    // to move the home to another depreciation method.
    r.InServiceDate = "011590";
    r.CostBasis = 100000;
    return r;
}

// Gives each test its own temporary directory holding a fresh MACRS.TBL, so a test can delete or
// replace the table without disturbing the others.
class DeductionTest : public ::testing::Test {
protected:
    // The body runs after the members below are built, so the directory already exists when the
    // table is written. Nothing is read here; the file is opened only when a test asks for a rate
    // table.
    DeductionTest() { larkspan::testing::WriteBytes(dir_.File("MACRS.TBL"), ThreePercentTable()); }

    // Removes the table so that any read of it would fail.
    void RemoveTable() { std::filesystem::remove(dir_.Path() / "MACRS.TBL"); }

    // The figures of a record as just read, as every report figures them.
    DeductionFigures Figured(const record::TaxRecord& asRead) {
        // Normalising comes first because it can clear the in-service date and cost basis, and
        // those decide whether a table is needed. The same normalised record goes to both calls
        // below, so the table fetched fits the record computed.
        const record::TaxRecord record = NormalisedForReports(asRead);
        return ComputeDeduction(record, DeductionRateTable(record, tables_));
    }

    // Must stay declared before into_, whose initialiser uses its path. Members are destroyed in
    // reverse order, so into_ goes before the directory does.
    larkspan::testing::TempDir dir_;
    larkspan::testing::ChangeDirectory into_{dir_.Path()};
    // Keeps tables once they are read, so a test that wants a second read of a changed file needs
    // another instance.
    depreciation::RateTables tables_;
};

TEST_F(DeductionTest, AreaBasisWorkedExample) {
    record::TaxRecord record = WorkedExample();
    const DeductionFigures f = Figured(record);
    EXPECT_FALSE(f.TimeBasis);
    EXPECT_EQ(f.AreaPercent, 20);
    EXPECT_EQ(f.BusinessPercent, 20);
    EXPECT_EQ(f.MortgagePart, 1200);
    EXPECT_EQ(f.PropertyTaxPart, 300);
    EXPECT_EQ(f.CasualtyPart, 0);
    // Direct costs are mortgage interest, property tax and casualty losses: 6,000 + 1,500 + 0.
    EXPECT_EQ(f.DirectTotal, 7500);
    EXPECT_EQ(f.DirectPart, 1500);
    EXPECT_EQ(f.ElectricPart, 180);
    EXPECT_EQ(f.GasPart, 120);
    EXPECT_EQ(f.OtherUtilitiesPart, 60);
    EXPECT_EQ(f.InsurancePart, 80);
    EXPECT_EQ(f.MaintenancePart, 40);
    EXPECT_EQ(f.RentPart, 0);
    // Utilities 900 + 600 + 300, insurance 400, maintenance 200 and rent 0. The carried 150 is not
    // in this total; it enters only in the business part, 480 + 150 = 630.
    EXPECT_EQ(f.IndirectTotal, 2400);
    EXPECT_EQ(f.IndirectPart, 630);
    EXPECT_EQ(f.DepreciationAmount, 3000);
    EXPECT_EQ(f.DepreciationDescription, "(MACRS 27.5 yr Real Prop., W/mid month convention.)");
    // 20 % of the 3,000 for the year; the 100 carried in is then added whole to give 700.
    EXPECT_EQ(f.DepreciationPart, 600);
    EXPECT_EQ(f.DepreciationTotal, 700);
    // Business expenses of 2,000 plus the direct part of 1,500. Taking this from the gross profit
    // of 4,000 leaves the limitation of 500.
    EXPECT_EQ(f.ExpensesBeforeLimit, 3500);
    EXPECT_EQ(f.Limitation, 500);
    // Indirect expenses use up the limitation before depreciation gets a share: 500 of 630 is
    // allowed and 130 is carried, leaving nothing for the 700 of depreciation. The excess is 130 +
    // 700 = 830.
    EXPECT_EQ(f.IndirectAllowed, 500);
    EXPECT_EQ(f.IndirectCarryTo1991, 130);
    EXPECT_EQ(f.RemainingLimit, 0);
    EXPECT_EQ(f.DepreciationAllowed, 0);
    EXPECT_EQ(f.DepreciationCarryTo1991, 700);
    EXPECT_EQ(f.IncomeAfterDeductions, 0);
    EXPECT_EQ(f.ExcessCarried, 830);
    // Statement #1 of a Schedule C filer.
    EXPECT_EQ(f.StatementMortgage, 1200);
    EXPECT_EQ(f.StatementPropertyTax, 300);
    EXPECT_EQ(f.StatementTotal, 2000);
    // An owned home with depreciation taken is reported as it was read.
    EXPECT_EQ(NormalisedForReports(record), WorkedExample());
}

TEST_F(DeductionTest, Form2106FilerStatementLeavesOutMortgageAndPropertyTax) {
    record::TaxRecord record = WorkedExample();
    // The flag is a number rather than a bool, and -1 counts as set. It changes only the statement
    // figures: the limitation is still worked out with the mortgage and tax parts, so the indirect
    // amount allowed stays 500.
    record.Form2106Filer = -1;
    const DeductionFigures f = Figured(record);
    EXPECT_EQ(f.StatementMortgage, 0);
    EXPECT_EQ(f.StatementPropertyTax, 0);
    EXPECT_EQ(f.CasualtyPart, 0);
    EXPECT_EQ(f.IndirectAllowed, 500);
    EXPECT_EQ(f.DepreciationAllowed, 0);
    EXPECT_EQ(f.StatementTotal, 500);
    // The worksheet still shows the business parts.
    EXPECT_EQ(f.MortgagePart, 1200);
    EXPECT_EQ(f.PropertyTaxPart, 300);
}

// The same home used 40 hours a week for 50 weeks. The smaller percentage leaves room under the
// limitation for everything, so nothing is carried forward.
TEST_F(DeductionTest, TimeBasisWorkedExample) {
    record::TaxRecord record = WorkedExample();
    record.HoursPerWeek = 40;
    record.WeeksPerYear = 50;
    const DeductionFigures f = Figured(record);
    EXPECT_TRUE(f.TimeBasis);
    EXPECT_EQ(f.HoursUsed, 2000);
    // 52 weeks of 168 hours, not 365 days. 2,000 / 8,736 is 0.2289, which rounds to 23 %.
    EXPECT_EQ(DeductionFigures::HoursAvailable, 8736);
    EXPECT_EQ(f.TimePercent, 23);
    EXPECT_EQ(f.AreaPercent, 20);
    // One rounding of the combined ratio: 0.0458 gives 5, not 20 % of 23 %.
    EXPECT_EQ(f.BusinessPercent, 5);
    // 5 % of 7,500. The indirect part is 5 % of 2,400 plus the carried 150, and depreciation is 5
    // % of 3,000 plus the carried 100.
    EXPECT_EQ(f.DirectPart, 375);
    EXPECT_EQ(f.IndirectPart, 270);
    EXPECT_EQ(f.DepreciationPart, 150);
    EXPECT_EQ(f.DepreciationTotal, 250);
    // 4,000 - 2,000 - 375 = 1,625. Taking off 270 indirect leaves 1,355, and 250 of depreciation
    // leaves an income of 1,105.
    EXPECT_EQ(f.Limitation, 1625);
    EXPECT_EQ(f.IndirectAllowed, 270);
    EXPECT_EQ(f.RemainingLimit, 1355);
    EXPECT_EQ(f.DepreciationAllowed, 250);
    EXPECT_EQ(f.IncomeAfterDeductions, 1105);
    EXPECT_EQ(f.ExcessCarried, 0);
    EXPECT_EQ(f.IndirectCarryTo1991, 0);
    EXPECT_EQ(f.DepreciationCarryTo1991, 0);
    EXPECT_EQ(f.StatementTotal, 375 + 270 + 250);
}

TEST_F(DeductionTest, HoursWithoutWeeksOrWeeksWithoutHoursIsTheAreaBasis) {
    // Both values must be non-zero to select the time basis. With one missing the product would be
    // 0 hours, and applying it would wipe out the deduction instead of leaving the 20 % by area.
    const float pairs[][2] = {{40, 0}, {0, 50}};
    for (const auto& pair : pairs) {
        SCOPED_TRACE(::testing::Message() << pair[0] << " hours, " << pair[1] << " weeks");
        record::TaxRecord record = WorkedExample();
        record.HoursPerWeek = pair[0];
        record.WeeksPerYear = pair[1];
        const DeductionFigures f = Figured(record);
        EXPECT_FALSE(f.TimeBasis);
        EXPECT_EQ(f.BusinessPercent, 20);
        EXPECT_EQ(f.HoursUsed, 0);
        EXPECT_EQ(f.TimePercent, 0);
    }
}

TEST_F(DeductionTest, WholePercentagesOfTheStoredRatio) {
    struct Case {
        float office, home;
        std::int16_t percent;
    };
    const Case cases[] = {
        {125, 1000, 13},   // exactly 12.5 % rounds up
        {1000, 1000, 100}, // the whole home
        {300, 1500, 20},
        {1, 3, 33},
        {2, 3, 67},
        {1, 10000, 0},
        {51, 10000, 1},
        // 0.145 and 0.005 stored as singles are 0.14499999... and
        // 0.0049999..., and it is the stored ratio that is rounded.
        {145, 1000, 14},
        {50, 10000, 0},
    };
    // Depreciation is switched off in each case below, so the percentages must come out without
    // any table.
    RemoveTable();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.office << " / " << c.home);
        record::TaxRecord record = WorkedExample();
        record.NoDepreciation = 1;
        record.OfficeArea = c.office;
        record.HomeArea = c.home;
        const DeductionFigures f = Figured(record);
        EXPECT_EQ(f.AreaPercent, c.percent);
        EXPECT_EQ(f.BusinessPercent, c.percent);
        // Business parts come from the whole percentage, not the ratio.
        EXPECT_EQ(f.MortgagePart, static_cast<float>(c.percent) * 6000 / 100);
    }
}

// Calls the rounding directly, with no fixture or files. Converting an out-of-range or NaN double
// to a 16-bit integer is undefined in C++, so such values have to be dealt with before the
// conversion: large ones go to the nearest end of the range and NaN becomes 0.
TEST(WholePercent, HugeAndNonNumericRatiosStayInTheSixteenBitRange) {
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        double ratio;
        std::int16_t percent;
    };
    // 327.67 is the largest ratio that fits without clamping. Just below zero, -0.4 % rounds to 0
    // and -0.6 % to -1.
    const Case cases[] = {
        {0.125, 13},         {327.67, 32767},
        {1e10, 32767},       {1e300, 32767},
        {infinity, 32767},   {-1e10, -32768},
        {-infinity, -32768}, {std::numeric_limits<double>::quiet_NaN(), 0},
        {-0.004, 0},         {-0.006, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ratio);
        EXPECT_EQ(WholePercent(c.ratio), c.percent);
    }
}

// The limitation branches, from the area-basis example (line 13 is 3,500,
// indirect 630, depreciation 600 + 100 carried from 1989) with the gross
// profit moved across them.
TEST_F(DeductionTest, LimitationBranches) {
    struct Case {
        const char* name;
        float grossProfit;
        float limitation, indirectAllowed, indirectCarry, remainingLimit, depreciationAllowed,
            depreciationCarry, income, excess;
    };
    // Take a gross profit of 4,500: the limitation is 1,000, indirect takes 630, depreciation gets
    // the remaining 370 of its 700, and 330 is carried. When the limitation is negative, nothing
    // is allowed, the remaining limit stops at 0, yet the income keeps the -500.
    const Case cases[] = {
        {"limitation exactly 0", 3500, 0, 0, 630, 0, 0, 700, 0, 1330},
        {"limitation below 0", 3000, -500, 0, 630, 0, 0, 700, -500, 1330},
        {"indirect equal to the limitation", 4130, 630, 630, 0, 0, 0, 700, 0, 700},
        {"depreciation over the remaining limit", 4500, 1000, 630, 0, 370, 370, 330, 0, 330},
        {"depreciation equal to the remaining limit", 4830, 1330, 630, 0, 700, 700, 0, 0, 0},
        {"room to spare", 5000, 1500, 630, 0, 870, 700, 0, 170, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        record::TaxRecord record = WorkedExample();
        record.GrossProfit = c.grossProfit;
        const DeductionFigures f = Figured(record);
        EXPECT_EQ(f.ExpensesBeforeLimit, 3500);
        EXPECT_EQ(f.Limitation, c.limitation);
        EXPECT_EQ(f.IndirectAllowed, c.indirectAllowed);
        EXPECT_EQ(f.IndirectCarryTo1991, c.indirectCarry);
        EXPECT_EQ(f.RemainingLimit, c.remainingLimit);
        EXPECT_EQ(f.DepreciationAllowed, c.depreciationAllowed);
        EXPECT_EQ(f.DepreciationCarryTo1991, c.depreciationCarry);
        EXPECT_EQ(f.IncomeAfterDeductions, c.income);
        EXPECT_EQ(f.ExcessCarried, c.excess);
        // The direct parts of 1,200 and 300 are not cut by the limitation, so they count in full
        // even where it is zero or negative.
        EXPECT_EQ(f.StatementTotal, 1200 + 300 + 0 + c.indirectAllowed + c.depreciationAllowed);
    }
}

TEST_F(DeductionTest, RentedHomeClearsOwnershipAndComputesNoDepreciation) {
    RemoveTable();
    record::TaxRecord record = WorkedExample();
    // Any rent marks the home as rented in this example, although the ownership fields are still
    // filled in. Normalising clears those fields but keeps the depreciation carried from earlier.
    record.Rent = 1200;
    const record::TaxRecord reported = NormalisedForReports(record);
    EXPECT_EQ(reported.InServiceDate, "");
    EXPECT_EQ(reported.MortgageInterest, 0);
    EXPECT_EQ(reported.PropertyTax, 0);
    EXPECT_EQ(reported.CostBasis, 0);
    EXPECT_EQ(reported.DepreciationCarryForward, 100);
    EXPECT_EQ(reported.Rent, 1200);
    // Figured normalises for itself, so it is given the record as read and not the reported copy.
    const DeductionFigures f = Figured(record);
    EXPECT_EQ(f.MortgagePart, 0);
    EXPECT_EQ(f.PropertyTaxPart, 0);
    EXPECT_EQ(f.DirectTotal, 0);
    EXPECT_EQ(f.RentPart, 240);
    EXPECT_EQ(f.IndirectTotal, 3600);
    // Rent raises the indirect total to 3,600; 20 % of that is 720, plus the carried 150.
    EXPECT_EQ(f.IndirectPart, 870);
    EXPECT_EQ(f.DepreciationAmount, 0);
    EXPECT_EQ(f.DepreciationDescription, "");
    EXPECT_EQ(f.DepreciationPart, 0);
    EXPECT_EQ(f.DepreciationTotal, 100);
    // 4,000 - 2,000 leaves 2,000: indirect 870, then the carried depreciation.
    EXPECT_EQ(f.Limitation, 2000);
    EXPECT_EQ(f.IndirectAllowed, 870);
    EXPECT_EQ(f.DepreciationAllowed, 100);
    EXPECT_EQ(f.StatementTotal, 970);
}

TEST_F(DeductionTest, NoDepreciationTakenZeroesEveryDepreciationFigure) {
    RemoveTable();
    // At 4,000 the limitation alone would hold depreciation at 0. At 10,000 there is 5,870 left
    // after indirect expenses, so a zero there can only come from the flag.
    const float grossProfits[] = {4000, 10000};
    for (float grossProfit : grossProfits) {
        SCOPED_TRACE(grossProfit);
        record::TaxRecord record = WorkedExample();
        record.NoDepreciation = 1;
        record.GrossProfit = grossProfit;
        const record::TaxRecord reported = NormalisedForReports(record);
        // The carried 100 is dropped too, while the date and cost basis stay, the reverse of what
        // happens for a rented home.
        EXPECT_EQ(reported.DepreciationCarryForward, 0);
        EXPECT_EQ(reported.InServiceDate, "011590");
        EXPECT_EQ(reported.CostBasis, 100000);
        const DeductionFigures f = Figured(record);
        EXPECT_EQ(f.DepreciationAmount, 0);
        EXPECT_EQ(f.DepreciationDescription, "");
        EXPECT_EQ(f.DepreciationPart, 0);
        EXPECT_EQ(f.DepreciationTotal, 0);
        EXPECT_EQ(f.DepreciationAllowed, 0);
        EXPECT_EQ(f.DepreciationCarryTo1991, 0);
        EXPECT_EQ(f.StatementTotal, 1200 + 300 + f.IndirectAllowed);
    }
}

TEST_F(DeductionTest, UnlistedLifePeriodLeavesTheDescriptionEmpty) {
    RemoveTable();
    record::TaxRecord record = WorkedExample();
    record.InServiceDate = "061585";
    record.StraightLine = 1;
    // A straight-line life with no match gives an amount of 0 and not an error, and no table is
    // read. The carried 100 still makes up the total.
    record.LifePeriod = 15;
    const DeductionFigures f = Figured(record);
    EXPECT_EQ(f.DepreciationAmount, 0);
    EXPECT_EQ(f.DepreciationDescription, "");
    EXPECT_EQ(f.DepreciationTotal, 100);
}

// A NaN in one figure can spread through later sums, so the figures are checked together. The list
// is written by hand: a figure added to DeductionFigures is not covered until it is added here.
bool AnyFigureIsNaN(const DeductionFigures& f) {
    const float figures[] = {
        f.HoursUsed,
        f.MortgagePart,
        f.PropertyTaxPart,
        f.CasualtyPart,
        f.DirectTotal,
        f.DirectPart,
        f.ElectricPart,
        f.GasPart,
        f.OtherUtilitiesPart,
        f.InsurancePart,
        f.MaintenancePart,
        f.RentPart,
        f.IndirectTotal,
        f.IndirectPart,
        f.DepreciationAmount,
        f.DepreciationPart,
        f.DepreciationTotal,
        f.ExpensesBeforeLimit,
        f.Limitation,
        f.IndirectAllowed,
        f.RemainingLimit,
        f.DepreciationAllowed,
        f.IncomeAfterDeductions,
        f.ExcessCarried,
        f.DepreciationCarryTo1991,
        f.IndirectCarryTo1991,
        f.StatementMortgage,
        f.StatementPropertyTax,
        f.StatementTotal,
    };
    for (float figure : figures) {
        // NaN compares unequal even to itself, so a comparison with == could not find it.
        if (std::isnan(figure)) {
            return true;
        }
    }
    return false;
}

TEST_F(DeductionTest, HomeAreaZeroUsesNoPartOfTheHome) {
    struct Case {
        float office, hours, weeks;
    };
    // Dividing by a zero area gives infinity for an office of 300 and NaN for an office of 0. Both
    // must end as 0 %, with and without hours, and not as the clamped 32,767.
    const Case cases[] = {{300, 0, 0}, {0, 0, 0}, {300, 40, 50}, {0, 40, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "office " << c.office << ", " << c.hours << " x " << c.weeks);
        record::TaxRecord record = WorkedExample();
        record.HomeArea = 0;
        record.OfficeArea = c.office;
        record.HoursPerWeek = c.hours;
        record.WeeksPerYear = c.weeks;
        const DeductionFigures f = Figured(record);
        EXPECT_FALSE(AnyFigureIsNaN(f));
        EXPECT_EQ(f.AreaPercent, 0);
        EXPECT_EQ(f.BusinessPercent, 0);
        EXPECT_EQ(f.DirectPart, 0);
        EXPECT_EQ(f.DepreciationPart, 0);
        // Only what is a business amount already remains.
        EXPECT_EQ(f.IndirectPart, 150);
        EXPECT_EQ(f.DepreciationTotal, 100);
        EXPECT_EQ(f.Limitation, 2000);
        EXPECT_EQ(f.IndirectAllowed, 150);
        EXPECT_EQ(f.DepreciationAllowed, 100);
    }
}

TEST_F(DeductionTest, AHomeAreaNearZeroClampsThePercentage) {
    record::TaxRecord record = WorkedExample();
    // Tiny but not zero, so the ratio is a huge finite number and is clamped, unlike the zero
    // area, which gives 0 %.
    record.HomeArea = 1e-30F;
    record.OfficeArea = 5000;
    const DeductionFigures f = Figured(record);
    EXPECT_EQ(f.AreaPercent, 32767);
    EXPECT_EQ(f.BusinessPercent, 32767);
    EXPECT_FALSE(AnyFigureIsNaN(f));
}

TEST_F(DeductionTest, TableFileErrorsComeFromReadingTheTable) {
    // Normalised by hand because the test calls DeductionRateTable directly and not through
    // Figured.
    const record::TaxRecord record = NormalisedForReports(WorkedExample());
    RemoveTable();
    EXPECT_EQ(RunTimeErrorCode([&] { DeductionRateTable(record, tables_); }), errors::FileNotFound);
    // Three values instead of the full table, so the file opens but runs out while being read,
    // which has its own error code.
    larkspan::testing::WriteBytes(dir_.File("MACRS.TBL"), "3, 3, 3\n");
    depreciation::RateTables nextRun; // the table is read once a run
    EXPECT_EQ(RunTimeErrorCode([&] { DeductionRateTable(record, nextRun); }), errors::InputPastEnd);
}

TEST_F(DeductionTest, OnlyAnOwnedHomeDepreciatedByATableReadsOne) {
    RemoveTable(); // a read would fail
    struct Case {
        const char* name;
        float rent;
        std::int16_t noDepreciation;
        const char* inService;
    };
    // Each row changes one thing in an example that would otherwise need the table, so each reason
    // for not reading is tested alone.
    const Case cases[] = {
        {"rented", 1200, 0, "011590"},
        {"no depreciation taken", 0, 1, "011590"},
        {"the 40-year method", 0, 0, "061575"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        record::TaxRecord record = WorkedExample();
        record.Rent = c.rent;
        record.NoDepreciation = c.noDepreciation;
        record.InServiceDate = c.inService;
        // A null result means that no table is needed; a needed table that is missing raises an
        // error instead.
        EXPECT_EQ(DeductionRateTable(NormalisedForReports(record), tables_), nullptr);
    }
    // Confirms that none of the cases left a table in the shared store.
    EXPECT_EQ(tables_.Kept("MACRS.TBL"), nullptr);
}

TEST_F(DeductionTest, TheComputationReadsNothingOnceTheTableIsRead) {
    const record::TaxRecord record = NormalisedForReports(WorkedExample());
    const core::DepreciationTable* table = DeductionRateTable(record, tables_);
    // Stops the test here on null, since the computation below would throw for this home.
    ASSERT_NE(table, nullptr);
    // Deleting the file between the two steps shows that the computation works from the table in
    // memory alone.
    RemoveTable();
    const DeductionFigures f = ComputeDeduction(record, table);
    EXPECT_EQ(f.DepreciationAmount, 3000);
    EXPECT_EQ(f.DepreciationTotal, 700);
    // A table the home needs but was not handed is the caller's mistake.
    EXPECT_THROW(ComputeDeduction(record, nullptr), std::invalid_argument);
}

} // namespace
} // namespace larkspan::reports

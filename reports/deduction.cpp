// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "reports/deduction.h"

#include "core/single.h"
#include "depreciation/depreciation.h"

#include <cmath>
#include <limits>
#include <utility>

namespace larkspan::reports {

namespace {

using core::ToSingle;

// The business part of an amount, from the whole-number percentage.
float BusinessPart(std::int16_t percent, float amount) {
    return ToSingle(static_cast<double>(percent) * amount / 100);
}

float Sum(float total, float amount) {
    return ToSingle(static_cast<double>(total) + amount);
}

float Difference(float from, float amount) {
    return ToSingle(static_cast<double>(from) - amount);
}

// Whether the record takes depreciation at all (its carry-forward counts
// only then).
bool DepreciationTaken(const record::TaxRecord& record) {
    return record.NoDepreciation == 0;
}

// A rented home has no depreciation of its own; any other is depreciated
// unless the record says none is taken.
bool HomeDepreciated(const record::TaxRecord& record) {
    return record.Rent == 0 && DepreciationTaken(record);
}

// Each step below fills the worksheet lines it names into the figures so
// far and hands them on; the steps go in the worksheet's order, since each
// reads lines that come before its own.

// Lines 3 to 7: the business percentage of the home.
DeductionFigures BusinessPercentages(const record::TaxRecord& record) {
    DeductionFigures f;
    f.TimeBasis = record.HoursPerWeek != 0 && record.WeeksPerYear != 0;
    // A home area of 0 can only come from a damaged or foreign file: no part
    // of a home of no size is used for business, so its percentages are 0
    // and no business part of any expense is deducted.
    const bool homeHasArea = record.HomeArea != 0;
    f.AreaPercent =
        homeHasArea ? WholePercent(static_cast<double>(record.OfficeArea) / record.HomeArea) : 0;
    if (f.TimeBasis) {
        f.HoursUsed = ToSingle(static_cast<double>(record.HoursPerWeek) * record.WeeksPerYear);
        f.TimePercent = WholePercent(static_cast<double>(f.HoursUsed) / f.HoursAvailable);
        f.BusinessPercent =
            homeHasArea ? WholePercent(static_cast<double>(record.OfficeArea) /
                                       (static_cast<double>(record.HomeArea) * f.HoursAvailable) *
                                       f.HoursUsed)
                        : 0;
    } else {
        f.BusinessPercent = f.AreaPercent;
    }
    return f;
}

// Lines 8a to 8d: the direct expenses.
DeductionFigures WithDirectExpenses(const record::TaxRecord& record, DeductionFigures f) {
    const std::int16_t percent = f.BusinessPercent;
    f.MortgagePart = BusinessPart(percent, record.MortgageInterest);
    f.PropertyTaxPart = BusinessPart(percent, record.PropertyTax);
    f.CasualtyPart = BusinessPart(percent, record.CasualtyLosses);
    f.DirectTotal = Sum(Sum(record.MortgageInterest, record.PropertyTax), record.CasualtyLosses);
    f.DirectPart = Sum(Sum(f.MortgagePart, f.PropertyTaxPart), f.CasualtyPart);
    return f;
}

// Lines 10a to 10h: the indirect expenses, with the 1989 carry-forward.
DeductionFigures WithIndirectExpenses(const record::TaxRecord& record, DeductionFigures f) {
    const std::int16_t percent = f.BusinessPercent;
    f.ElectricPart = BusinessPart(percent, record.ElectricUtilities);
    f.GasPart = BusinessPart(percent, record.GasUtilities);
    f.OtherUtilitiesPart = BusinessPart(percent, record.OtherUtilities);
    f.InsurancePart = BusinessPart(percent, record.Insurance);
    f.MaintenancePart = BusinessPart(percent, record.Maintenance);
    f.RentPart = BusinessPart(percent, record.Rent);
    f.IndirectTotal = record.ElectricUtilities;
    for (float amount : {record.GasUtilities, record.OtherUtilities, record.Insurance,
                         record.Maintenance, record.Rent}) {
        f.IndirectTotal = Sum(f.IndirectTotal, amount);
    }
    f.IndirectPart = f.ElectricPart;
    for (float part : {f.GasPart, f.OtherUtilitiesPart, f.InsurancePart, f.MaintenancePart,
                       f.RentPart, record.IndirectCarryForward}) {
        f.IndirectPart = Sum(f.IndirectPart, part);
    }
    return f;
}

// Line 11: the depreciation, with the 1989 carry-forward.
DeductionFigures WithDepreciation(const record::TaxRecord& record,
                                  const core::DepreciationTable* rateTable, DeductionFigures f) {
    if (HomeDepreciated(record)) {
        depreciation::Depreciation home = depreciation::ComputeDepreciation(record, rateTable);
        f.DepreciationAmount = home.Amount;
        f.DepreciationDescription = std::move(home.Description);
    }
    if (DepreciationTaken(record)) {
        f.DepreciationPart = BusinessPart(f.BusinessPercent, f.DepreciationAmount);
        f.DepreciationTotal = Sum(f.DepreciationPart, record.DepreciationCarryForward);
    }
    return f;
}

// Lines 13 to 16: the limit of the deduction and what the indirect
// expenses take of it, and their carry-forward to 1991.
DeductionFigures WithIndirectAllowed(const record::TaxRecord& record, DeductionFigures f) {
    f.ExpensesBeforeLimit = Sum(f.DirectPart, record.BusinessExpenses);
    f.Limitation = Difference(record.GrossProfit, f.ExpensesBeforeLimit);

    if (f.Limitation > 0 && f.IndirectPart > f.Limitation) {
        f.IndirectAllowed = f.Limitation;
        f.IndirectCarryTo1991 = Difference(f.IndirectPart, f.Limitation);
    } else if (f.Limitation > 0) {
        f.IndirectAllowed = f.IndirectPart;
        f.IndirectCarryTo1991 = 0;
    } else {
        f.IndirectAllowed = 0;
        f.IndirectCarryTo1991 = f.IndirectPart;
    }

    const float leftAfterIndirect = Difference(f.Limitation, f.IndirectAllowed);
    f.RemainingLimit = leftAfterIndirect > 0 ? leftAfterIndirect : 0;
    return f;
}

// Lines 17 to 19: depreciation gets only what the indirect expenses leave
// of the limit; the rest is carried to 1991.
DeductionFigures WithDepreciationAllowed(const record::TaxRecord& record, DeductionFigures f) {
    if (f.RemainingLimit > 0 && f.DepreciationTotal > f.RemainingLimit) {
        f.DepreciationAllowed = f.RemainingLimit;
        // One formula: evaluated whole, rounded once when stored.
        f.DepreciationCarryTo1991 = ToSingle(
            (static_cast<double>(record.DepreciationCarryForward) - f.DepreciationAllowed) +
            f.DepreciationPart);
    } else if (f.RemainingLimit > 0) {
        f.DepreciationAllowed = f.DepreciationTotal;
        f.DepreciationCarryTo1991 = 0;
    } else {
        f.DepreciationAllowed = 0;
        f.DepreciationCarryTo1991 = Sum(f.DepreciationPart, record.DepreciationCarryForward);
    }

    f.IncomeAfterDeductions = ToSingle(
        static_cast<double>(record.GrossProfit) -
        (static_cast<double>(f.ExpensesBeforeLimit) + f.IndirectAllowed + f.DepreciationAllowed));

    if (Difference(f.RemainingLimit, f.DepreciationAllowed) > 0) {
        f.ExcessCarried = 0;
    } else {
        f.ExcessCarried = std::fabs(Sum(f.DepreciationCarryTo1991, f.IndirectCarryTo1991));
    }
    return f;
}

// Statement #1.
DeductionFigures WithStatement(const record::TaxRecord& record, DeductionFigures f) {
    // A Form 2106 filer deducts mortgage interest and property tax in full
    // elsewhere.
    if (record.Form2106Filer == 0) {
        f.StatementMortgage = f.MortgagePart;
        f.StatementPropertyTax = f.PropertyTaxPart;
    }
    f.StatementTotal = Sum(Sum(Sum(f.StatementMortgage, f.StatementPropertyTax), f.CasualtyPart),
                           f.IndirectAllowed);
    if (DepreciationTaken(record)) {
        f.StatementTotal = Sum(f.StatementTotal, f.DepreciationAllowed);
    }
    return f;
}

} // namespace

std::int16_t WholePercent(double ratio) {
    // Halves round up: 0.125 gives 12.5, plus 0.5 is 13, so 13 percent.
    const double scaled = std::floor(static_cast<double>(ToSingle(ratio)) * 100 + 0.5);
    // NaN would pass both range checks below, since its comparisons are false, and converting it
    // to an integer is undefined.
    if (std::isnan(scaled)) {
        return 0;
    }
    constexpr double lowest = std::numeric_limits<std::int16_t>::min();
    constexpr double highest = std::numeric_limits<std::int16_t>::max();
    if (scaled < lowest) {
        return std::numeric_limits<std::int16_t>::min();
    }
    if (scaled > highest) {
        return std::numeric_limits<std::int16_t>::max();
    }
    return static_cast<std::int16_t>(scaled);
}

record::TaxRecord NormalisedForReports(record::TaxRecord record) {
    if (record.Rent != 0) {
        // A rented home has no mortgage, property tax or basis of its own,
        // whatever an old record still holds.
        record.InServiceDate.clear();
        record.MortgageInterest = 0;
        record.PropertyTax = 0;
        record.CostBasis = 0;
    }
    if (!DepreciationTaken(record)) {
        record.DepreciationCarryForward = 0;
    }
    return record;
}

const core::DepreciationTable* DeductionRateTable(const record::TaxRecord& record,
                                                  depreciation::RateTables& tables) {
    return HomeDepreciated(record) ? depreciation::ReadRateTableOf(tables, record) : nullptr;
}

DeductionFigures ComputeDeduction(const record::TaxRecord& record,
                                  const core::DepreciationTable* rateTable) {
    DeductionFigures f = BusinessPercentages(record);
    f = WithDirectExpenses(record, std::move(f));
    f = WithIndirectExpenses(record, std::move(f));
    f = WithDepreciation(record, rateTable, std::move(f));
    f = WithIndirectAllowed(record, std::move(f));
    f = WithDepreciationAllowed(record, std::move(f));
    return WithStatement(record, std::move(f));
}

} // namespace larkspan::reports

// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "reports/deduction.h"

#include "core/single.h"
#include "depreciation/depreciation.h"

#include <cmath>
#include <limits>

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

} // namespace

std::int16_t WholePercent(double ratio) {
    const double scaled = std::floor(static_cast<double>(ToSingle(ratio)) * 100 + 0.5);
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

DeductionFigures ComputeDeduction(record::TaxRecord& record, depreciation::RateTables& tables) {
    DeductionFigures f;
    const bool depreciationTaken = record.NoDepreciation == 0;

    if (record.Rent != 0) {
        // A rented home has no mortgage, property tax or basis of its own,
        // whatever an old record still holds.
        record.InServiceDate.clear();
        record.MortgageInterest = 0;
        record.PropertyTax = 0;
        record.CostBasis = 0;
    } else if (depreciationTaken) {
        depreciation::ComputeDepreciation(tables, record, f.DepreciationAmount,
                                          f.DepreciationDescription);
    }
    if (!depreciationTaken) {
        record.DepreciationCarryForward = 0;
    }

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
    const std::int16_t percent = f.BusinessPercent;

    f.MortgagePart = BusinessPart(percent, record.MortgageInterest);
    f.PropertyTaxPart = BusinessPart(percent, record.PropertyTax);
    f.CasualtyPart = BusinessPart(percent, record.CasualtyLosses);
    f.DirectTotal = Sum(Sum(record.MortgageInterest, record.PropertyTax), record.CasualtyLosses);
    f.DirectPart = Sum(Sum(f.MortgagePart, f.PropertyTaxPart), f.CasualtyPart);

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

    if (depreciationTaken) {
        f.DepreciationPart = BusinessPart(percent, f.DepreciationAmount);
        f.DepreciationTotal = Sum(f.DepreciationPart, record.DepreciationCarryForward);
    }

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

    // Depreciation gets only what the indirect expenses leave of the limit.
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

    // A Form 2106 filer deducts mortgage interest and property tax in full
    // elsewhere.
    if (record.Form2106Filer == 0) {
        f.StatementMortgage = f.MortgagePart;
        f.StatementPropertyTax = f.PropertyTaxPart;
    }
    f.StatementTotal = Sum(Sum(Sum(f.StatementMortgage, f.StatementPropertyTax), f.CasualtyPart),
                           f.IndirectAllowed);
    if (depreciationTaken) {
        f.StatementTotal = Sum(f.StatementTotal, f.DepreciationAllowed);
    }
    return f;
}

} // namespace larkspan::reports

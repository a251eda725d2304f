// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

#include <cstdint>
#include <string>

namespace larkspan::record {

// One taxpayer's inputs. Amounts and areas are IEEE singles; the five choice
// fields are 16-bit integers; texts hold exactly their field width once read
// from a data file (blank-padded).
struct TaxRecord {
    float OfficeArea = 0;
    float HomeArea = 0;
    std::string InServiceDate = std::string(6, ' ');
    float MortgageInterest = 0;
    float PropertyTax = 0;
    float Insurance = 0;
    float GasUtilities = 0;
    float ElectricUtilities = 0;
    float OtherUtilities = 0;
    float Maintenance = 0;
    float BusinessExpenses = 0;
    float GrossProfit = 0;
    float CostBasis = 0;
    float WeeksPerYear = 0;
    float HoursPerWeek = 0;
    float Rent = 0;
    float CasualtyLosses = 0;
    float IndirectCarryForward = 0;
    float DepreciationCarryForward = 0;
    std::string LastName = std::string(20, ' ');
    std::string MiddleInitial = std::string(1, ' ');
    std::string FirstName = std::string(15, ' ');
    std::string Ssn = std::string(9, ' ');
    std::int16_t StraightLine = 0;
    std::int16_t DaycareProvider = 0;
    std::int16_t Form2106Filer = 0;
    std::int16_t LifePeriod = 0;
    std::int16_t NoDepreciation = 0;

    friend bool operator==(const TaxRecord&, const TaxRecord&) = default;
};

} // namespace larkspan::record

// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

// The taxpayers whose printouts are kept as golden files: the two worked
// examples of the deduction and the cases that change the layout.

#include "platform/console/console.h"
#include "record/tax_record.h"

#include <memory>
#include <string>
#include <vector>

namespace larkspan::reports::cases {

// A printer that keeps every byte it is sent.
class PaperPrinter final : public platform::PrinterChannel {
public:
    void Write(std::string_view bytes) override { paper.append(bytes); }
    std::string paper;
};

// How often a text stands on the paper.
inline int Occurrences(const std::string& paper, const std::string& text) {
    int n = 0;
    for (std::size_t at = 0; (at = paper.find(text, at)) != std::string::npos; ++at) {
        ++n;
    }
    return n;
}

// A port whose every opening prints onto the same paper.
inline std::unique_ptr<platform::PrinterChannel> OpenOnto(PaperPrinter& printer) {
    struct Opened final : platform::PrinterChannel {
        explicit Opened(PaperPrinter& onto) : to(onto) {}
        void Write(std::string_view bytes) override { to.Write(bytes); }
        PaperPrinter& to;
    };
    return std::make_unique<Opened>(printer);
}

// A stored text at its field's width, as the data file gives it back.
inline std::string Field(const std::string& text, std::size_t width) {
    std::string out = text.substr(0, width);
    out.resize(width, ' ');
    return out;
}

inline void Name(record::TaxRecord& r, const std::string& first, const std::string& middle,
                 const std::string& last, const std::string& ssn) {
    r.FirstName = Field(first, 15);
    r.MiddleInitial = Field(middle, 1);
    r.LastName = Field(last, 20);
    r.Ssn = Field(ssn, 9);
}

// The area-basis worked example: a home placed in service in June 1975 with
// a basis of 120,000 depreciates by 40-year straight line, 3,000 in 1990.
inline record::TaxRecord WorkedExample() {
    record::TaxRecord r;
    Name(r, "JOHN", "Q", "TAXPAYER", "123456789");
    r.OfficeArea = 300;
    r.HomeArea = 1500;
    r.MortgageInterest = 6000;
    r.PropertyTax = 1500;
    r.ElectricUtilities = 900;
    r.GasUtilities = 600;
    r.OtherUtilities = 300;
    r.Insurance = 400;
    r.Maintenance = 200;
    r.IndirectCarryForward = 150;
    r.DepreciationCarryForward = 100;
    r.BusinessExpenses = 2000;
    r.GrossProfit = 4000;
    r.InServiceDate = "061575";
    r.CostBasis = 120000;
    return r;
}

// The time-basis worked example: the same home used 40 hours a week for 50
// weeks by a daycare provider.
inline record::TaxRecord TimeBasisExample() {
    record::TaxRecord r = WorkedExample();
    Name(r, "MARY", "A", "PROVIDER", "987654321");
    r.DaycareProvider = 1;
    r.HoursPerWeek = 40;
    r.WeeksPerYear = 50;
    return r;
}

// A rented home, daycare on the time basis, depreciation taken: the record
// still holds a mortgage, tax, date and basis that the reports must clear.
inline record::TaxRecord RentedDaycare() {
    record::TaxRecord r;
    Name(r, "ANNA-MARIA", "", "RENTER-VAN DER BERG", "555012345");
    r.OfficeArea = 250;
    r.HomeArea = 1000;
    r.DaycareProvider = 1;
    r.HoursPerWeek = 50;
    r.WeeksPerYear = 52;
    r.MortgageInterest = 4000;
    r.PropertyTax = 900;
    r.CostBasis = 80000;
    r.InServiceDate = "031588";
    r.Rent = 9600;
    r.Insurance = 240.5F;
    r.ElectricUtilities = 1234.56F;
    r.GasUtilities = 480;
    r.OtherUtilities = 120.1F;
    r.Maintenance = 75;
    r.CasualtyLosses = 333.33F;
    r.IndirectCarryForward = 0;
    r.DepreciationCarryForward = 210;
    r.BusinessExpenses = 1500;
    r.GrossProfit = 12500;
    return r;
}

// An outside salesperson on Form 2106 with a MACRS home: the limitation
// covers the indirect expenses but not all the depreciation, so only a
// depreciation carry-forward is left.
inline record::TaxRecord Form2106Filer() {
    record::TaxRecord r;
    Name(r, "SAMUEL", "T", "SALESMAN", "321549876");
    r.Form2106Filer = 1;
    r.OfficeArea = 180;
    r.HomeArea = 2000;
    r.InServiceDate = "011589";
    r.CostBasis = 150000;
    r.MortgageInterest = 9000;
    r.PropertyTax = 2200;
    r.ElectricUtilities = 1100;
    r.GasUtilities = 700;
    r.Insurance = 500;
    r.Maintenance = 300;
    r.IndirectCarryForward = 40;
    r.DepreciationCarryForward = 350;
    r.BusinessExpenses = 800;
    r.GrossProfit = 2300;
    return r;
}

// No depreciation taken, the whole home used for business and a gross
// profit below the direct expenses: no further deduction from line 14 on,
// and only an indirect carry-forward (the depreciation one is dropped).
inline record::TaxRecord NoDepreciation() {
    record::TaxRecord r;
    Name(r, "ROBERTA", "L", "NODEPRECIATION", "111223333");
    r.NoDepreciation = 1;
    r.OfficeArea = 850;
    r.HomeArea = 850;
    r.InServiceDate = "070182";
    r.CostBasis = 64000;
    r.MortgageInterest = 5200;
    r.PropertyTax = 1300;
    r.ElectricUtilities = 640;
    r.GasUtilities = 410;
    r.OtherUtilities = 95;
    r.Insurance = 380;
    r.Maintenance = 1250;
    r.IndirectCarryForward = 275;
    r.DepreciationCarryForward = 500;
    r.BusinessExpenses = 3100;
    r.GrossProfit = 6000;
    return r;
}

// Straight-line ACRS over 19 years for a home placed in service in July
// 1985, with room for all of the deduction: no carry-forwards.
inline record::TaxRecord AcrsStraightLine() {
    record::TaxRecord r;
    Name(r, "PETER", "J", "STRAIGHTLINE", "444556666");
    r.StraightLine = 1;
    r.LifePeriod = 19;
    r.OfficeArea = 125;
    r.HomeArea = 1000;
    r.InServiceDate = "070185";
    r.CostBasis = 95000;
    r.MortgageInterest = 7100;
    r.PropertyTax = 1650;
    r.ElectricUtilities = 720;
    r.GasUtilities = 515;
    r.OtherUtilities = 210;
    r.Insurance = 365;
    r.Maintenance = 180;
    r.BusinessExpenses = 4200;
    r.GrossProfit = 123456.78F;
    return r;
}

// A home placed in service in June 1950, in the last year of its 40 years;
// a daycare provider whose weeks were left at 0, so the area basis applies.
inline record::TaxRecord Pre1981Home() {
    record::TaxRecord r;
    Name(r, "EDITH", "M", "OLDHOUSE", "777889999");
    r.DaycareProvider = 1;
    r.HoursPerWeek = 10;
    r.WeeksPerYear = 0;
    r.OfficeArea = 300;
    r.HomeArea = 2400;
    r.InServiceDate = "061550";
    r.CostBasis = 24000;
    r.MortgageInterest = 0;
    r.PropertyTax = 800;
    r.ElectricUtilities = 600;
    r.GasUtilities = 900;
    r.Insurance = 300;
    r.Maintenance = 400;
    r.DepreciationCarryForward = 0;
    r.BusinessExpenses = 100;
    r.GrossProfit = 1000;
    return r;
}

struct Case {
    const char* name; // the fixture folder
    record::TaxRecord (*record)();
};

inline std::vector<Case> AllCases() {
    return {
        {"worked_example", WorkedExample},   {"time_basis", TimeBasisExample},
        {"rented_daycare", RentedDaycare},   {"form_2106", Form2106Filer},
        {"no_depreciation", NoDepreciation}, {"acrs_straight_line", AcrsStraightLine},
        {"pre_1981_home", Pre1981Home},
    };
}

} // namespace larkspan::reports::cases

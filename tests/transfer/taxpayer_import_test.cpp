// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
// Importing a taxpayer: every refusal as its one line (each limit of the
// form, the must-enter rule, the widths of the fields, the rent conflicts,
// the hours of care, the life period without straight line, unknown keys,
// wrong types, characters the form cannot type, files that are no
// taxpayer's), and what the form can leave, which is taken.

#include "record/tax_file.h"
#include "transfer/taxpayer_import.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace larkspan::transfer {
namespace {

using record::TaxRecord;

// The members of a taxpayer file after its "format".
std::string File(const std::string& members) {
    return R"({"format": "larkspan-1990-taxpayer/1")" + (members.empty() ? "" : ", " + members) +
           "}";
}

struct Refused {
    const char* members; // of a taxpayer file, after its "format"
    const char* line;
};

TEST(ImportTaxpayer, EachRefusalIsOneLineNamingTheKeyTheValueAndTheRule) {
    const std::vector<Refused> cases = {
        // The footages: limits, the must-enter rule, the five cells of the field.
        {R"("homeArea": 10001)",
         R"("homeArea": 10001: above 10000, the most square feet of a home)"},
        {R"("homeArea": 10000.001)",
         R"("homeArea": 10000.001: above 10000, the most square feet of a home)"},
        {R"("homeArea": 0)",
         R"("homeArea": 0: below 1: a footage must be entered, in square feet)"},
        {R"("homeArea": 0.5)",
         R"("homeArea": 0.5: below 1: a footage must be entered, in square feet)"},
        {R"("homeArea": 1234.5)",
         R"("homeArea": 1234.5: takes more than the 5 characters its field holds)"},
        {R"("officeArea": 5001, "homeArea": 6000)",
         R"("officeArea": 5001: above 5000, the most square feet of an office)"},
        {R"("officeArea": 0)",
         R"("officeArea": 0: below 1: a footage must be entered, in square feet)"},
        {R"("officeArea": 1300, "homeArea": 1200)",
         R"("officeArea": 1300: above "homeArea" (1200): an office is no larger than its home)"},
        {R"("homeArea": 5)",
         R"("officeArea": 10: above "homeArea" (5): an office is no larger than its home (left out: a new record's))"},
        // Past the double's range, as the form takes it: too large.
        {R"("homeArea": 1e400, "firstName": "X")",
         R"("homeArea": 1e400: above 10000, the most square feet of a home)"},
        {R"("rent": -1e400)", R"("rent": -1e400: below 0: an amount is never negative)"},
        {R"("rent": 1e39)", R"("rent": 1e39: above 500000, the most it may be)"},
        // Every amount's limits, and the nine cells of its field.
        {R"("costBasis": 999999.5)", R"("costBasis": 999999.5: above 999999, the most it may be)"},
        {R"("mortgageInterest": 300000.5)",
         R"("mortgageInterest": 300000.5: above 300000, the most it may be)"},
        {R"("propertyTax": 100000)", R"("propertyTax": 100000: above 99999, the most it may be)"},
        {R"("rent": 500001)", R"("rent": 500001: above 500000, the most it may be)"},
        {R"("insurance": 500001)", R"("insurance": 500001: above 500000, the most it may be)"},
        {R"("gasUtilities": 500001)",
         R"("gasUtilities": 500001: above 500000, the most it may be)"},
        {R"("electricUtilities": 500001)",
         R"("electricUtilities": 500001: above 500000, the most it may be)"},
        {R"("otherUtilities": 500001)",
         R"("otherUtilities": 500001: above 500000, the most it may be)"},
        {R"("maintenance": 500001)", R"("maintenance": 500001: above 500000, the most it may be)"},
        {R"("businessExpenses": 1000000)",
         R"("businessExpenses": 1000000: above 999999, the most it may be)"},
        {R"("grossProfit": 1000000)",
         R"("grossProfit": 1000000: above 999999, the most it may be)"},
        {R"("casualtyLosses": 500001)",
         R"("casualtyLosses": 500001: above 500000, the most it may be)"},
        {R"("indirectCarryForward": 1000000)",
         R"("indirectCarryForward": 1000000: above 999999, the most it may be)"},
        {R"("depreciationCarryForward": 1000000)",
         R"("depreciationCarryForward": 1000000: above 999999, the most it may be)"},
        {R"("mortgageInterest": -1)",
         R"("mortgageInterest": -1: below 0: an amount is never negative)"},
        {R"("grossProfit": -0.01)",
         R"("grossProfit": -0.01: below 0: an amount is never negative)"},
        {R"("insurance": 0.001234567)",
         R"("insurance": 0.001234567: takes more than the 9 characters its field holds)"},
        // The hours of a week and the weeks of a year, in three cells.
        {R"("daycareProvider": true, "hoursPerWeek": 168.5)",
         R"("hoursPerWeek": 168.5: above 168, the hours of a week)"},
        {R"("daycareProvider": true, "hoursPerWeek": -1)",
         R"("hoursPerWeek": -1: below 0: care is never negative)"},
        {R"("daycareProvider": true, "hoursPerWeek": 1e30)",
         R"("hoursPerWeek": 1e30: above 168, the hours of a week)"},
        {R"("daycareProvider": true, "hoursPerWeek": 40.5)",
         R"("hoursPerWeek": 40.5: takes more than the 3 characters its field holds)"},
        {R"("daycareProvider": true, "weeksPerYear": 53)",
         R"("weeksPerYear": 53: above 52, the weeks of a year)"},
        // The rent conflicts: the later of the rent and an owner's figure
        // is refused, as the form refuses the later entry.
        {R"("rent": 9600, "noDepreciation": true, "inServiceDate": "010190")",
         R"("inServiceDate": "010190": no purchase date for a rented home ("rent": 9600))"},
        {R"("rent": 9600, "noDepreciation": true, "straightLine": true)",
         R"("straightLine": true: no method of depreciation for a rented home ("rent": 9600))"},
        {R"("rent": 9600, "noDepreciation": true, "costBasis": 80000)",
         R"("costBasis": 80000: no cost/basis for a rented home ("rent": 9600))"},
        {R"("rent": 9600, "noDepreciation": true, "mortgageInterest": 4000)",
         R"("mortgageInterest": 4000: no mortgage interest for a rented home ("rent": 9600))"},
        {R"("rent": 9600, "noDepreciation": true, "propertyTax": 900)",
         R"("propertyTax": 900: no property tax for a rented home ("rent": 9600))"},
        {R"("propertyTax": 900, "rent": 9600, "noDepreciation": true)",
         R"("rent": 9600: no rent for a home that is owned ("propertyTax": 900))"},
        {R"("inServiceDate": "061575", "rent": 9600.5, "noDepreciation": true)",
         R"("rent": 9600.5: no rent for a home that is owned ("inServiceDate": "061575"))"},
        // Hours of care, and the life periods.
        {R"("hoursPerWeek": 40)",
         R"("hoursPerWeek": 40: hours of care count only for a daycare provider ("daycareProvider" is false))"},
        {R"("daycareProvider": false, "weeksPerYear": 50)",
         R"("weeksPerYear": 50: hours of care count only for a daycare provider ("daycareProvider" is false))"},
        {R"("lifePeriod": 20)",
         R"("lifePeriod": 20: not a life period: 0 (none asked), 15, 18, 19, 35 or 45 years)"},
        {R"("lifePeriod": 18.9)",
         R"("lifePeriod": 18.9: not a life period: 0 (none asked), 15, 18, 19, 35 or 45 years)"},
        {R"("lifePeriod": -0.0, "straightLine": true)",
         R"("lifePeriod": -0.0: not a life period: 0 (none asked), 15, 18, 19, 35 or 45 years)"},
        {R"("inServiceDate": "070185", "lifePeriod": 19)",
         R"("lifePeriod": 19: a life period is asked only with straight line ("straightLine" is false))"},
        // Texts: the characters the field editor takes, by their place.
        {R"("firstName": "ABCDEFGHIJKLMNOP")",
         R"("firstName": "ABCDEFGHIJKLMNOP": longer than 15 characters)"},
        {R"("ssn": "123-45-6789")", R"("ssn": "123-45-6789": longer than 9 characters)"},
        {R"("lastName": "♀←[2J←E")",
         R"("lastName": "\u2640\u2190[2J\u2190E": character 1, "\u2640", is not one the form can type (codes 32 to 125))"},
        {R"("lastName": "Jones~")",
         R"("lastName": "Jones~": character 6, "~", is not one the form can type (codes 32 to 125))"},
        {R"("firstName": "Zoë")",
         R"("firstName": "Zo\u00eb": character 3, "\u00eb", is not one the form can type (codes 32 to 125))"},
        {R"("ssn": "12345678∞")",
         R"("ssn": "12345678\u221e": character 9, "\u221e", is not one the form can type (codes 32 to 125))"},
        {R"("middleInitial": "\u0000")",
         R"("middleInitial": "\u0000": character 1, "\u0000", is not one the form can type (codes 32 to 125))"},
        {R"("inServiceDate": "tab\there")",
         R"("inServiceDate": "tab\there": character 4, "\t", is not one the form can type (codes 32 to 125))"},
        {R"("lastName": "Łukasz")",
         R"("lastName": "\u0141ukasz": character 1, "\u0141", is not one the form can type (codes 32 to 125))"},
        // Keys and types.
        {R"("frstName": "JOHN")",
         R"("frstName": "JOHN": no such key: the keys are those --export writes)"},
        {R"("OfficeArea": 300)",
         R"("OfficeArea": 300: no such key: the keys are those --export writes)"},
        {R"("homeArea": "1500")", R"("homeArea": "1500": not a number)"},
        {R"("rent": null)", R"("rent": null: not a number)"},
        {R"("hoursPerWeek": [40])", R"("hoursPerWeek": [...]: not a number)"},
        {R"("lifePeriod": "19")", R"("lifePeriod": "19": not a number)"},
        {R"("ssn": 123456789)", R"("ssn": 123456789: not a text)"},
        {R"("straightLine": 1)", R"("straightLine": 1: not true or false)"},
        {R"("straightLine": 2)", R"("straightLine": 2: not true or false)"},
        {R"("daycareProvider": "Y")", R"("daycareProvider": "Y": not true or false)"},
        {R"("form": "2")", R"("form": "2": not "C" (Schedule C) or "2106" (Form 2106))"},
        {R"("form": -1)", R"("form": -1: not "C" (Schedule C) or "2106" (Form 2106))"},
        {R"("homeArea": 1500, "homeArea": 1600)", R"("homeArea": given twice)"},
    };
    for (const Refused& c : cases) {
        const ImportedTaxpayer imported = ImportTaxpayer(File(c.members));
        EXPECT_FALSE(imported.record.has_value()) << c.members;
        EXPECT_EQ(imported.refusal, c.line) << c.members;
    }
}

// Texts that are no taxpayer file of this program. Where the reader finds
// no JSON, the line is the program's "not JSON: " and the reader's own
// words of where and why, which are not the program's to test.
TEST(ImportTaxpayer, WhatIsNoTaxpayerFileIsRefusedInOneLine) {
    const std::vector<Refused> cases = {
        {"{}",
         R"("format" is left out: not a taxpayer file of this program ("larkspan-1990-taxpayer/1"))"},
        {R"({"homeArea": 1500})",
         R"("format" is left out: not a taxpayer file of this program ("larkspan-1990-taxpayer/1"))"},
        {R"({"format": "larkspan-1990-taxpayer/2"})",
         R"("format": "larkspan-1990-taxpayer/2": not a taxpayer file of this program ("larkspan-1990-taxpayer/1"))"},
        {R"([{"homeArea": 1500}])", "not one JSON object"},
        {R"("homeArea")", "not one JSON object"},
        {R"({"homeArea": 1500,})", "not JSON: "},
        {"", "not JSON: "},
    };
    for (const Refused& c : cases) {
        const ImportedTaxpayer imported = ImportTaxpayer(c.members);
        EXPECT_FALSE(imported.record.has_value()) << c.members;
        const std::string line = c.line;
        if (line.ends_with(": ")) {
            EXPECT_TRUE(imported.refusal.starts_with(line)) << imported.refusal;
            EXPECT_GT(imported.refusal.size(), line.size()) << "it says where";
            EXPECT_EQ(imported.refusal.find('\n'), std::string::npos) << imported.refusal;
        } else {
            EXPECT_EQ(imported.refusal, line) << c.members;
        }
    }
}

// What the form can leave, however stale it looks, is taken: a life period
// of another class (the date changed after the question, or Esc over it),
// none at all with straight line, a rent beside a depreciation answer of
// "Y" (asked before the rent), an office equal to its home. Names and the
// initial take the form's capitals.
TEST(ImportTaxpayer, WhatTheFormCanLeaveIsTaken) {
    struct Taken {
        const char* members;
        void (*change)(TaxRecord&);
    };
    const Taken cases[] = {
        {R"("inServiceDate": "010183", "straightLine": true, "lifePeriod": 19)",
         [](TaxRecord& r) {
             r.InServiceDate = "010183";
             r.StraightLine = 1;
             r.LifePeriod = 19;
         }},
        {R"("inServiceDate": "031684", "straightLine": true, "lifePeriod": 0)",
         [](TaxRecord& r) {
             r.InServiceDate = "031684";
             r.StraightLine = 1;
         }},
        {R"("noDepreciation": false, "rent": 9600)", [](TaxRecord& r) { r.Rent = 9600; }},
        {R"("rent": 9600, "noDepreciation": false)", [](TaxRecord& r) { r.Rent = 9600; }},
        {R"("homeArea": 99.99, "officeArea": 99.99)",
         [](TaxRecord& r) { r.HomeArea = r.OfficeArea = 99.99F; }},
        {R"("firstName": "mary ann", "middleInitial": "k", "lastName": " jones")",
         [](TaxRecord& r) {
             r.FirstName = "Mary ann       ";
             r.MiddleInitial = "K";
             r.LastName = " jones              ";
         }},
        {R"("daycareProvider": true, "hoursPerWeek": 168, "weeksPerYear": 52)",
         [](TaxRecord& r) {
             r.DaycareProvider = 1;
             r.HoursPerWeek = 168;
             r.WeeksPerYear = 52;
         }},
        {R"("daycareProvider": true, "hoursPerWeek": 0.25, "weeksPerYear": 1e1)",
         [](TaxRecord& r) {
             r.DaycareProvider = 1;
             r.HoursPerWeek = 0.25F;
             r.WeeksPerYear = 10;
         }},
        {R"("mortgageInterest": 300000.01, "homeArea": 1E4, "costBasis": -0.0)",
         [](TaxRecord& r) {
             r.MortgageInterest = 300000.0F; // the single nearest 300000.01
             r.HomeArea = 10000;
             r.CostBasis = -0.0F;
         }},
    };
    for (const Taken& c : cases) {
        const ImportedTaxpayer imported = ImportTaxpayer(File(c.members));
        ASSERT_TRUE(imported.record) << c.members << ": " << imported.refusal;
        TaxRecord expected;
        record::FreshTaxRecord(expected);
        c.change(expected);
        EXPECT_EQ(record::PackTaxRecord(*imported.record), record::PackTaxRecord(expected))
            << c.members;
    }
}

// What the form would refuse only in the order it was typed is taken in
// any order of the keys: the office against the home's final footage.
TEST(ImportTaxpayer, KeysLeftOutTakeANewRecordsValuesAndTheWorksheetIsNotRead) {
    const ImportedTaxpayer imported = ImportTaxpayer(R"({
        "worksheet": {"businessPercent": "anything", "deduction": [1e300]},
        "officeArea": 3000, "homeArea": 4000, "firstName": "Zoe", "rent": 9600.25,
        "noDepreciation": true, "inServiceDate": "000000", "form": "2106",
        "daycareProvider": true, "hoursPerWeek": 5.5,
        "format": "larkspan-1990-taxpayer/1"})");
    ASSERT_TRUE(imported.record) << imported.refusal;
    TaxRecord expected;
    record::FreshTaxRecord(expected);
    expected = record::UnpackTaxRecord(record::PackTaxRecord(expected));
    expected.OfficeArea = 3000;
    expected.HomeArea = 4000;
    expected.FirstName = "Zoe            ";
    expected.Rent = 9600.25F;
    expected.NoDepreciation = 1;
    expected.Form2106Filer = -1;
    expected.DaycareProvider = 1;
    expected.HoursPerWeek = 5.5F;
    EXPECT_EQ(*imported.record, expected);

    const ImportedTaxpayer empty = ImportTaxpayer(File(""));
    ASSERT_TRUE(empty.record) << empty.refusal;
    TaxRecord fresh;
    record::FreshTaxRecord(fresh);
    EXPECT_EQ(record::PackTaxRecord(*empty.record), record::PackTaxRecord(fresh));
}

} // namespace
} // namespace larkspan::transfer

// Importing a taxpayer: every refusal as its one line (each limit of the
// form, the must-enter rule, the seven rent conflicts, the hours of care,
// the property-life classes, unknown keys, wrong types, texts the data file
// cannot keep, files that are no taxpayer's), and what an accepted file
// gives.

#include "record/tax_file.h"
#include "transfer/taxpayer_import.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace larkspan::transfer {
namespace {

using record::TaxRecord;

// A JSON text to import and the whole refusal expected for it, compared character for character.
struct Refused {
    const char* json;
    const char* line;
};

// The refusal is one line even where a file breaks several rules. With {"homeArea": 0} the new
// record's office of 10 is also larger than the home, yet the line names the home's own limit.
// With {"homeArea": 5} that limit is met, so the office is held against the home and the line
// blames "officeArea", a key the file did not give; the words "(left out: a new record's)" tell
// where the 10 came from. The default life period of 0 is reported the same way for straight line
// on a 1984 home.
TEST(ImportTaxpayer, EachRefusalIsOneLineNamingTheKeyTheValueAndTheRule) {
    // Numbers are judged as singles: 10000.001 becomes about 10000.00098, still above 10000. 1e39
    // is past the largest single, about 3.4e38; for rent the line names the 500000 limit, while
    // hours per week have no such limit and are "too large for the data file". Among the rent
    // conflicts the order of the keys picks the line: rent then propertyTax blames propertyTax,
    // the reverse blames rent. The two "not JSON" lines carry the parser's own message, so they
    // change if the parser words its errors differently; column 19 is the brace after the last
    // comma.
    const std::vector<Refused> cases = {
        // The footages: limits, and the must-enter rule.
        {R"({"homeArea": 10001})",
         R"("homeArea": 10001: above 10000, the most square feet of a home)"},
        {R"({"homeArea": 10000.001})",
         R"("homeArea": 10000.001: above 10000, the most square feet of a home)"},
        {R"({"homeArea": 0})",
         R"("homeArea": 0: below 1: a footage must be entered, in square feet)"},
        {R"({"homeArea": 0.5})",
         R"("homeArea": 0.5: below 1: a footage must be entered, in square feet)"},
        {R"({"officeArea": 5001, "homeArea": 6000})",
         R"("officeArea": 5001: above 5000, the most square feet of an office)"},
        {R"({"officeArea": 0})",
         R"("officeArea": 0: below 1: a footage must be entered, in square feet)"},
        {R"({"officeArea": 1300, "homeArea": 1200})",
         R"("officeArea": 1300: above "homeArea" (1200): an office is no larger than its home)"},
        {R"({"homeArea": 5})",
         R"("officeArea": 10: above "homeArea" (5): an office is no larger than its home (left out: a new record's))"},
        // Past the double's range, as the form takes it: too large.
        {R"({"homeArea": 1e400, "firstName": "X"})",
         R"("homeArea": 1e400: above 10000, the most square feet of a home)"},
        {R"({"rent": -1e400})", R"("rent": -1e400: below 0: an amount is never negative)"},
        {R"({"rent": 1e39})", R"("rent": 1e39: above 500000, the most it may be)"},
        {R"({"hoursPerWeek": 1e39, "daycareProvider": true})",
         R"("hoursPerWeek": 1e39: too large for the data file)"},
        // Every amount's limits.
        {R"({"costBasis": 999999.5})",
         R"("costBasis": 999999.5: above 999999, the most it may be)"},
        {R"({"mortgageInterest": 300000.5})",
         R"("mortgageInterest": 300000.5: above 300000, the most it may be)"},
        {R"({"propertyTax": 100000})", R"("propertyTax": 100000: above 99999, the most it may be)"},
        {R"({"rent": 500001})", R"("rent": 500001: above 500000, the most it may be)"},
        {R"({"insurance": 500001})", R"("insurance": 500001: above 500000, the most it may be)"},
        {R"({"gasUtilities": 500001})",
         R"("gasUtilities": 500001: above 500000, the most it may be)"},
        {R"({"electricUtilities": 500001})",
         R"("electricUtilities": 500001: above 500000, the most it may be)"},
        {R"({"otherUtilities": 500001})",
         R"("otherUtilities": 500001: above 500000, the most it may be)"},
        {R"({"maintenance": 500001})",
         R"("maintenance": 500001: above 500000, the most it may be)"},
        {R"({"businessExpenses": 1000000})",
         R"("businessExpenses": 1000000: above 999999, the most it may be)"},
        {R"({"grossProfit": 1000000})",
         R"("grossProfit": 1000000: above 999999, the most it may be)"},
        {R"({"casualtyLosses": 500001})",
         R"("casualtyLosses": 500001: above 500000, the most it may be)"},
        {R"({"indirectCarryForward": 1000000})",
         R"("indirectCarryForward": 1000000: above 999999, the most it may be)"},
        {R"({"depreciationCarryForward": 1000000})",
         R"("depreciationCarryForward": 1000000: above 999999, the most it may be)"},
        {R"({"mortgageInterest": -1})",
         R"("mortgageInterest": -1: below 0: an amount is never negative)"},
        {R"({"grossProfit": -0.01})",
         R"("grossProfit": -0.01: below 0: an amount is never negative)"},
        // The rent conflicts: the later of the rent and an owner's figure
        // is refused, as the form refuses the later entry.
        {R"({"rent": 9600, "noDepreciation": true, "inServiceDate": "010190"})",
         R"("inServiceDate": "010190": no purchase date for a rented home ("rent": 9600))"},
        {R"({"rent": 9600, "noDepreciation": true, "straightLine": true})",
         R"("straightLine": true: no method of depreciation for a rented home ("rent": 9600))"},
        {R"({"rent": 9600, "noDepreciation": true, "costBasis": 80000})",
         R"("costBasis": 80000: no cost/basis for a rented home ("rent": 9600))"},
        {R"({"rent": 9600, "noDepreciation": true, "mortgageInterest": 4000})",
         R"("mortgageInterest": 4000: no mortgage interest for a rented home ("rent": 9600))"},
        {R"({"rent": 9600, "noDepreciation": true, "propertyTax": 900})",
         R"("propertyTax": 900: no property tax for a rented home ("rent": 9600))"},
        {R"({"propertyTax": 900, "rent": 9600, "noDepreciation": true})",
         R"("rent": 9600: no rent for a home that is owned ("propertyTax": 900))"},
        {R"({"inServiceDate": "061575", "rent": 9600.5, "noDepreciation": true})",
         R"("rent": 9600.5: no rent for a home that is owned ("inServiceDate": "061575"))"},
        // Hours of care, and the life periods.
        {R"({"hoursPerWeek": 40})",
         R"("hoursPerWeek": 40: hours of care count only for a daycare provider ("daycareProvider" is false))"},
        {R"({"daycareProvider": false, "weeksPerYear": 50})",
         R"("weeksPerYear": 50: hours of care count only for a daycare provider ("daycareProvider" is false))"},
        {R"({"lifePeriod": 20})",
         R"("lifePeriod": 20: not a life period: 0 (none asked), 15, 18, 19, 35 or 45 years)"},
        {R"({"lifePeriod": 18.9})",
         R"("lifePeriod": 18.9: not a life period: 0 (none asked), 15, 18, 19, 35 or 45 years)"},
        {R"({"inServiceDate": "070185", "straightLine": true, "lifePeriod": 18})",
         R"("lifePeriod": 18: a home placed in service on 07/01/85 is 19-year property: straight line over 19, 35 or 45 years)"},
        {R"({"inServiceDate": "031684", "straightLine": true})",
         R"("lifePeriod": 0: a home placed in service on 03/16/84 is 18-year property: straight line over 18, 35 or 45 years (left out: a new record's))"},
        // Texts.
        {R"({"firstName": "ABCDEFGHIJKLMNOP"})",
         R"("firstName": "ABCDEFGHIJKLMNOP": longer than 15 characters)"},
        {R"({"ssn": "123-45-6789"})", R"("ssn": "123-45-6789": longer than 9 characters)"},
        {R"({"lastName": "Łukasz"})",
         R"("lastName": "\u0141ukasz": "\u0141" is not in code page 437, which the data file keeps)"},
        {R"({"lastName": "tab\there"})",
         R"("lastName": "tab\there": "\t" is not in code page 437, which the data file keeps)"},
        // Keys and types.
        {R"({"frstName": "JOHN"})",
         R"("frstName": "JOHN": no such key: the keys are those --export writes)"},
        {R"({"OfficeArea": 300})",
         R"("OfficeArea": 300: no such key: the keys are those --export writes)"},
        {R"({"homeArea": "1500"})", R"("homeArea": "1500": not a number)"},
        {R"({"rent": null})", R"("rent": null: not a number)"},
        {R"({"hoursPerWeek": [40]})", R"("hoursPerWeek": [...]: not a number)"},
        {R"({"lifePeriod": "19"})", R"("lifePeriod": "19": not a number)"},
        {R"({"ssn": 123456789})", R"("ssn": 123456789: not a text)"},
        {R"({"straightLine": 1})", R"("straightLine": 1: not true or false)"},
        {R"({"daycareProvider": "Y"})", R"("daycareProvider": "Y": not true or false)"},
        {R"({"form": "2"})", R"("form": "2": not "C" (Schedule C) or "2106" (Form 2106))"},
        {R"({"form": -1})", R"("form": -1: not "C" (Schedule C) or "2106" (Form 2106))"},
        {R"({"format": "larkspan-1990-taxpayer/2"})",
         R"("format": "larkspan-1990-taxpayer/2": not a taxpayer file of this program ("larkspan-1990-taxpayer/1"))"},
        {R"({"homeArea": 1500, "homeArea": 1600})", R"("homeArea": given twice)"},
        // Files that are no taxpayer's.
        {R"([{"homeArea": 1500}])", "not one JSON object"},
        {R"("homeArea")", "not one JSON object"},
        {R"({"homeArea": 1500,})",
         "not JSON: parse error at line 1, column 19: syntax error while parsing object key - "
         "unexpected '}'; expected string literal"},
        {"", "not JSON: parse error at line 1, column 1: syntax error while parsing value - "
             "unexpected end of input; expected '[', '{', or a literal"},
    };
    // EXPECT rather than ASSERT lets the loop go on after a mismatch, and the JSON printed with it
    // tells which entry failed.
    for (const Refused& c : cases) {
        const ImportedTaxpayer imported = ImportTaxpayer(c.json);
        // A refusal comes with no record at all, not with one filled in up to the bad key.
        EXPECT_FALSE(imported.record.has_value()) << c.json;
        EXPECT_EQ(imported.refusal, c.line) << c.json;
    }
}

// What the form would refuse only in the order it was typed is taken in
// any order of the keys: the office against the home's final footage.
TEST(ImportTaxpayer, KeysLeftOutTakeANewRecordsValuesAndTheWorksheetIsNotRead) {
    // The worksheet holds a text and a list where figures belong, which shows that its contents
    // are not checked either. The date "000000" counts as no purchase date, so it does not clash
    // with the rent. Hours of -5.5 pass because, unlike the amounts, the hours may be negative.
    // "format" may stand last.
    const ImportedTaxpayer imported = ImportTaxpayer(R"({
        "worksheet": {"businessPercent": "anything", "deduction": [1e300]},
        "officeArea": 3000, "homeArea": 4000, "firstName": "Zoë", "rent": 9600.25,
        "noDepreciation": true, "inServiceDate": "000000", "form": "2106",
        "daycareProvider": true, "hoursPerWeek": -5.5,
        "format": "larkspan-1990-taxpayer/1"})");
    // Stops the test before the optional is dereferenced below, and prints the reason it is empty.
    ASSERT_TRUE(imported.record) << imported.refusal;
    TaxRecord expected;
    record::FreshTaxRecord(expected);
    // A trip through the data file's bytes brings the texts to their stored widths, as an imported
    // record has them; without it the untouched texts could differ from the import in padding
    // alone.
    expected = record::UnpackTaxRecord(record::PackTaxRecord(expected));
    expected.OfficeArea = 3000;
    expected.HomeArea = 4000;
    // Byte 0x89 is ë in code page 437, and twelve blanks fill the field to its 15 characters.
    expected.FirstName = "Zo\x89            ";
    expected.Rent = 9600.25F;
    expected.NoDepreciation = 1;
    // Yes is not one value throughout: Form 2106 is kept as -1, the no-depreciation and daycare
    // answers as 1.
    expected.Form2106Filer = -1;
    expected.DaycareProvider = 1;
    expected.HoursPerWeek = -5.5F;
    // Comparing whole records also shows that keys left out, such as weeksPerYear, kept the new
    // record's values. The date has no assignment above because a new record's is expected to be
    // "000000" already.
    EXPECT_EQ(*imported.record, expected);

    const ImportedTaxpayer empty = ImportTaxpayer("{}");
    ASSERT_TRUE(empty.record) << empty.refusal;
    TaxRecord fresh;
    record::FreshTaxRecord(fresh);
    // Packing both sides brings their texts to the same widths, so the fresh record needs no round
    // trip first.
    EXPECT_EQ(record::PackTaxRecord(*empty.record), record::PackTaxRecord(fresh));
}

// A renter's depreciation answer left "Y" is what the form keeps when the
// rent is typed after the question: taken, wherever the keys stand.
TEST(ImportTaxpayer, ARentBesideADepreciationAnswerOfYesIsTaken) {
    // The answer stands before the rent, after it, and not at all; the third text shows that a new
    // record's own answer is 0, which is yes to depreciation.
    for (const char* json : {R"({"noDepreciation": false, "rent": 9600})",
                             R"({"rent": 9600, "noDepreciation": false})", R"({"rent": 9600})"}) {
        const ImportedTaxpayer imported = ImportTaxpayer(json);
        ASSERT_TRUE(imported.record) << json << ": " << imported.refusal;
        EXPECT_EQ(imported.record->Rent, 9600.0F) << json;
        EXPECT_EQ(imported.record->NoDepreciation, 0) << json;
    }
}

// A number is taken as the form takes a typed one: its value stored as a
// single, and the limits tested on what is stored.
TEST(ImportTaxpayer, NumbersAreTakenAsTheFormTakesThem) {
    // Singles near 300000 lie 1/32 apart, so 300000.01 is stored as exactly 300000 and passes a
    // limit it would break as a double. Near 10000 they lie about 0.001 apart, which is why
    // 10000.001 is refused in the table of refusals. 1E4 is the limit itself, and the limit is
    // still allowed.
    const ImportedTaxpayer imported =
        ImportTaxpayer(R"({"mortgageInterest": 300000.01, "homeArea": 1E4, "costBasis": -0.0})");
    ASSERT_TRUE(imported.record) << imported.refusal;
    EXPECT_EQ(imported.record->MortgageInterest, 300000.0F); // the single nearest 300000.01
    EXPECT_EQ(imported.record->HomeArea, 10000.0F);
    // -0.0 compares equal to 0, so it is not below the lower limit, and an equality check could
    // not tell whether the sign was kept; signbit can.
    EXPECT_TRUE(std::signbit(imported.record->CostBasis));
}

} // namespace
} // namespace larkspan::transfer

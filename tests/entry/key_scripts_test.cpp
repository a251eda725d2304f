// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
// Key scripts through the whole data entry form: what each leaves in the
// record and in the data file, which box it meets on the way, and where the
// form waits when the keys run out.

#include "tests/entry/entry_fixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace larkspan::entry {
namespace {

using namespace testing::keys;
using platform::Sound;

using Change = std::function<void(TaxRecord&)>;

// From field 1 of a record as a new file has it (depreciation taken, no
// straight line, no day care) to field n, leaving every field as it was.
KeyScript To(int n) {
    // Enter in a field goes on to the next, so n - 1 presses lead from field 1 to n. The count is
    // relative: after another script part has moved the form, To(4) means three fields further on.
    // Where depreciation is not taken, Enter in field 8 skips to 12, so To(9) ends in field 12.
    return Times(n - 1, kEnter);
}

// From field 1 backwards through field 25 to field n: the way to the fields
// 9 to 13 of a renter's record, whose depreciation question would not let
// them through forwards.
KeyScript Back(int n) {
    // The first Up wraps from field 1 to field 25 and the rest step down, so Back(9) is 17
    // presses. It needs a record with depreciation taken, because otherwise Up in field 12 jumps
    // to field 8.
    return Times(kFieldCount + 1 - n, kUp);
}

// The key that closes a box: any key does.
constexpr platform::Key kAnyKey = platform::keys::Char(' ');

// The amount field's text replaced by `text`; the first text of an amount of
// 0 is "0".
KeyScript Amount(const char* text) {
    // One Del is enough only for the text "0". A stored amount needs a Del for each character of
    // its text, leading blank included, as the scripts with a property tax of 12 do with three.
    return Keys({kDel, text, kEnter});
}

// Where the form waits besides its fields: in the life period, the day
// care hours or the day care weeks.
constexpr int kInLifePeriod = -1;
// The window codes are negative so that they cannot be mistaken for a field number or for the 0 of
// a form that has ended.
constexpr int kInHours = -2;
constexpr int kInWeeks = -3;

// One row of the table test. `file` prepares the record that is written out, `keys` drive the
// form, and `change` is applied to the record read back from the file to give what memory should
// hold. The remaining members say where the form should stop and what should be seen or heard on
// the way.
struct Script {
    // Need not be unique, since the amount scripts use the same few names for every field. The
    // test's index is added to tell them apart.
    const char* name;
    Change file; // the record in the data file, from that of a new file
    // Leaves out the key that closes a box, which the test adds itself when `box` is set.
    KeyScript keys;
    Change change; // the record in memory afterwards, from the file's
    int field;     // where the form waits when the keys run out; 0: it has ended; or kIn...
    // Null is an expectation too: the test then fails if a box asking for a key was shown.
    const char* box = nullptr; // the first line of the box met on the way
    // False means the file must still equal the record read back before the run.
    bool saved = false;        // the record went into the data file
    // 0 is a real expectation of silence. Only a negative number turns the count off.
    int beeps = -1;            // standard beeps, when they are counted
};

// GoogleTest finds this by its name and argument type when it reports a parameter. Without it a
// failure would show the bytes of the struct.
void PrintTo(const Script& script, std::ostream* out) {
    *out << script.name;
}

// As `file` it leaves the record of a new file, and as `change` it says that the keys altered
// nothing in memory.
void Nothing(TaxRecord& /*record*/) {}
// Sets the rent alone, so depreciation still counts as taken and field 8 already conflicts with
// the rent. That is why the scripts for fields 9 to 13 come in backwards.
void Rented(TaxRecord& r) {
    // The same figure as the "500" typed in the rent scripts, so this function also serves as the
    // expected change of an accepted rent.
    r.Rent = 500;
}

constexpr const char* kAreaBox1 = "You can't enter a value greater than";
// Expected for a footage of 0, 0.5 or letters. Unlike a footage that is too large, the refused
// number is already in the record when this box appears.
constexpr const char* kMustEnter = "You must enter a value.";
// Shared by the amount fields and the day care window, for values below 0 as well as above the
// limit.
constexpr const char* kInputError = "The value of your entry is";
// Indexed by conflict number. Entry 0 only fills the place before conflict 1, and as a script's
// `box` it would mean that no box is expected.
const char* const kConflict[] = {
    nullptr,
    "You can not take a depreciation deduction",
    "You can't enter a home purchase date when",
    "You can't enter a method for depreciation",
    "You can't enter an amount for the Cost/Basis",
    "You can't enter an amount for Mortgage Interest",
    "You can't enter an amount for Property Tax if",
    "You can't enter an amount for Rent if you own ",
};

// The order in which the form walks its fields, with both ends wrapping round. Apart from the one
// "N" nothing is typed, so a change in any other value would be a failure.
std::vector<Script> CycleScripts() {
    // In the script for Up without depreciation, To(9) presses Enter eight times: seven lead to
    // field 8 and the eighth jumps to 12, from where Up must return to 8.
    return {
        {"UpInField1GoesToField25", Nothing, Keys({kUp}), Nothing, 25},
        {"EnterInField25GoesToField1", Nothing, Keys({kUp, kEnter}), Nothing, 1},
        {"UpGoesToTheFieldBefore", Nothing, Keys({To(6), kUp}), Nothing, 5},
        {"TabPgDnHomeAndF10GoOn", Nothing, Keys({kTab, kPgDn, kHome, kF10}), Nothing, 5},
        {"DepreciationTakenLeadsToTheDate", Nothing, To(9), Nothing, 9},
        {"NoDepreciationLeadsToMortgageInterest", Nothing, Keys({To(8), "N", kEnter}),
         [](TaxRecord& r) { r.NoDepreciation = 1; }, 12},
        {"UpInField12GoesToField8WithoutDepreciation", [](TaxRecord& r) { r.NoDepreciation = 1; },
         Keys({To(9), kUp}), Nothing, 8},
        {"UpInField12GoesToField11WithDepreciation", Nothing, Keys({To(12), kUp}), Nothing, 11},
    };
}

// What an emptied or odd text leaves behind depends on the kind of field: names, number and
// footage keep the stored value, an amount becomes 0 and a date becomes empty.
std::vector<Script> TextScripts() {
    // The names are padded with blanks to the width of their fields, so emptying them takes 15 and
    // 20 Dels however short the name is.
    auto named = [](TaxRecord& r) {
        r.FirstName = "Ann            ";
        r.MiddleInitial = "B";
        r.LastName = "Cole                ";
        r.Ssn = "123456789";
    };
    // The Dels match the text offered, which has a leading blank where it fits: 1234.5 takes seven
    // and 12 takes three. In the form type scripts a yes to Form 2106 is stored as -1, while the
    // other answers store 1.
    return {
        {"EmptiedFirstNameKeepsTheStoredOne", named, Keys({Times(15, kDel), kEnter}), Nothing, 2},
        {"EmptiedInitialKeepsTheStoredOne", named, Keys({kEnter, kDel, kEnter}), Nothing, 3},
        {"EmptiedLastNameKeepsTheStoredOne", named, Keys({To(3), Times(20, kDel), kEnter}), Nothing,
         4},
        {"EmptiedSsnKeepsTheStoredOne", named, Keys({To(4), Times(9, kDel), kEnter}), Nothing, 5},
        {"EmptiedFootageKeepsTheStoredOne", Nothing, Keys({To(5), Times(4, kDel), kEnter}), Nothing,
         6},
        {"EmptiedAmountStoresZero", [](TaxRecord& r) { r.MortgageInterest = 1234.5F; },
         Keys({To(12), Times(7, kDel), kEnter}), [](TaxRecord& r) { r.MortgageInterest = 0; }, 13},
        {"EmptiedDateStoresAnEmptyDate", Nothing, Keys({To(9), Times(6, kDel), kEnter}),
         [](TaxRecord& r) { r.InServiceDate.clear(); }, 10},
        {"NamesTakeACapitalFirstLetter", Nothing,
         Keys({"ann", kEnter, "b", kEnter, "cole-smith", kEnter}),
         [](TaxRecord& r) {
             r.FirstName = "Ann            ";
             r.MiddleInitial = "B";
             // Only the very first letter is raised; the one after the hyphen stays small.
             r.LastName = "Cole-smith          ";
         },
         4},
        {"SsnIsTakenAsTyped", Nothing, Keys({To(4), "12-34", kEnter}),
         [](TaxRecord& r) { r.Ssn = "12-34    "; }, 5},
        {"TextThatIsNotANumberCountsAsZeroInAnAmount", [](TaxRecord& r) { r.PropertyTax = 12; },
         Keys({To(13), Times(3, kDel), "abc", kEnter}), [](TaxRecord& r) { r.PropertyTax = 0; },
         14},
        {"StraightLineXCountsAsYes", Nothing, Keys({To(10), "X", kEnter}),
         [](TaxRecord& r) { r.StraightLine = 1; }, 11},
        {"DaycareXCountsAsNo", [](TaxRecord& r) { r.DaycareProvider = 1; },
         Keys({To(7), "X", kEnter}), [](TaxRecord& r) { r.DaycareProvider = 0; }, 8},
        {"StraightLineNoClearsTheLifePeriod",
         [](TaxRecord& r) {
             r.StraightLine = 1;
             // Starts at a value other than 0, so that the clearing shows.
             r.LifePeriod = 35;
         },
         Keys({To(10), "n", kEnter}),
         [](TaxRecord& r) {
             r.StraightLine = 0;
             r.LifePeriod = 0;
         },
         11},
        {"FormTypeTwoIsForm2106", Nothing, Keys({kUp, "2", kEnter}),
         [](TaxRecord& r) { r.Form2106Filer = -1; }, 1},
        {"FormTypeLowerCaseCIsScheduleC", [](TaxRecord& r) { r.Form2106Filer = -1; },
         Keys({kUp, "c", kEnter}), [](TaxRecord& r) { r.Form2106Filer = 0; }, 1},
    };
}

// The home may be up to 10000 and the office up to 5000, but never more than the home. A value
// above its limit leaves the record as it was, while one that is too small is stored and then
// refused.
std::vector<Script> AreaScripts() {
    // These build a Change for either role, the stored record or the expected one. The area is
    // captured by value because the result outlives the call.
    auto home = [](float area) { return [area](TaxRecord& r) { r.HomeArea = area; }; };
    auto office = [](float area) { return [area](TaxRecord& r) { r.OfficeArea = area; }; };
    // Four Dels clear the " 100" of a new file. With 1000 stored a last "0" remains, which the
    // first typed digit overwrites.
    auto homeText = [](const char* text) { return Keys({To(5), Times(4, kDel), text, kEnter}); };
    // Three Dels clear the " 10" of a new file, so these scripts must not store another office
    // area first.
    auto officeText = [](const char* text) { return Keys({To(6), Times(3, kDel), text, kEnter}); };
    // Each limit is tried at its last good value and just past it: 10000 and 10001, 5000 and 5001.
    // Letters count as 0, but a number too big to be held must be refused as too large, with the
    // record unchanged.
    return {
        {"HomeOf10000IsAccepted", Nothing, homeText("10000"), home(10000), 6},
        {"HomeOf10001GivesAreaBox1", Nothing, homeText("10001"), Nothing, 5, kAreaBox1},
        {"HomeOf0MustBeEntered", Nothing, homeText("0"), home(0), 5, kMustEnter},
        {"HomeOfLettersMustBeEntered", Nothing, homeText("abc"), home(0), 5, kMustEnter},
        {"HomeOfAHalfMustBeEntered", Nothing, homeText("0.5"), home(0.5F), 5, kMustEnter},
        {"OfficeAboveTheHomeGivesAreaBox2", home(1200), officeText("1300"), Nothing, 6,
         "5,000 square feet for your office space."},
        {"OfficeOf5001GivesAreaBox2", home(10000), officeText("5001"), Nothing, 6,
         "5,000 square feet for your office space."},
        {"OfficeOf5000IsAccepted", home(10000), officeText("5000"), office(5000), 7},
        {"OfficeEqualToTheHomeIsAccepted", home(1200), officeText("1200"), office(1200), 7},
        {"OfficeOf0MustBeEntered", Nothing, officeText("0"), office(0), 6, kMustEnter},
        // The home left below its office: the office's box, the home as it was.
        {"HomeBelowTheOfficeGivesAreaBox2",
         [](TaxRecord& r) {
             r.HomeArea = 1000;
             // 299 is one below this, so the home is refused although it is well inside its own
             // limit. The form stays in field 5, where the value was typed.
             r.OfficeArea = 300;
         },
         homeText("299"), Nothing, 5, "5,000 square feet for your office space."},
        {"HomeEqualToTheOfficeIsAccepted", office(100), homeText("100"), home(100), 6},
        {"HomeBelowAnOldOfficeAboveItGivesAreaBox2",
         [](TaxRecord& r) {
             r.HomeArea = 100;
             // The file already breaks the rule, and Enter with nothing typed is enough to bring
             // the box: the check runs on leaving the field, not only on a change.
             r.OfficeArea = 150;
         },
         Keys({To(5), kEnter}), Nothing, 5, "5,000 square feet for your office space."},
        // Past the single's range, and past the double's: too large, not 0.
        {"HomePastTheSinglesRangeGivesAreaBox1", Nothing, homeText("1e39"), Nothing, 5, kAreaBox1},
        {"HomePastTheDoublesRangeGivesAreaBox1", Nothing, homeText("1e400"), Nothing, 5, kAreaBox1},
        {"OfficePastTheDoublesRangeGivesAreaBox2", home(10000), officeText("9e999"), Nothing, 6,
         "5,000 square feet for your office space."},
    };
}

// Every amount field at its upper limit and just beyond it, and below 0.
std::vector<Script> AmountLimitScripts() {
    // The limits are kept as text because they are typed as keys; `at` is also converted to give
    // the expected amount.
    struct Limit {
        int field;
        const char* at;
        const char* beyond;
    };
    // Fields 11 to 24, each with its own limit. The step beyond is small but still survives single
    // precision: 99999.01 becomes about 99999.008, which is above 99999.
    const Limit limits[] = {
        {11, "999999", "999999.5"}, {12, "300000", "300000.5"}, {13, "99999", "99999.01"},
        {14, "500000", "500001"},   {15, "500000", "500001"},   {16, "500000", "500001"},
        {17, "500000", "500001"},   {18, "500000", "500001"},   {19, "500000", "500001"},
        {20, "999999", "1000000"},  {21, "999999", "1000000"},  {22, "500000", "500001"},
        {23, "999999", "1000000"},  {24, "999999", "1000000"},
    };
    std::vector<Script> scripts;
    for (const Limit& limit : limits) {
        // The first script's lambda keeps a reference to this entry and runs long after the loop,
        // so Field must return something that outlives the table.
        const FormField& f = Field(limit.field);
        // Single precision like the record's amounts. These limits are whole numbers small enough
        // to be held exactly, so the comparison needs no tolerance.
        const float value = std::stof(limit.at);
        // The record of a new file has neither rent nor owner's figures, so no rent conflict can
        // interfere and the form goes on to the next field.
        scripts.push_back({"AtTheLimit", Nothing, Keys({To(limit.field), Amount(limit.at)}),
                           [&f, value](TaxRecord& r) { AmountOf(r, f) = value; },
                           limit.field == kFieldCount ? 1 : limit.field + 1});
        // The refused amount must not reach the record, which keeps its 0, and the form stays in
        // the field.
        scripts.push_back({"BeyondTheLimit", Nothing, Keys({To(limit.field), Amount(limit.beyond)}),
                           Nothing, limit.field, kInputError});
        scripts.push_back({"BelowZero", Nothing, Keys({To(limit.field), Amount("-1")}), Nothing,
                           limit.field, kInputError});
        // 1e400 does not fit a double. It must be refused as too large and not pass as 0, the way
        // letters do.
        scripts.push_back({"PastTheDoublesRange", Nothing, Keys({To(limit.field), Amount("1e400")}),
                           Nothing, limit.field, kInputError});
    }
    // 1e39 fits a double but not a float, whose largest value is about 3.4e38, so it must be
    // caught before it is narrowed.
    scripts.push_back(
        {"PastTheSinglesRange", Nothing, Keys({To(12), Amount("1e39")}), Nothing, 12, kInputError});
    scripts.push_back({"NegativePastTheDoublesRange", Nothing, Keys({To(12), Amount("-9e9999")}),
                       Nothing, 12, kInputError});
    // Fourteen fields with four scripts each and the two single ones make 58.
    return scripts;
}

// Rent excludes the figures of an owner, and the conflict is found from either side: in the
// owner's fields when a rent is stored, and in the rent field when one of those figures is.
std::vector<Script> RentScripts() {
    // Goes forwards through field 8, which works only while the file holds no rent.
    auto rentText = [](const char* text) { return Keys({To(14), Amount(text)}); };
    // What a refusal leaves differs. Conflict 1 turns the answer to no and conflict 2 empties the
    // date, but conflicts 3 to 7 leave the record as it was. A date of zeros counts as no date.
    return {
        {"Conflict1DepreciationWithRent", Rented, Keys({To(8), "Y", kEnter}),
         [](TaxRecord& r) { r.NoDepreciation = 1; }, 8, kConflict[1]},
        {"Conflict1NoDepreciationWithRentIsAccepted", Rented, Keys({To(8), "N", kEnter}),
         [](TaxRecord& r) { r.NoDepreciation = 1; }, 12},
        {"Conflict2DateWithRent", Rented, Keys({Back(9), Times(6, kDel), "010190", kEnter}),
         [](TaxRecord& r) { r.InServiceDate.clear(); }, 9, kConflict[2]},
        {"Conflict2DateOfZerosWithRentIsAccepted", Rented,
         Keys({Back(9), Times(6, kDel), "000000", kEnter}), Nothing, 10},
        {"Conflict3StraightLineWithRent", Rented, Keys({Back(10), "Y", kEnter}), Nothing, 10,
         kConflict[3]},
        {"Conflict4CostBasisWithRent", Rented, Keys({Back(11), Amount("1000")}), Nothing, 11,
         kConflict[4]},
        {"Conflict5MortgageInterestWithRent", Rented, Keys({Back(12), Amount("1000")}), Nothing, 12,
         kConflict[5]},
        {"Conflict6PropertyTaxWithRent", Rented, Keys({Back(13), Amount("1000")}), Nothing, 13,
         kConflict[6]},
        {"Conflict7RentWithPropertyTax", [](TaxRecord& r) { r.PropertyTax = 1; }, rentText("500"),
         Nothing, 14, kConflict[7]},
        {"Conflict7RentWithMortgageInterest", [](TaxRecord& r) { r.MortgageInterest = 1; },
         rentText("500"), Nothing, 14, kConflict[7]},
        {"Conflict7RentWithCostBasis", [](TaxRecord& r) { r.CostBasis = 1; }, rentText("500"),
         Nothing, 14, kConflict[7]},
        {"Conflict7RentWithStraightLine", [](TaxRecord& r) { r.StraightLine = 1; }, rentText("500"),
         Nothing, 14, kConflict[7]},
        {"Conflict7RentWithADate", [](TaxRecord& r) { r.InServiceDate = "010190"; },
         rentText("500"), Nothing, 14, kConflict[7]},
        {"RentWithoutOwnersFiguresIsAccepted", Nothing, rentText("500"), Rented, 15},
    };
}

// Esc checks the current field just as Enter does, so a refused value brings its box and the form
// goes on. Otherwise the save prompt follows, answered here with r, y or n in either case.
std::vector<Script> LeavingScripts() {
    // In the script for "no", To is used from where the form stands: three Enters from field 2 to
    // 5, then six from field 6 to 12. The beep count covers the whole run, not just the stray
    // keys.
    return {
        {"EscOnARefusedFootageShowsTheBox", Nothing, Keys({To(5), Times(4, kDel), "20000", kEsc}),
         Nothing, 5, kAreaBox1},
        {"EscOnARefusedAmountShowsTheBox", Nothing, Keys({To(12), kDel, "-1", kEsc}), Nothing, 12,
         kInputError},
        {"EscOnARentConflictShowsTheBox", Rented, Keys({To(8), "Y", kEsc}),
         [](TaxRecord& r) { r.NoDepreciation = 1; }, 8, kConflict[1]},
        {"ReturnToEditingGoesToField1", Nothing, Keys({To(6), kEsc, "r"}), Nothing, 1},
        {"YesSavesTheValueTypedWithEsc", Nothing, Keys({"ann", kEsc, "y"}),
         [](TaxRecord& r) { r.FirstName = "Ann            "; }, 0, nullptr, true},
        {"NoDiscardsEveryChange", Nothing,
         Keys({"ann", kEnter, To(4), Times(4, kDel), "1850", kEnter, To(7), Amount("4500"), kEsc,
               "N"}),
         [](TaxRecord& r) {
             r.FirstName = "Ann            ";
             r.HomeArea = 1850;
             // The edits stay in the record in memory even after "no"; it is the file that must be
             // unchanged, which `saved` being false checks.
             r.MortgageInterest = 4500;
         },
         0, nullptr, false},
        {"AStrayKeyAtTheSavePromptOnlyBeeps", Nothing, Keys({kEsc, "x", kF1, "n"}), Nothing, 0,
         nullptr, false, 3},
    };
}

// The two windows that open over the form: hours and weeks after a yes to day care, and the life
// period after a yes to straight line when the date falls in a property class.
std::vector<Script> WindowScripts() {
    auto dated = [](const char* date, std::int16_t period = 0) {
        return [date, period](TaxRecord& r) {
            r.InServiceDate = date;
            r.LifePeriod = period;
        };
    };
    // The Del removes the "0" of a life period not yet set. The file therefore needs a period of 0
    // and a date that has a class, or the window would not open and the keys would go to field 11.
    auto answer = [](const char* text) { return Keys({To(10), "Y", kEnter, kDel, text, kEnter}); };
    // The expected record after a yes in field 10. With 0 years it describes a refused answer: the
    // yes is kept although no period has been accepted.
    auto period = [](const char* date, std::int16_t years) {
        return [date, years](TaxRecord& r) {
            r.InServiceDate = date;
            r.StraightLine = 1;
            r.LifePeriod = years;
        };
    };
    // Six Enters lead to field 7, and the yes opens the window with the form waiting in the hours.
    const KeyScript daycare = Keys({To(7), "Y", kEnter});
    // The dates sit on the edges of the classes: 031584 is the last day of class 15, 031684 the
    // first of 18 and 050985 the first of 19. A wrong life period only beeps and the window stays,
    // whereas wrong hours or weeks bring a box.
    return {
        {"DaycareNoClearsHoursAndWeeks",
         [](TaxRecord& r) {
             r.DaycareProvider = 1;
             r.HoursPerWeek = 40;
             r.WeeksPerYear = 50;
         },
         Keys({To(7), "N", kUp}),
         [](TaxRecord& r) {
             r.DaycareProvider = 0;
             r.HoursPerWeek = 0;
             r.WeeksPerYear = 0;
         },
         6},
        {"HoursAndWeeksThenTheDepreciationQuestion", Nothing,
         Keys({daycare, kDel, "40", kEnter, kDel, "50", kEnter}),
         [](TaxRecord& r) {
             r.DaycareProvider = 1;
             r.HoursPerWeek = 40;
             r.WeeksPerYear = 50;
         },
         8},
        {"EscInTheHoursClosesTheWindow", Nothing, Keys({daycare, kDel, "12", kEsc}),
         [](TaxRecord& r) {
             r.DaycareProvider = 1;
             // The hours typed before Esc are kept. The weeks are never asked for and stay 0.
             r.HoursPerWeek = 12;
         },
         8},
        {"HoursAndWeeksAtTheirLimits", Nothing,
         Keys({daycare, kDel, "168", kEnter, kDel, "52", kEnter}),
         [](TaxRecord& r) {
             r.DaycareProvider = 1;
             // 168 is 7 days of 24 hours, the most a week can hold.
             r.HoursPerWeek = 168;
             r.WeeksPerYear = 52;
         },
         8},
        {"HoursAbove168GiveTheInputError", Nothing, Keys({daycare, kDel, "169", kEnter}),
         [](TaxRecord& r) { r.DaycareProvider = 1; }, kInHours, kInputError},
        {"HoursBelow0GiveTheInputError", Nothing, Keys({daycare, kDel, "-1", kEnter}),
         [](TaxRecord& r) { r.DaycareProvider = 1; }, kInHours, kInputError},
        {"WeeksAbove52GiveTheInputError", Nothing,
         Keys({daycare, kDel, "40", kEnter, kDel, "53", kEnter}),
         [](TaxRecord& r) {
             r.DaycareProvider = 1;
             r.HoursPerWeek = 40;
         },
         kInWeeks, kInputError},
        {"WeeksBelow0GiveTheInputErrorEvenWithEsc", Nothing,
         Keys({daycare, kDel, "40", kEnter, kDel, "-5", kEsc}),
         [](TaxRecord& r) {
             r.DaycareProvider = 1;
             // The hours were accepted before the weeks were refused, so they stay while the weeks
             // remain 0.
             r.HoursPerWeek = 40;
         },
         kInWeeks, kInputError},
        {"ARefusedHourIsZeroWhenEditedAgain",
         [](TaxRecord& r) {
             r.DaycareProvider = 1;
             // Not 0 at first, to show that a refused entry wipes the stored hours instead of
             // keeping them. Its text " 40" takes the three Dels.
             r.HoursPerWeek = 40;
         },
         Keys({To(7), kEnter, Times(3, kDel), "999", kEnter}),
         [](TaxRecord& r) { r.HoursPerWeek = 0; }, kInHours, kInputError},
        {"Class15Accepts15", dated("031584"), answer("15"), period("031584", 15), 11, nullptr,
         false, 0},
        {"Class15Refuses18", dated("031584"), answer("18"), period("031584", 0), kInLifePeriod,
         nullptr, false, 1},
        {"Class18Accepts18", dated("031684"), answer("18"), period("031684", 18), 11},
        {"Class18Accepts35", dated("031684"), answer("35"), period("031684", 35), 11},
        {"Class18Accepts45", dated("031684"), answer("45"), period("031684", 45), 11},
        {"Class18Refuses15", dated("031684"), answer("15"), period("031684", 0), kInLifePeriod,
         nullptr, false, 1},
        {"Class19Accepts19", dated("050985"), answer("19"), period("050985", 19), 11},
        {"DateBefore1981AsksNothing", dated("123180"), Keys({To(10), "Y", kEnter}),
         [](TaxRecord& r) { r.StraightLine = 1; }, 11},
        {"DateAfter1986AsksNothing", dated("010187"), Keys({To(10), "Y", kEnter}),
         [](TaxRecord& r) { r.StraightLine = 1; }, 11},
        {"EmptyAnswerBeeps", dated("031684"), Keys({To(10), "Y", kEnter, kDel, kEnter}),
         period("031684", 0), kInLifePeriod, nullptr, false, 1},
        {"LetterAnswerBeeps", dated("031684"), Keys({To(10), "Y", kEnter, "a", kEnter}),
         period("031684", 0), kInLifePeriod, nullptr, false, 1},
        {"EscOnZeroBeeps", dated("031684"), Keys({To(10), "Y", kEnter, kEsc}), period("031684", 0),
         kInLifePeriod, nullptr, false, 1},
        {"EscOverANewAnswerKeepsTheStoredOne", period("031684", 45),
         Keys({To(10), kEnter, "35", kEsc}), Nothing, 11, nullptr, false, 0},
        {"UpOnAnAcceptedAnswerGoesToTheDate", dated("031684"),
         Keys({To(10), "Y", kEnter, "18", kUp}), period("031684", 18), 9},
    };
}

// The order matters to the test names, which carry the index: a script added to an early group
// renumbers those after it.
std::vector<Script> AllScripts() {
    std::vector<Script> all;
    for (auto part : {CycleScripts(), TextScripts(), AreaScripts(), AmountLimitScripts(),
                      RentScripts(), LeavingScripts(), WindowScripts()}) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// EntryTest already brings the GoogleTest base class, so only the parameter interface is added
// here.
class KeyScripts : public EntryTest, public ::testing::WithParamInterface<Script> {};

TEST_P(KeyScripts, LeaveTheRecordTheFileAndTheFormAsTheyShould) {
    const Script& script = GetParam();
    TaxRecord file = FreshRecord();
    script.file(file);
    WriteFile(file);
    // Read back so that the expected values start from what the file really holds, after any
    // rounding or padding in storing.
    file = FileRecord();

    // A script that meets a box ends with the key that closes it.
    KeyScript keys = script.keys;
    if (script.box != nullptr) {
        // Closes the box, so that the form is waiting in a field or window again when its cursor
        // is checked.
        keys.push_back(kAnyKey);
    }
    const bool ended = Run(keys);

    TaxRecord expected = file;
    script.change(expected);
    // Both sides are brought to their stored form, so differences that the file could not hold do
    // not count.
    EXPECT_EQ(AsStored(state.record), AsStored(expected));
    EXPECT_EQ(ended, script.field == 0);
    if (script.field > 0) {
        EXPECT_TRUE(InField(script.field));
    } else if (script.field == kInLifePeriod) {
        EXPECT_TRUE(testing::ExpectCursor(Page(), {11, 70, true})) << "in the life period";
    } else if (script.field < 0) {
        // The hours are on row 8 and the weeks on row 9, in the same column.
        EXPECT_TRUE(testing::ExpectCursor(Page(), {script.field == kInHours ? 8 : 9, 62, true}))
            << "in the day care window";
    }
    if (script.box != nullptr) {
        EXPECT_TRUE(Showed(script.box)) << script.box;
    } else {
        EXPECT_FALSE(Showed(" Press Any Key to Continue ")) << "no box";
    }
    // After a save the file is compared with memory, which was itself checked against the expected
    // record above.
    EXPECT_EQ(FileRecord(), script.saved ? AsStored(state.record) : file);
    if (script.beeps >= 0) {
        int beeps = 0;
        for (const Sound& sound : console.Sounds()) {
            // Other kinds of sound are passed over.
            beeps += sound.kind == Sound::Kind::Beep ? 1 : 0;
        }
        EXPECT_EQ(beeps, script.beeps);
    }
}

INSTANTIATE_TEST_SUITE_P(Form, KeyScripts, ::testing::ValuesIn(AllScripts()),
                         [](const ::testing::TestParamInfo<Script>& param) {
                             // GoogleTest requires unique names, and "AtTheLimit" alone occurs
                             // once per amount field. The first group has eight scripts, 0 to 7,
                             // so the second begins with EmptiedFirstNameKeepsTheStoredOne_8.
                             return std::string(param.param.name) + "_" +
                                    std::to_string(param.index);
                         });

} // namespace
} // namespace larkspan::entry

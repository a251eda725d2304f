// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "entry/entry_rules.h"

#include "core/numeric_value.h"
#include "core/text.h"
#include "depreciation/service_date.h"

#include <algorithm>

namespace larkspan::entry {

namespace {

// The first day of each class; the 15-year class starts on 01/01/81 and
// the 19-year class ends on 12/31/86.
constexpr double kFirst15Year = depreciation::kFirstDay1981;
// Each of these days opens its class, and the class before ends the day before it; PropertyClass
// therefore compares with < throughout.
constexpr double kFirst18Year = depreciation::kFirst18Year;
constexpr double kFirst19Year = depreciation::kFirst19Year;
constexpr double kAfter19Year = depreciation::kFirstDay1987;

// The periods open to every class besides its own; AcceptedLifePeriod reads both by index.
constexpr int kLongPeriods[] = {35, kMostLifePeriod};

// The most square feet a footage field takes: its own limit, and for the
// office no more than the home's footage in `record` either.
double MostArea(const FormField& field, const record::TaxRecord& record) {
    if (field.kind == FieldKind::OfficeArea) {
        // The smaller of the two limits holds. With a limit of 5000 and a home of 1500 the office
        // may have 1500; with the home still 0 nothing above 0 passes.
        return std::min<double>(field.upperLimit, record.HomeArea);
    }
    return field.upperLimit;
}

} // namespace

std::optional<Refusal> TypedAreaRefusal(const FormField& field, const record::TaxRecord& record,
                                        double typed) {
    // A footage equal to the limit is taken. Small, zero and negative values pass as well:
    // MustEnterArea deals with them once the value is stored.
    if (typed > MostArea(field, record)) {
        return field.kind == FieldKind::OfficeArea ? Refusal::OfficeAreaTooLarge
                                                   : Refusal::HomeAreaTooLarge;
    }
    return std::nullopt;
}

bool HomeBelowOffice(const record::TaxRecord& record) {
    // Equal footages pass: the office may fill the whole home.
    return record.HomeArea < record.OfficeArea;
}

double MostCare(float record::TaxRecord::*member) {
    // Any member other than HoursPerWeek gets the limit of the weeks, so a further field would
    // need its own case.
    return member == &record::TaxRecord::HoursPerWeek ? kMostHoursPerWeek : kMostWeeksPerYear;
}

bool CareOutsideLimits(float record::TaxRecord::*member, float stored) {
    // Both ends belong to the range: 0 and 168 hours are taken, 168.5 is not.
    return stored < 0 || stored > MostCare(member);
}

bool IsTypable(char c) {
    // Through unsigned char a byte above 127 reads as 128 to 255 whether or not char is signed,
    // and fails the upper limit.
    const auto code = static_cast<unsigned char>(c);
    return code >= kFirstTypable && code <= kLastTypable;
}

std::string NameAsTaken(std::string typed) {
    // An empty name has no first letter to index. The rest of the name stays as typed.
    if (!typed.empty()) {
        typed[0] = core::Capital(typed[0]);
    }
    return typed;
}

std::string InitialAsTaken(std::string typed) {
    return core::InCapitals(std::move(typed));
}

bool MustEnterArea(float stored) {
    return stored < kLeastArea;
}

bool AmountOutsideLimits(const FormField& field, float stored) {
    // 0 is within the limits, so an amount may be left at nothing, unlike a footage.
    return stored < 0 || stored > field.upperLimit;
}

namespace {

// A date has a value when its numeric value is not 0: "000000" and an
// empty date have none.
bool DateHasValue(std::string_view inServiceDate) {
    return core::NumericValue(inServiceDate) != 0;
}

} // namespace

bool RentConflicts(const record::TaxRecord& record, int conflict, bool answersYes) {
    // Every conflict needs a rent, so setting Rent to 0 ends all seven at once.
    if (record.Rent == 0) {
        return false;
    }
    switch (conflict) {
    case 1:
        return answersYes;
    case 2:
        return DateHasValue(record.InServiceDate);
    case 3:
        return record.StraightLine != 0;
    case 4:
        return record.CostBasis != 0;
    case 5:
        return record.MortgageInterest != 0;
    case 6:
        return record.PropertyTax != 0;
    // Conflict 7 is the same clash seen from the rent: one owner's figure out of the five is
    // enough.
    case 7:
        // The answer to the depreciation question takes no part here.
        return record.PropertyTax != 0 || record.MortgageInterest != 0 || record.CostBasis != 0 ||
               record.StraightLine != 0 || DateHasValue(record.InServiceDate);
    default:
        return false;
    }
}

// Undoes exactly what RentConflicts tests under the same number, so the two switches must change
// together. An unknown number changes nothing, as it is no conflict there.
void ResetRentConflict(record::TaxRecord& record, int conflict) {
    switch (conflict) {
    case 1:
        record.NoDepreciation = 1;
        break;
    case 2:
        record.InServiceDate.clear();
        break;
    case 3:
        record.StraightLine = 0;
        break;
    case 4:
        record.CostBasis = 0;
        break;
    case 5:
        record.MortgageInterest = 0;
        break;
    case 6:
        record.PropertyTax = 0;
        break;
    // Here the rent gives way and the owner's figures stay.
    case 7:
        record.Rent = 0;
        break;
    default:
        break;
    }
}

bool KeepsHoursOfCare(const record::TaxRecord& record) {
    return record.DaycareProvider != 0;
}

std::optional<int> PropertyClass(std::string_view inServiceDate) {
    const double day = depreciation::DayNumber(depreciation::ReadServiceDate(inServiceDate));
    // The first day of 1981 is inside and the first day of 1987 outside. With both ends settled
    // here, the tests below need only the boundaries between the classes.
    if (day < kFirst15Year || day >= kAfter19Year) {
        return std::nullopt;
    }
    if (day < kFirst18Year) {
        return 15;
    }
    return day < kFirst19Year ? 18 : 19;
}

bool AcceptedLifePeriod(int propertyClass, int period) {
    // For class 18 the periods 18, 35 and 45 are taken, and 19 is refused though it is another
    // class's own. The class itself is not checked.
    return period == propertyClass || period == kLongPeriods[0] || period == kLongPeriods[1];
}

} // namespace larkspan::entry

// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

// The rules by which the data entry form takes a value, without the screen:
// the limits of the footages and amounts, the must-enter rule, the rent
// conflicts, the hours of care and the property-life classes. The form
// applies them as each field is left, with its boxes; the import of a
// taxpayer from a file applies the same ones, with a line of text.

#include "entry/form_fields.h"
#include "record/tax_record.h"

#include <optional>
#include <string>
#include <string_view>

namespace larkspan::entry {

// Why a footage or an amount is refused; each has its box on the form.
enum class Refusal {
    HomeAreaTooLarge,   // area box 1
    OfficeAreaTooLarge, // area box 2
    MustEnter,
    InputError,
};

// A footage below this asks for a value.
inline constexpr double kLeastArea = 1;

// A footage as typed, before it is stored: too large above its field's own
// limit, and for the office above the home's footage in `record` too.
std::optional<Refusal> TypedAreaRefusal(const FormField& field, const record::TaxRecord& record,
                                        double typed);

// A footage of home once stored: below the office's footage it is refused
// with the office's box, as an office above the home is, so that the
// office never ends larger than its home whichever was typed last.
bool HomeBelowOffice(const record::TaxRecord& record);

// A footage once stored: below kLeastArea it must be entered.
bool MustEnterArea(float stored);

// An amount once stored: below 0 or above the field's upper limit.
bool AmountOutsideLimits(const FormField& field, float stored);

// The hours and weeks of care: the Day Care Info window's fields are this
// many cells wide, and take no more hours than a week has nor more weeks
// than a year.
inline constexpr int kCareWidth = 3;
inline constexpr double kMostHoursPerWeek = 168;
inline constexpr double kMostWeeksPerYear = 52;
double MostCare(float record::TaxRecord::*member);
bool CareOutsideLimits(float record::TaxRecord::*member, float stored);

// The characters the field editor takes: every text of the form is made of these.
inline constexpr int kFirstTypable = 32;
inline constexpr int kLastTypable = 125; // the tilde (126) and all above are refused
bool IsTypable(char c);

// What the form keeps of a typed name (its first letter made upper case)
// and of a typed middle initial (made upper case).
std::string NameAsTaken(std::string typed);
std::string InitialAsTaken(std::string typed);

// True when the record shows a home owner's figure that conflicts with the
// rent entered. Conflict 1 is about the answer to the depreciation question,
// which is not yet taken when it is tested: `answersYes` gives it.
bool RentConflicts(const record::TaxRecord& record, int conflict, bool answersYes = false);

// Applies the conflict's reset: the owner's figure (or, for conflict 7, the
// rent) goes back to nothing.
void ResetRentConflict(record::TaxRecord& record, int conflict);

// Hours and weeks of care count only for a daycare provider: the form
// clears them when the daycare answer is no.
bool KeepsHoursOfCare(const record::TaxRecord& record);

// The property class (15, 18 or 19 years) of a home placed in service on the
// MMDDYY date; nothing for a date outside 01/01/81 to 12/31/86.
std::optional<int> PropertyClass(std::string_view inServiceDate);

// The life periods the property-life question takes for a class: the
// class's own, 35 and 45 years; kMostLifePeriod is the longest of all.
bool AcceptedLifePeriod(int propertyClass, int period);
inline constexpr int kMostLifePeriod = 45;

} // namespace larkspan::entry

// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

// The 28 fields of the tax record, once: where each lies in a data file, how
// wide it is there, the member that holds it, its key in a JSON file and
// what its value is. The data file, the JSON file and the form all go by
// this table.

#include "record/tax_record.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace larkspan::record {

// A text is its width of characters; an amount a single; a choice a 16-bit
// integer, stored as a single and rounded on reading.
using TextMember = std::string TaxRecord::*;
using AmountMember = float TaxRecord::*;
using ChoiceMember = std::int16_t TaxRecord::*;
using RecordMember = std::variant<TextMember, AmountMember, ChoiceMember>;

// What a field's value is, as a JSON file holds it.
enum class ValueKind {
    Footage,    // a number: the footage of home or office
    Amount,     // a number: money
    Care,       // a number: hours per week or weeks per year of day care
    Text,       // a text the form can type, no longer than its field
    Flag,       // true or false: a choice kept as 1 or 0
    FormType,   // "C" for Schedule C, "2106" for Form 2106
    LifePeriod, // a whole number of years, one the property-life question takes
};

struct RecordField {
    std::size_t offset; // in the data file's record 1
    std::size_t width;  // bytes there: a text's characters, 4 for a single
    RecordMember member;
    std::string_view jsonKey; // its key in a JSON file
    ValueKind kind;
};

inline constexpr std::size_t kRecordFieldCount = 28;

// clang-format off
inline constexpr std::array<RecordField, kRecordFieldCount> kRecordFields{{
//   offset wid member                                  jsonKey                     kind
    {  0,  4, &TaxRecord::OfficeArea,               "officeArea",               ValueKind::Footage},
    {  4,  4, &TaxRecord::HomeArea,                 "homeArea",                 ValueKind::Footage},
    {  8,  6, &TaxRecord::InServiceDate,            "inServiceDate",            ValueKind::Text},
    { 14,  4, &TaxRecord::MortgageInterest,         "mortgageInterest",         ValueKind::Amount},
    { 18,  4, &TaxRecord::PropertyTax,              "propertyTax",              ValueKind::Amount},
    { 22,  4, &TaxRecord::Insurance,                "insurance",                ValueKind::Amount},
    { 26,  4, &TaxRecord::GasUtilities,             "gasUtilities",             ValueKind::Amount},
    { 30,  4, &TaxRecord::ElectricUtilities,        "electricUtilities",        ValueKind::Amount},
    { 34,  4, &TaxRecord::OtherUtilities,           "otherUtilities",           ValueKind::Amount},
    { 38,  4, &TaxRecord::Maintenance,              "maintenance",              ValueKind::Amount},
    { 42,  4, &TaxRecord::BusinessExpenses,         "businessExpenses",         ValueKind::Amount},
    { 46,  4, &TaxRecord::GrossProfit,              "grossProfit",              ValueKind::Amount},
    { 50,  4, &TaxRecord::CostBasis,                "costBasis",                ValueKind::Amount},
    { 54,  4, &TaxRecord::WeeksPerYear,             "weeksPerYear",             ValueKind::Care},
    { 58,  4, &TaxRecord::HoursPerWeek,             "hoursPerWeek",             ValueKind::Care},
    { 62,  4, &TaxRecord::Rent,                     "rent",                     ValueKind::Amount},
    { 66,  4, &TaxRecord::CasualtyLosses,           "casualtyLosses",           ValueKind::Amount},
    { 70,  4, &TaxRecord::IndirectCarryForward,     "indirectCarryForward",     ValueKind::Amount},
    { 74,  4, &TaxRecord::DepreciationCarryForward, "depreciationCarryForward", ValueKind::Amount},
    { 78, 20, &TaxRecord::LastName,                 "lastName",                 ValueKind::Text},
    { 98,  1, &TaxRecord::MiddleInitial,            "middleInitial",            ValueKind::Text},
    { 99, 15, &TaxRecord::FirstName,                "firstName",                ValueKind::Text},
    {114,  9, &TaxRecord::Ssn,                      "ssn",                      ValueKind::Text},
    {123,  4, &TaxRecord::StraightLine,             "straightLine",             ValueKind::Flag},
    {127,  4, &TaxRecord::DaycareProvider,          "daycareProvider",          ValueKind::Flag},
    {131,  4, &TaxRecord::Form2106Filer,            "form",                     ValueKind::FormType},
    {135,  4, &TaxRecord::LifePeriod,               "lifePeriod",               ValueKind::LifePeriod},
    {139,  4, &TaxRecord::NoDepreciation,           "noDepreciation",           ValueKind::Flag},
}};
// clang-format on

// The field a member holds; nullptr for none. Constant, so that another
// table can be checked against this one as it is compiled.
constexpr const RecordField* FindRecordField(const RecordMember& member) {
    for (const RecordField& field : kRecordFields) {
        if (field.member == member) {
            return &field;
        }
    }
    return nullptr;
}

// The field of that JSON key; nullptr for none.
const RecordField* FindRecordField(std::string_view key);

// The field a member holds (taken by value, so that no reference to a
// member made for the call is ever held).
const RecordField& RecordFieldOf(RecordMember member);

} // namespace larkspan::record

// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

// The 25 fields of the data entry form, in the order of their cycle: where
// each stands, how wide it is, its help topic, where Up leads, which member
// of the tax record it edits (its place in the file and in a JSON file are
// the record's table, record/record_fields.h), and its limits. Drawing,
// editing and moving between the fields all read this one table.

#include "record/record_fields.h"

#include <array>
#include <cstdint>
#include <string>

namespace larkspan::entry {

// How a field's value is shown, offered and taken.
enum class FieldKind {
    Name,             // first and last name: first letter made upper case
    Initial,          // middle initial: made upper case
    Ssn,              // shown ddd-dd-dddd
    HomeArea,         // footage of home
    OfficeArea,       // footage of office
    Daycare,          // yes/no: daycare provider
    TakeDepreciation, // yes/no: the record keeps the opposite, NoDepreciation
    InServiceDate,    // MMDDYY, shown MM/DD/YY
    StraightLine,     // yes/no
    Amount,           // money, "######,.##"
    FormType,         // "C" Schedule C, "2" Form 2106
};

using record::AmountMember;
using record::ChoiceMember;
using record::RecordMember;
using record::TextMember;

struct FormField {
    int number;
    FieldKind kind;
    RecordMember member;
    int row;
    int column; // the field's first cell; its value is written from here too
    int width;
    int helpTopic;
    int up;                    // the field Up leads to
    int upWithoutDepreciation; // where Up leads instead while no depreciation is taken (0: `up`)
    int blankBefore;           // cells blanked from `column` before the edit (0: none)
    int blankAfter;            // cells blanked from `column` before the value is written again
    double upperLimit;         // areas and amounts: the highest value accepted (0: no limit)
    int rentConflict;          // the rent conflict tested when the field is left (0: none)
};

inline constexpr int kFieldCount = 25;
inline constexpr int kFirstDepreciationField = 9; // fields 9 to 11 matter only with depreciation
inline constexpr int kLastDepreciationField = 11;

using record::TaxRecord;

// clang-format off
inline constexpr std::array<FormField, kFieldCount> kFormFields{{
//  #   kind                        member                                row col wid help up  upND before after limit  conflict
    {1,  FieldKind::Name,             &TaxRecord::FirstName,                3, 13, 15,  1, 25, 0,   0,   15,      0,      0},
    {2,  FieldKind::Initial,          &TaxRecord::MiddleInitial,            3, 32,  1,  2,  1, 0,   0,    2,      0,      0},
    {3,  FieldKind::Name,             &TaxRecord::LastName,                 3, 40, 20,  3,  2, 0,   0,   20,      0,      0},
    {4,  FieldKind::Ssn,              &TaxRecord::Ssn,                      3, 65,  9,  4,  3, 0,  11,   11,      0,      0},
    {5,  FieldKind::HomeArea,         &TaxRecord::HomeArea,                 4, 18,  5,  5,  4, 0,   8,    6,  10000,      0},
    {6,  FieldKind::OfficeArea,       &TaxRecord::OfficeArea,               4, 45,  5,  6,  5, 0,   7,    6,   5000,      0},
    {7,  FieldKind::Daycare,          &TaxRecord::DaycareProvider,          4, 76,  1,  7,  6, 0,   3,    3,      0,      0},
    {8,  FieldKind::TakeDepreciation, &TaxRecord::NoDepreciation,           6, 45,  1, 27,  7, 0,   3,    3,      0,      1},
    {9,  FieldKind::InServiceDate,    &TaxRecord::InServiceDate,            7, 45,  6,  8,  8, 0,   8,    6,      0,      2},
    {10, FieldKind::StraightLine,     &TaxRecord::StraightLine,             8, 45,  1,  9,  9, 0,   8,    6,      0,      3},
    {11, FieldKind::Amount,           &TaxRecord::CostBasis,                9, 45,  9, 10, 10, 0,  12,    9, 999999,      4},
    {12, FieldKind::Amount,           &TaxRecord::MortgageInterest,        10, 45,  9, 11, 11, 8,  12,    9, 300000,      5},
    {13, FieldKind::Amount,           &TaxRecord::PropertyTax,             11, 45,  9, 12, 12, 0,  12,    9,  99999,      6},
    {14, FieldKind::Amount,           &TaxRecord::Rent,                    12, 45,  9, 13, 13, 0,  12,    9, 500000,      7},
    {15, FieldKind::Amount,           &TaxRecord::Insurance,               13, 45,  9, 14, 14, 0,  12,    9, 500000,      0},
    {16, FieldKind::Amount,           &TaxRecord::GasUtilities,            14, 45,  9, 15, 15, 0,  12,    9, 500000,      0},
    {17, FieldKind::Amount,           &TaxRecord::ElectricUtilities,       15, 45,  9, 16, 16, 0,  12,    9, 500000,      0},
    {18, FieldKind::Amount,           &TaxRecord::OtherUtilities,          16, 45,  9, 17, 17, 0,  12,    9, 500000,      0},
    {19, FieldKind::Amount,           &TaxRecord::Maintenance,             17, 45,  9, 18, 18, 0,  12,    9, 500000,      0},
    {20, FieldKind::Amount,           &TaxRecord::BusinessExpenses,        18, 45,  9, 19, 19, 0,  12,    9, 999999,      0},
    {21, FieldKind::Amount,           &TaxRecord::GrossProfit,             19, 45,  9, 20, 20, 0,  12,    9, 999999,      0},
    {22, FieldKind::Amount,           &TaxRecord::CasualtyLosses,          20, 45,  9, 21, 21, 0,  12,    9, 500000,      0},
    {23, FieldKind::Amount,           &TaxRecord::IndirectCarryForward,    21, 45,  9, 22, 22, 0,  12,    9, 999999,      0},
    {24, FieldKind::Amount,           &TaxRecord::DepreciationCarryForward,22, 45,  9, 23, 23, 0,  12,    9, 999999,      0},
    {25, FieldKind::FormType,         &TaxRecord::Form2106Filer,           23, 46,  1, 26, 24, 0,   1,    1,      0,      0},
}};
// clang-format on

// Field 1 to 25.
const FormField& Field(int number);

// The form field that edits `member`; nullptr for the members edited in the
// day care window and the property-life question.
const FormField* FieldFor(const RecordMember& member);

// The member of the record a field edits, of the type its kind keeps.
std::string& TextOf(TaxRecord& record, const FormField& field);
float& AmountOf(TaxRecord& record, const FormField& field);
std::int16_t& ChoiceOf(TaxRecord& record, const FormField& field);
const std::string& TextOf(const TaxRecord& record, const FormField& field);
float AmountOf(const TaxRecord& record, const FormField& field);
std::int16_t ChoiceOf(const TaxRecord& record, const FormField& field);

} // namespace larkspan::entry

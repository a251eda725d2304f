// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

// The keys under which a taxpayer's record stands in a JSON file, in the
// record's order, and what kind of value each holds. Export writes them in
// this order; import takes them in any order and refuses every other key.

#include "entry/form_fields.h"

#include <span>
#include <string_view>

namespace larkspan::transfer {

// What names the file as a taxpayer of this program, and its version.
inline constexpr std::string_view kFormatKey = "format";
inline constexpr std::string_view kFormat = "larkspan-1990-taxpayer/1";
// The figures worked out from the record: written, never read.
inline constexpr std::string_view kWorksheetKey = "worksheet";
// The words of the form type: Form2106Filer 0 and -1.
inline constexpr const char* kScheduleC = "C";
inline constexpr const char* kForm2106 = "2106";

enum class KeyKind {
    Footage,    // a number: the footage of home or office
    Amount,     // a number: money
    Care,       // a number: hours per week or weeks per year of day care
    Text,       // a text the form can type, no longer than its field
    Flag,       // true or false: a choice kept as 1 or 0
    FormType,   // "C" for Schedule C, "2106" for Form 2106
    LifePeriod, // a whole number of years, one the property-life question takes
};

struct TaxpayerKey {
    std::string_view name;
    KeyKind kind;
    entry::RecordMember member;
};

// Every member of the record, in the order of the data file.
std::span<const TaxpayerKey> TaxpayerKeys();

// The key of that name; nullptr for none.
const TaxpayerKey* FindTaxpayerKey(std::string_view name);

// The key of a member of the record (taken by value, so that no reference
// to a member made for the call is ever held).
const TaxpayerKey& KeyOf(entry::RecordMember member);

} // namespace larkspan::transfer

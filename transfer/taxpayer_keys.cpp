// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "transfer/taxpayer_keys.h"

#include <stdexcept>

namespace larkspan::transfer {

namespace {

using record::TaxRecord;

// clang-format off
constexpr TaxpayerKey kKeys[] = {
    {"officeArea",               KeyKind::Footage,    &TaxRecord::OfficeArea},
    {"homeArea",                 KeyKind::Footage,    &TaxRecord::HomeArea},
    {"inServiceDate",            KeyKind::Text,       &TaxRecord::InServiceDate},
    {"mortgageInterest",         KeyKind::Amount,     &TaxRecord::MortgageInterest},
    {"propertyTax",              KeyKind::Amount,     &TaxRecord::PropertyTax},
    {"insurance",                KeyKind::Amount,     &TaxRecord::Insurance},
    {"gasUtilities",             KeyKind::Amount,     &TaxRecord::GasUtilities},
    {"electricUtilities",        KeyKind::Amount,     &TaxRecord::ElectricUtilities},
    {"otherUtilities",           KeyKind::Amount,     &TaxRecord::OtherUtilities},
    {"maintenance",              KeyKind::Amount,     &TaxRecord::Maintenance},
    {"businessExpenses",         KeyKind::Amount,     &TaxRecord::BusinessExpenses},
    {"grossProfit",              KeyKind::Amount,     &TaxRecord::GrossProfit},
    {"costBasis",                KeyKind::Amount,     &TaxRecord::CostBasis},
    {"weeksPerYear",             KeyKind::Care,       &TaxRecord::WeeksPerYear},
    {"hoursPerWeek",             KeyKind::Care,       &TaxRecord::HoursPerWeek},
    {"rent",                     KeyKind::Amount,     &TaxRecord::Rent},
    {"casualtyLosses",           KeyKind::Amount,     &TaxRecord::CasualtyLosses},
    {"indirectCarryForward",     KeyKind::Amount,     &TaxRecord::IndirectCarryForward},
    {"depreciationCarryForward", KeyKind::Amount,     &TaxRecord::DepreciationCarryForward},
    {"lastName",                 KeyKind::Text,       &TaxRecord::LastName},
    {"middleInitial",            KeyKind::Text,       &TaxRecord::MiddleInitial},
    {"firstName",                KeyKind::Text,       &TaxRecord::FirstName},
    {"ssn",                      KeyKind::Text,       &TaxRecord::Ssn},
    {"straightLine",             KeyKind::Flag,       &TaxRecord::StraightLine},
    {"daycareProvider",          KeyKind::Flag,       &TaxRecord::DaycareProvider},
    {"form",                     KeyKind::FormType,   &TaxRecord::Form2106Filer},
    {"lifePeriod",               KeyKind::LifePeriod, &TaxRecord::LifePeriod},
    {"noDepreciation",           KeyKind::Flag,       &TaxRecord::NoDepreciation},
};
// clang-format on

} // namespace

// The view covers the constant table itself, not a copy, so it stays valid for the whole run and
// its entries can be pointed to freely. Walking it gives the rows in table order, "officeArea"
// first and "noDepreciation" last.
std::span<const TaxpayerKey> TaxpayerKeys() {
    return kKeys;
}

// Looks a key up by its exact spelling, case included: "homeArea" finds its row, "homearea" and an
// empty name do not. "format" and "worksheet" have no row here either, so a caller must deal with
// those two before it takes a null result for an unknown key.
const TaxpayerKey* FindTaxpayerKey(std::string_view name) {
    // The loop variable has to stay a reference: the address returned below is that of the table's
    // row, where a copy's would dangle on return.
    for (const TaxpayerKey& key : kKeys) {
        if (key.name == name) {
            return &key;
        }
    }
    return nullptr;
}

// The reverse lookup, from a member of the record to its row: &TaxRecord::Form2106Filer gives the
// row "form". It compares which member is meant, not a value held in some record, and no member
// stands in two rows, so the first match is the only one.
const TaxpayerKey& KeyOf(entry::RecordMember member) {
    for (const TaxpayerKey& key : kKeys) {
        if (key.member == member) {
            return key;
        }
    }
    // A name without a row is an ordinary answer above, but a member without one is a mistake in
    // the program, hence the throw. A member added to the record without a row still compiles and
    // ends here once its key is asked for.
    throw std::logic_error("a member of the record without its key");
}

} // namespace larkspan::transfer

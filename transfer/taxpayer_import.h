#pragma once

// A taxpayer's record from the JSON text of a taxpayer file, checked by the
// rules the data entry form applies: the limits of the footages and
// amounts, the must-enter rule, the rent conflicts, the hours of care and
// the property-life classes. Keys left out keep the values of a new record;
// every key this program does not write is refused by name; "worksheet" is
// never read.

#include "record/tax_record.h"

#include <optional>
#include <string>
#include <string_view>

namespace larkspan::transfer {

struct ImportedTaxpayer {
    // The record, with its texts at their fields' widths; empty when refused.
    std::optional<record::TaxRecord> record;
    // Why it is refused, one line naming the key, its value and the rule:
    // "\"homeArea\": 10001: above 10000, the most square feet of a home".
    std::string refusal;
};

ImportedTaxpayer ImportTaxpayer(std::string_view json);

} // namespace larkspan::transfer

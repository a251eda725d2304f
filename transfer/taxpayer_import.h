// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

// A taxpayer's record from the JSON text of a taxpayer file, checked by the
// rules the data entry form applies: a value is refused where its field
// would refuse it when left (the limits of the footages, amounts, hours and
// weeks, the must-enter rule, the characters the field editor takes, the
// width of the field), a combination only where no order of typing makes it
// (an office above its home, a rent beside an owner's figure, hours of care
// without day care, a life period without straight line). The form's
// rewrites are made too: a name's first letter and the middle initial in
// capitals. Keys left out keep the values of a new record; every key this
// program does not write is refused by name; "format" must be there;
// "worksheet" is never read.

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

#pragma once

// A taxpayer's record as a JSON text (RFC 8259, UTF-8, one object, two-space
// indent): "format" with the file's version, every member of the record in
// the data file's order under its key, and "worksheet" with the figures
// worked out from it, for reading only.

#include "record/tax_record.h"
#include "reports/deduction.h"

#include <stdexcept>
#include <string>

namespace larkspan::transfer {

// A record that no JSON file can hold: an amount that is not a number or
// is infinite (only a damaged data file has one).
class ExportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The JSON text of `record`, ending with a line end. Numbers are the
// shortest decimal that reads back as the same single, texts are without
// their padding, choices true or false, the form "C" or "2106". `figures`
// are those of the record, for the "worksheet" object.
std::string TaxpayerJson(const record::TaxRecord& record, const reports::DeductionFigures& figures);

} // namespace larkspan::transfer

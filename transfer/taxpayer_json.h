// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

// A taxpayer's record as a JSON text (RFC 8259, UTF-8, one object, two-space
// indent): "format" with the file's version, every member of the record in
// the data file's order under its key, and "worksheet" with the figures
// worked out from it, for reading only.

#include "record/tax_file.h"
#include "reports/deduction.h"

#include <stdexcept>
#include <string>

namespace larkspan::transfer {

// A record that no JSON file can hold: a field holding a single that is not
// a number or is infinite (only a damaged data file has one).
class ExportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The JSON text of the record that a data file holds, ending with a line
// end: every value as the file holds it. Numbers are the shortest decimal
// that reads back as the same single, texts are without their padding; a
// choice holding one of the form's own values is true or false (the form
// "C" or "2106"), any other value its number. `figures` are those of the
// record, for the "worksheet" object, each as the worksheet prints it.
std::string TaxpayerJson(const record::RecordBytes& stored,
                         const reports::DeductionFigures& figures);

} // namespace larkspan::transfer

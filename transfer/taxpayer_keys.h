// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

// The keys of a taxpayer's JSON file besides the record's own: the record's
// fields stand under the keys of the record's table (record/record_fields.h),
// in its order. Export writes them in this order; import takes them in any
// order and refuses every other key.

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

} // namespace larkspan::transfer

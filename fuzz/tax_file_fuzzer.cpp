// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
// The data file loader on any file content. Loading either fills the record
// or raises a run-time error, and leaves the record in memory as it was when
// it fails; a record loaded packs into the same 143 bytes again after its
// own round trip through the record layout.

#include "fuzz/fuzz_support.h"
#include "platform/errors/runtime_error.h"
#include "record/tax_file.h"

#include <cstdint>

using namespace larkspan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::ScratchDir dir;
    const std::string path = dir.Write("FUZZ.QOV", fuzz::Bytes(data, size));

    record::TaxRecord record;
    record::FreshTaxRecord(record);
    const record::TaxRecord before = record;
    try {
        record::TaxFile::OpenTaxFile(path).ReadTaxRecord(record);
    } catch (const platform::RunTimeError&) {
        if (record::PackTaxRecord(record) != record::PackTaxRecord(before)) {
            fuzz::Broken("a failed load changed the record in memory");
        }
        return 0;
    }
    const record::RecordBytes packed = record::PackTaxRecord(record);
    if (record::PackTaxRecord(record::UnpackTaxRecord(packed)) != packed) {
        fuzz::Broken("a loaded record does not pack the same after unpacking");
    }
    return 0;
}

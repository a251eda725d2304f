// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
// The rate-table reader on any file content and any number of rows (the
// first byte chooses it). Loading either replaces rows 1 to N, columns 1 to
// 12 and nothing else, or raises a run-time error and leaves the area
// exactly as it was.

#include "core/depreciation_table.h"
#include "depreciation/rate_table.h"
#include "fuzz/fuzz_support.h"
#include "platform/errors/runtime_error.h"

#include <bit>
#include <cstdint>
#include <filesystem>

using namespace larkspan;

namespace {

// An area whose every cell says where it is, so that a cell written where
// it should not be shows.
core::DepreciationTable Marked() {
    core::DepreciationTable table;
    for (int row = 0; row < core::DepreciationTable::kRows; ++row) {
        for (int column = 0; column < core::DepreciationTable::kColumns; ++column) {
            table.cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] =
                static_cast<float>(1000 + row * 100 + column);
        }
    }
    return table;
}

bool SameCell(const core::DepreciationTable& a, const core::DepreciationTable& b, int row,
              int column) {
    const float x = a.cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
    const float y = b.cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
    return std::bit_cast<std::uint32_t>(x) == std::bit_cast<std::uint32_t>(y);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::ScratchDir dir;
    // Tables are opened by bare name in the current directory.
    static const bool inDir = [] {
        std::filesystem::current_path(dir.Path());
        return true;
    }();
    (void)inDir;
    if (size == 0) {
        return 0;
    }
    const int rows = 1 + data[0] % depreciation::kMostTableRows;
    (void)dir.Write("FUZZ.TBL", fuzz::Bytes(data + 1, size - 1));

    const core::DepreciationTable before = Marked();
    core::DepreciationTable table = before;
    bool loaded = true;
    try {
        depreciation::LoadRateTable(table, "FUZZ.TBL", rows);
    } catch (const platform::RunTimeError&) {
        loaded = false;
    }
    for (int row = 0; row < core::DepreciationTable::kRows; ++row) {
        for (int column = 0; column < core::DepreciationTable::kColumns; ++column) {
            const bool loadedCell = loaded && row >= 1 && row <= rows && column >= 1;
            if (!loadedCell && !SameCell(table, before, row, column)) {
                fuzz::Broken(loaded ? "a load wrote outside rows 1 to N, columns 1 to 12"
                                    : "a failed load changed the table area");
            }
        }
    }
    return 0;
}

// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

#include <array>

namespace larkspan::core {

// A rate-table area: rows 0-46 (recovery years) by columns 0-12
// (months placed in service) of percentages. Row 0 and column 0 are never
// loaded and stay zero; a load fills rows 1 to N and leaves the rows above N
// as an earlier load left them.
struct DepreciationTable {
    static constexpr int kRows = 47;
    static constexpr int kColumns = 13;
    std::array<std::array<float, kColumns>, kRows> cells{};
};

} // namespace larkspan::core

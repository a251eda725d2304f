// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

// The character patterns that big text is drawn from.

#include <array>
#include <cstdint>

namespace larkspan::screen {

// One character's 8 x 8 pattern: eight rows, top row first, bit 7 the
// leftmost cell.
using Glyph8x8 = std::array<std::uint8_t, 8>;

// The patterns of characters 0 to 127 (code page 437).
extern const std::array<Glyph8x8, 128> kFont8x8;

} // namespace larkspan::screen

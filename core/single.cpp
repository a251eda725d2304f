// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "core/single.h"

#include <limits>

namespace larkspan::core {

float ToSingle(double value) {
    constexpr double largest = std::numeric_limits<float>::max();
    // Halfway between the largest single and the next power of two: from here
    // on, rounding to nearest gives an infinity.
    constexpr double overflowAt = largest + 0x1p103;
    if (value >= overflowAt) {
        return std::numeric_limits<float>::infinity();
    }
    if (value <= -overflowAt) {
        return -std::numeric_limits<float>::infinity();
    }
    if (value > largest) {
        return std::numeric_limits<float>::max();
    }
    if (value < -largest) {
        return -std::numeric_limits<float>::max();
    }
    return static_cast<float>(value);
}

} // namespace larkspan::core

// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "entry/typed_number.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <string>
#include <string_view>

namespace larkspan::entry {

int ShortestTypedText(float stored) {
    if (!std::isfinite(stored)) {
        return INT_MAX;
    }
    const int sign = std::signbit(stored) ? 1 : 0;
    if (stored == 0) {
        return 1 + sign; // "0", "-0"
    }
    // The fewest digits that give back the same single, as d.ddde±x: every
    // text that yields the single holds at least these digits, and a text
    // of them is shortest written as digits and zeros, digits around a
    // point, a point before zeros and digits, or digits and an exponent.
    std::array<char, 32> buffer{};
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                       std::abs(stored), std::chars_format::scientific);
    const std::string_view text(buffer.data(), written.ptr);
    const std::size_t e = text.find('e');
    const int digits = static_cast<int>(
        std::count_if(text.begin(), text.begin() + e, [](char c) { return c != '.'; }));
    int exponent = 0; // of the first digit
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(),
                    exponent);
    const int lastDigit = exponent - digits + 1; // the power of ten of the last digit
    int fixed = 0;
    if (lastDigit >= 0) {
        fixed = digits + lastDigit; // "1500"
    } else if (exponent >= 0) {
        fixed = digits + 1; // "12.5"
    } else {
        fixed = digits - exponent; // ".025": the point, the zeros, the digits
    }
    const int scientific =
        lastDigit == 0 ? fixed : digits + 1 + static_cast<int>(std::to_string(lastDigit).size());
    return sign + std::min(fixed, scientific);
}

bool TypableIn(float stored, int width) {
    return ShortestTypedText(stored) <= width;
}

} // namespace larkspan::entry

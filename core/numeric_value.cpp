// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "core/numeric_value.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

namespace larkspan::core {

namespace {

// An exponent stops growing here: far beyond any double, small enough to
// add to a digit count without overflow.
constexpr std::int64_t kLargestExponent = 1'000'000;

std::string WithoutBlanks(std::string_view text) {
    std::string compact;
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\n') {
            compact += c;
        }
    }
    return compact;
}

bool IsDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// The leading number of a text without blanks, taken apart.
struct Number {
    bool negative = false;
    std::string mantissa; // digits with at most one point; empty: no number
    std::int64_t exponent = 0;
};

Number Scan(const std::string& compact) {
    Number number;
    std::size_t pos = 0;
    if (pos < compact.size() && (compact[pos] == '+' || compact[pos] == '-')) {
        number.negative = compact[pos] == '-';
        ++pos;
    }
    const std::size_t start = pos;
    bool digits = false;
    bool point = false;
    for (; pos < compact.size(); ++pos) {
        if (IsDigit(compact[pos])) {
            digits = true;
        } else if (compact[pos] == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!digits) {
        return number;
    }
    number.mantissa = compact.substr(start, pos - start);
    if (pos >= compact.size() || std::string_view("EeDd").find(compact[pos]) == std::string::npos) {
        return number;
    }
    ++pos;
    bool negativeExponent = false;
    if (pos < compact.size() && (compact[pos] == '+' || compact[pos] == '-')) {
        negativeExponent = compact[pos] == '-';
        ++pos;
    }
    for (; pos < compact.size() && IsDigit(compact[pos]); ++pos) {
        number.exponent = std::min(number.exponent * 10 + (compact[pos] - '0'), kLargestExponent);
    }
    if (negativeExponent) {
        number.exponent = -number.exponent;
    }
    return number;
}

// The power of ten of the number's first significant digit (0 for 1 to
// 9.99..., -1 for 0.1 to 0.99...). Only asked of a number that is not 0.
std::int64_t Magnitude(const Number& number) {
    const std::string& m = number.mantissa;
    const auto point = static_cast<std::int64_t>(std::min(m.find('.'), m.size()));
    const auto first = static_cast<std::int64_t>(m.find_first_of("123456789"));
    const std::int64_t digit = first < point ? point - first - 1 : point - first;
    return digit + number.exponent;
}

// The text without the commas that separate thousands in its whole part.
std::string WithoutThousandsCommas(const std::string& compact) {
    std::string out;
    std::size_t pos = 0;
    if (pos < compact.size() && (compact[pos] == '+' || compact[pos] == '-')) {
        out += compact[pos++];
    }
    auto threeDigitsAt = [&compact](std::size_t at) {
        return at + 3 <= compact.size() && IsDigit(compact[at]) && IsDigit(compact[at + 1]) &&
               IsDigit(compact[at + 2]) && (at + 3 == compact.size() || !IsDigit(compact[at + 3]));
    };
    for (; pos < compact.size(); ++pos) {
        const char c = compact[pos];
        if (IsDigit(c)) {
            out += c;
        } else if (c != ',' || out.empty() || !IsDigit(out.back()) || !threeDigitsAt(pos + 1)) {
            break;
        }
    }
    return out + compact.substr(pos);
}

} // namespace

double FigureValue(std::string_view text) {
    return NumericValue(WithoutThousandsCommas(WithoutBlanks(text)));
}

double NumericValue(std::string_view text) {
    const Number number = Scan(WithoutBlanks(text));
    if (number.mantissa.empty()) {
        return 0;
    }
    if (number.mantissa.find_first_of("123456789") == std::string::npos) {
        return number.negative ? -0.0 : 0.0; // 0 whatever its exponent says
    }
    std::string written = number.mantissa;
    if (number.exponent != 0) {
        written += 'e' + std::to_string(number.exponent);
    }
    double value = 0;
    const auto result = std::from_chars(written.data(), written.data() + written.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Too far from 0 for a double: a huge number is above every limit,
        // so it is refused as too large rather than taken as 0; one too
        // near 0 is 0.
        value = Magnitude(number) >= 0 ? std::numeric_limits<double>::infinity() : 0;
    } else if (result.ec != std::errc()) {
        return 0;
    }
    return number.negative ? -value : value;
}

} // namespace larkspan::core

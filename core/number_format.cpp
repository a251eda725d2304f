// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "core/number_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace larkspan::core {
namespace {

struct Picture {
    int WholePositions = 0; // "#" before the point, plus one for a comma
    int Decimals = 0;       // "#" after the point
    bool HasPoint = false;
    bool Commas = false;
};

Picture ReadPicture(std::string_view picture) {
    Picture p;
    bool afterPoint = false;
    for (char c : picture) {
        if (c == '.') {
            afterPoint = true;
            p.HasPoint = true;
        } else if (c == ',' && !afterPoint) {
            p.Commas = true;
            ++p.WholePositions;
        } else if (c == '#') {
            ++(afterPoint ? p.Decimals : p.WholePositions);
        }
    }
    return p;
}

// The single as a person reads it: the shortest fixed-point text that reads
// back as the same single, without its sign.
struct Decimal {
    bool Negative = false;
    std::string Whole;    // at least one digit
    std::string Fraction; // possibly empty
};

Decimal ShortestDecimal(float value) {
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed);
    std::string_view text(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
    Decimal d;
    if (!text.empty() && text.front() == '-') {
        d.Negative = true;
        text.remove_prefix(1);
    }
    const std::size_t point = text.find('.');
    d.Whole = std::string(text.substr(0, point));
    if (point != std::string_view::npos) {
        d.Fraction = std::string(text.substr(point + 1));
    }
    return d;
}

// Rounds to a number of decimals, halves away from zero (the sign is kept
// apart, so rounding the magnitude up is away from zero).
void RoundTo(Decimal& d, int decimals) {
    const auto keep = static_cast<std::size_t>(decimals);
    if (d.Fraction.size() <= keep) {
        d.Fraction.append(keep - d.Fraction.size(), '0');
        return;
    }
    const bool up = d.Fraction[keep] >= '5';
    d.Fraction.resize(keep);
    if (!up) {
        return;
    }
    std::string digits = d.Whole + d.Fraction;
    auto i = digits.size();
    while (i > 0) {
        --i;
        if (digits[i] == '9') {
            digits[i] = '0';
        } else {
            ++digits[i];
            break;
        }
        if (i == 0) {
            digits.insert(digits.begin(), '1');
        }
    }
    d.Whole = digits.substr(0, digits.size() - keep);
    d.Fraction = digits.substr(digits.size() - keep);
}

bool IsZero(const Decimal& d) {
    auto zero = [](char c) { return c == '0'; };
    return std::all_of(d.Whole.begin(), d.Whole.end(), zero) &&
           std::all_of(d.Fraction.begin(), d.Fraction.end(), zero);
}

std::string WithCommas(const std::string& whole) {
    std::string out;
    const std::size_t n = whole.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) {
            out += ',';
        }
        out += whole[i];
    }
    return out;
}

// A value that no single can hold, or not a number: no picture fits it.
std::string NotANumber(double value) {
    if (std::isnan(value)) {
        return "%nan";
    }
    return value < 0 ? "%-inf" : "%inf";
}

} // namespace

std::string NumberFormat(std::string_view picture, double value) {
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) {
        return NotANumber(value);
    }
    const Picture p = ReadPicture(picture);
    Decimal d = ShortestDecimal(static_cast<float>(value));
    RoundTo(d, p.Decimals);
    if (IsZero(d)) {
        d.Negative = false;
    }
    const std::string sign = d.Negative ? "-" : "";
    std::string whole = p.Commas ? WithCommas(d.Whole) : d.Whole;
    const std::string fraction = p.HasPoint ? "." + d.Fraction : "";
    const auto positions = static_cast<std::size_t>(p.WholePositions);

    // A value below 1 keeps its "0" before the point only when a position
    // is free for it.
    if (p.HasPoint && d.Whole == "0" && sign.size() + 1 > positions) {
        whole.clear();
    }
    const std::size_t used = sign.size() + whole.size();
    if (used > positions) {
        return "%" + sign + whole + fraction;
    }
    return std::string(positions - used, ' ') + sign + whole + fraction;
}

std::string PlainNumber(long value) {
    const std::string digits =
        std::to_string(value < 0 ? -static_cast<long long>(value) : static_cast<long long>(value));
    return (value < 0 ? "-" : " ") + digits + " ";
}

std::string NumberText(double value) {
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) {
        return NotANumber(value).substr(1);
    }
    const Decimal d = ShortestDecimal(static_cast<float>(value));
    const bool negative = d.Negative && !IsZero(d);
    std::string text = (negative ? "-" : " ") + d.Whole;
    if (!d.Fraction.empty()) {
        text += "." + d.Fraction;
    }
    return text;
}

} // namespace larkspan::core

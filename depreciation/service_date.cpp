// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "depreciation/service_date.h"

#include "core/numeric_value.h"

#include <cmath>
#include <string>

namespace larkspan::depreciation {

namespace {

std::string_view Characters(std::string_view text, std::size_t first, std::size_t count) {
    if (first >= text.size()) {
        return {};
    }
    return text.substr(first, count);
}

} // namespace

ServiceDate ReadServiceDate(std::string_view mmddyy) {
    return ServiceDate{core::NumericValue(Characters(mmddyy, 0, 2)),
                       core::NumericValue(Characters(mmddyy, 2, 2)),
                       core::NumericValue(Characters(mmddyy, 4, 2))};
}

double DayNumber(double month, double day, double year) {
    // -1 for January and February, 0 for March to December: the year is
    // counted from March so that the leap day comes last.
    const double a = std::ceil((month - 14) / 12);
    const double b = std::floor(1461 * (year + 4800 + a) / 4);
    const double k = std::floor(367 * (month - 2 - 12 * a) / 12);
    const double s = std::floor(std::floor(3 * (year + 4900 + a) / 100) / 4);
    return day - 32075 + b + k - s;
}

double DayNumber(const ServiceDate& date) {
    return DayNumber(date.Month, date.Day, date.Year);
}

double RecoveryYear(const ServiceDate& date) {
    return 91 - date.Year;
}

} // namespace larkspan::depreciation

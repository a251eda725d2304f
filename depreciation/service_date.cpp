#include "depreciation/service_date.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <string>

namespace larkspan::depreciation {

namespace {

// The leading decimal number of a text (sign, digits, point, exponent),
// blanks ignored; 0 when the text does not begin with a number.
double NumericValue(std::string_view text) {
    std::string compact;
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\n') {
            compact += c;
        }
    }
    std::size_t pos = 0;
    bool negative = false;
    if (pos < compact.size() && (compact[pos] == '+' || compact[pos] == '-')) {
        negative = compact[pos] == '-';
        ++pos;
    }
    const std::size_t start = pos;
    bool digits = false;
    auto isDigit = [&](std::size_t i) {
        return i < compact.size() && std::isdigit(static_cast<unsigned char>(compact[i]));
    };
    while (isDigit(pos)) {
        ++pos;
        digits = true;
    }
    if (pos < compact.size() && compact[pos] == '.') {
        ++pos;
        while (isDigit(pos)) {
            ++pos;
            digits = true;
        }
    }
    if (!digits) {
        return 0;
    }
    std::string number = compact.substr(start, pos - start);
    if (pos < compact.size() &&
        std::string_view("EeDd").find(compact[pos]) != std::string_view::npos) {
        std::size_t exponent = pos + 1;
        std::string sign;
        if (exponent < compact.size() && (compact[exponent] == '+' || compact[exponent] == '-')) {
            sign = compact[exponent];
            ++exponent;
        }
        const std::size_t exponentDigits = exponent;
        while (isDigit(exponent)) {
            ++exponent;
        }
        if (exponent > exponentDigits) {
            number += 'e' + sign + compact.substr(exponentDigits, exponent - exponentDigits);
        }
    }
    double value = 0;
    if (std::from_chars(number.data(), number.data() + number.size(), value).ec != std::errc()) {
        return 0;
    }
    return negative ? -value : value;
}

std::string_view Characters(std::string_view text, std::size_t first, std::size_t count) {
    if (first >= text.size()) {
        return {};
    }
    return text.substr(first, count);
}

} // namespace

ServiceDate ReadServiceDate(std::string_view mmddyy) {
    return ServiceDate{NumericValue(Characters(mmddyy, 0, 2)),
                       NumericValue(Characters(mmddyy, 2, 2)),
                       NumericValue(Characters(mmddyy, 4, 2))};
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

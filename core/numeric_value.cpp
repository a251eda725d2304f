#include "core/numeric_value.h"

#include <cctype>
#include <charconv>
#include <string>

namespace larkspan::core {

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

} // namespace larkspan::core

// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "core/numeric_value.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace larkspan::core {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

TEST(NumericValue, TheLeadingNumberOfTheText) {
    struct Case {
        std::string text;
        double expected;
        const char* why;
    };
    // In the last two cases the digits alone pass the double's range, so digits and exponent have
    // to be weighed together: a 1 with 400 zeros and e-300 is 10^(400-300), or 1e100. With e-1000
    // it is 1e-600, which is below the smallest double and gives 0.
    const Case cases[] = {
        {"1234", 1234, "digits"},
        {"   42", 42, "leading blanks"},
        {" 1 2 3 ", 123, "blanks inside are ignored too"},
        {"\t7", 7, "a tab is a blank"},
        {"+5", 5, "plus sign"},
        {"-5", -5, "minus sign"},
        {" - 5", -5, "a blank between the sign and the digits"},
        {"-.5", -0.5, "no digit before the point"},
        {"6200.50", 6200.5, "decimals"},
        {"12.", 12, "point without decimals"},
        {"1e3", 1000, "exponent"},
        {"1E+3", 1000, "exponent with its sign, upper case"},
        {"2.5e-2", 0.025, "negative exponent"},
        {"1d2", 100, "D exponent, as for a double"},
        {"1e", 1, "an exponent without digits is no exponent"},
        {"1e+", 1, "nor one with only its sign"},
        {"12abc", 12, "junk after the number"},
        {"12.5.3", 12.5, "a second point ends the number"},
        {"1,000", 1, "a comma ends the number"},
        {"1e3x", 1000, "junk after the exponent"},
        {"--5", 0, "two signs: no number"},
        {"abc", 0, "no number at all"},
        {"$5", 0, "does not begin with a number"},
        {".", 0, "a point alone"},
        {"-", 0, "a sign alone"},
        {"", 0, "empty"},
        {"1e39", 1e39, "past the single's range, inside the double's"},
        {"-3.5e38", -3.5e38, "near the single's limit"},
        {"1e-400", 0, "too near 0 for a double: 0"},
        {"0." + std::string(400, '0') + "1", 0, "too near 0 without an exponent"},
        {"0e400", 0, "0 with a huge exponent is 0"},
        {"1" + std::string(400, '0') + "e-300", 1e100, "long digits brought back into range"},
        {"1" + std::string(400, '0') + "e-1000", 0, "long digits taken below the range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << '"' << c.text << "\": " << c.why);
        EXPECT_DOUBLE_EQ(NumericValue(c.text), c.expected);
    }
}

// A figure typed as the form shows it: commas that separate thousands are
// passed over, any other comma still ends the number.
TEST(FigureValue, CommasBetweenThousandsAreSeparators) {
    struct Case {
        const char* text;
        double expected;
    };
    const Case cases[] = {
        {"95,000", 95000},
        {"1,500", 1500},
        {"1,234,567.50", 1234567.5},
        {" 12,345.6", 12345.6},
        {"-2,000", -2000},
        {"1,5", 1},           // not three digits: the comma ends the number
        {"1,5000", 1},        // nor four
        {"1,234,5", 1234},    // the second comma is no separator
        {",500", 0},          // no digit before it
        {"1.234,567", 1.234}, // after the point
        {"1,,000", 1},
        {"95000", 95000},
        {"", 0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(FigureValue(c.text), c.expected) << '"' << c.text << '"';
    }
}

// A number past the double's range is not 0: it is beyond every limit, so
// the form refuses it as too large instead of storing 0 without a word.
TEST(NumericValue, PastTheDoublesRangeIsInfinite) {
    struct Case {
        std::string text;
        double expected;
    };
    // The size counts, not the exponent as written: 0.01e311 is 1e309, just past the largest
    // double of about 1.8e308.
    const Case cases[] = {
        {"1e400", kInfinity},
        {"9e9999", kInfinity},
        {" +1.5E309", kInfinity},
        {"-1e400", -kInfinity},
        {"1e99999999999999999999", kInfinity},
        {"1" + std::string(400, '0'), kInfinity},
        {"0.01e311", kInfinity},
        {"1e400abc", kInfinity},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(NumericValue(c.text), c.expected);
    }
    // The largest finite double must still be read as itself, not as infinity.
    EXPECT_EQ(NumericValue("1.7976931348623157e308"), std::numeric_limits<double>::max());
}

} // namespace
} // namespace larkspan::core

// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "core/number_format.h"

#include <gtest/gtest.h>
#include <limits>

namespace larkspan::core {
namespace {

// Pins the exact text of three number formatters, blanks included. NumberFormat fits a value into
// a picture of fixed width, while PlainNumber and NumberText write as many characters as the value
// needs. NumberFormat and NumberText work from the shortest decimal form of the single nearest to
// the value, which decides how halves round. The tests share no state and can run in any order.
TEST(NumberFormat, PicturesInUse) {
    struct Case {
        const char* picture;
        double value;
        const char* expected;
        const char* why;
    };
    // Multiplied as singles on purpose: the product lies just below 1.515, so rounding its exact
    // value would give 1.51. Its shortest form as a single is 1.515, which gives the expected
    // 1.52.
    const float fifteenPercentOf1010 = 10.10F * 0.15F; // the single 1.51499998...
    // The width of a picture counts its comma and point: "######,.##" is 10 characters, 7 of them
    // before the point. So 123,456.78 just fits, while -999,999.94 needs 11 and is written in full
    // after a %.
    const Case cases[] = {
        {"######,.##", 0, "      0.00", "zero shows its 0 before the point"},
        {"######,.##", 0.5, "      0.50", "below 1 with a free position"},
        {"######,.##", 1234.5, "  1,234.50", "comma between groups, decimals filled"},
        {"######,.##", 123456.78F, "123,456.78", "the single read as typed, not 123,456.77"},
        {"######,.##", 999999.94F, "999,999.94", "the widest amount fills the field"},
        {"######,.##", 999999.99F, "%1,000,000.00", "999999.99 has no single: it is 1,000,000"},
        {"######,.##", fifteenPercentOf1010, "      1.52", "shortest form 1.515 rounds up"},
        {"######,.##", 2.675F, "      2.68", "shortest form 2.675 rounds up, not 2.67"},
        {"######,.##", 2.665F, "      2.67", "half rounds away from zero"},
        {"######,.##", 2.664F, "      2.66", "below the half rounds down"},
        {"######,.##", -2.675F, "     -2.68", "negative half rounds away from zero"},
        {"######,.##", 9.995F, "     10.00", "rounding carries into a new digit"},
        {"######,.##", 999.995F, "  1,000.00", "carry adds a comma group"},
        {"######,.##", -1234.5, " -1,234.50", "the sign takes a position"},
        {"######,.##", -0.0002F, "      0.00", "rounded to zero: no sign on a tax form"},
        {"######,.##", -0.004F, "      0.00", "rounded to zero: no sign"},
        {"######,.##", -0.005F, "     -0.01", "half of a cent rounds away from zero"},
        {"######,.##", -0.5, "     -0.50", "negative below 1 keeps its 0"},
        {"######,.##", 1000000, "%1,000,000.00", "overflow: in full after %"},
        {"######,.##", -999999.94F, "%-999,999.94", "the sign makes it overflow"},
        {"######,", 1234567, "%1,234,567", "whole picture overflows with commas"},
        {"######,", 999999, "999,999", "widest whole amount"},
        {"######,", 1234.4, "  1,234", "no decimals: rounds the fraction away"},
        {"######,", 1234.5, "  1,235", "no decimals: half rounds up"},
        {"#####,", 10000, "10,000", "largest floor area fills the field"},
        {"#####,", 999.5, " 1,000", "floor area half rounds up"},
        {"#####,", 100000, "%100,000", "floor area overflow"},
        {"###", 100, "100", "percentage fills the field"},
        {"###", 5, "  5", "right-aligned"},
        {"###", -5, " -5", "negative percentage"},
        {"###", 0, "  0", "zero"},
        {"##", 99, "99", "two positions"},
        {"##", 100, "%100", "overflow of a two-position field"},
        {"##", -10, "%-10", "the sign overflows a two-position field"},
        {"##", -0.4, " 0", "rounds to zero without its sign"},
        {"#.##", -0.5, "-.50", "no free position for the 0 after the sign"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.picture << " " << c.value << ": " << c.why);
        EXPECT_EQ(NumberFormat(c.picture, c.value), c.expected);
    }
}

// 1e300 is finite as a double but past the largest single, about 3.4e38, so it comes out as
// infinity. These results are not padded to the picture's width.
TEST(NumberFormat, ValuesNoSingleHolds) {
    EXPECT_EQ(NumberFormat("######,.##", std::numeric_limits<double>::quiet_NaN()), "%nan");
    EXPECT_EQ(NumberFormat("######,.##", 1e300), "%inf");
    EXPECT_EQ(NumberFormat("######,.##", -std::numeric_limits<double>::infinity()), "%-inf");
}

// The first character is a blank or the minus sign, so 5 and -5 would take the same width.
TEST(PlainNumber, BlankOrSignDigitsAndTrailingBlank) {
    EXPECT_EQ(PlainNumber(1), " 1 ");
    EXPECT_EQ(PlainNumber(0), " 0 ");
    EXPECT_EQ(PlainNumber(-5), "-5 ");
    EXPECT_EQ(PlainNumber(1990), " 1990 ");
}

TEST(NumberText, FractionOnlyWhenThereIsOne) {
    struct Case {
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {12, " 12"},
        {999.5, " 999.5"},
        {-3, "-3"},
        {0, " 0"},
        {-0.0, " 0"},
        {10000, " 10000"},
        {123456.78F, " 123456.78"},
        {0.5, " 0.5"},
        {1.51499998F, " 1.515"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(NumberText(c.value), c.expected);
    }
}

} // namespace
} // namespace larkspan::core

// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "depreciation/service_date.h"

#include <gtest/gtest.h>

namespace larkspan::depreciation {
namespace {

TEST(DayNumber, MethodBoundaryDates) {
    struct Case {
        int month, day, year;
        double expected;
    };
    // Most dates come in pairs of neighbouring days, the last before a boundary and the first
    // after it, and their numbers differ by 1. From 1/1/71 to 12/31/80 is 3652 days: ten years
    // with three leap days, less one.
    const Case cases[] = {
        {1, 1, 71, 1746992},  {12, 31, 80, 1750644}, {1, 1, 81, 1750645},  {3, 15, 84, 1751814},
        {3, 16, 84, 1751815}, {6, 22, 84, 1751913},  {6, 23, 84, 1751914}, {5, 8, 85, 1752233},
        {5, 9, 85, 1752234},  {12, 31, 86, 1752835}, {1, 1, 87, 1752836},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.month << "/" << c.day << "/" << c.year);
        EXPECT_EQ(DayNumber(c.month, c.day, c.year), c.expected);
    }
}

TEST(DayNumber, ConsecutiveDaysAcrossMonthAndLeapDay) {
    // The day count must step by one across a month end, a leap day and a
    // year end, or the method boundaries would fall on the wrong dates.
    EXPECT_EQ(DayNumber(3, 1, 84) - DayNumber(2, 29, 84), 1);
    EXPECT_EQ(DayNumber(2, 29, 84) - DayNumber(2, 28, 84), 1);
    // 1985 has no 29 February, so 1 March follows the 28th directly.
    EXPECT_EQ(DayNumber(3, 1, 85) - DayNumber(2, 28, 85), 1);
    EXPECT_EQ(DayNumber(1, 1, 86) - DayNumber(12, 31, 85), 1);
    EXPECT_EQ(DayNumber(1, 1, 85) - DayNumber(1, 1, 84), 366);
}

TEST(ReadServiceDate, TwoCharacterPartsOfShortOddAndLongTexts) {
    struct Case {
        const char* text;
        double month, day, year;
    };
    // Characters 1-2, 3-4 and 5-6 are the month, day and year, and later ones are ignored. Each
    // part gives the number it starts with, after blanks and with its sign, so "1a" is 1 and "ab"
    // is 0. A missing part is 0, and a lone character counts by itself: "06158" has the year 8.
    const Case cases[] = {
        {"061584", 6, 15, 84},
        {"", 0, 0, 0},
        {"1", 1, 0, 0},
        {"0615", 6, 15, 0},
        {"06158", 6, 15, 8},
        {"000000", 0, 0, 0},
        {"ab cd ", 0, 0, 0},
        {"-1-2-3", -1, -2, -3},
        {" 6 984", 6, 9, 84},
        {"1a0290", 1, 2, 90},
        {"0615841990", 6, 15, 84},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("date \"") + c.text + "\"");
        const ServiceDate date = ReadServiceDate(c.text);
        EXPECT_EQ(date.Month, c.month);
        EXPECT_EQ(date.Day, c.day);
        EXPECT_EQ(date.Year, c.year);
    }
}

TEST(RecoveryYear, CountsFromTheYearPlacedInService) {
    EXPECT_EQ(RecoveryYear(ReadServiceDate("011590")), 1);
    EXPECT_EQ(RecoveryYear(ReadServiceDate("061584")), 7);
    // Years after 1990 are not held at 1: 91 gives 90 - 91 + 1 = 0 and 92 gives -1. RateAt returns
    // 0 for such rows.
    EXPECT_EQ(RecoveryYear(ReadServiceDate("010191")), 0);
    EXPECT_EQ(RecoveryYear(ReadServiceDate("010192")), -1);
}

} // namespace
} // namespace larkspan::depreciation

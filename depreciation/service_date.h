// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

#include <string_view>

namespace larkspan::depreciation {

// The three parts of an MMDDYY in-service date, each two characters taken
// as a number (so "  " and "ab" are 0). The year is the two-digit year as
// written: 84 for 1984.
struct ServiceDate {
    double Month = 0;
    double Day = 0;
    double Year = 0;
};

// Characters 1-2, 3-4 and 5-6 of the date. A shorter text (a rented home's
// date is emptied) gives what is there; missing characters read as 0.
ServiceDate ReadServiceDate(std::string_view mmddyy);

// The day count by which in-service dates are compared: one and the same
// offset from the Julian day number for every date from 03/01/34 through
// 12/31/99, the year taken as the two digits written.
double DayNumber(double month, double day, double year);
double DayNumber(const ServiceDate& date);

// The rate-table row of the 1990 tax year: 1 for a home placed in service in
// 1990, 7 for one placed in service in 1984.
double RecoveryYear(const ServiceDate& date);

// Day numbers of the dates at which the depreciation method changes.
inline constexpr double kFirstDay1971 = 1746992;  // 01/01/71
inline constexpr double kFirstDay1981 = 1750645;  // 01/01/81
inline constexpr double kFirst18Year = 1751815;   // 03/16/84
inline constexpr double kFirstMidMonth = 1751914; // 06/23/84
inline constexpr double kFirst19Year = 1752234;   // 05/09/85
inline constexpr double kFirstDay1987 = 1752836;  // 01/01/87

} // namespace larkspan::depreciation

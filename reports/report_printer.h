// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

#include "platform/console/console.h"

#include <functional>
#include <string>
#include <string_view>

namespace larkspan::reports {

// The user cancelled the print run at one of its cancel points. Only the
// print run catches it; it never leaves the reports.
struct PrintCancelled {};

// Money on paper: ten characters, thousands separators, two decimals.
inline constexpr std::string_view kMoney = "######,.##";
// Areas and hours on the worksheet.
inline constexpr std::string_view kArea = "######,";
// Percentages.
inline constexpr std::string_view kPercent = "##";

// How every report puts its lines on paper. The print position starts at
// column 1; printing at column n pads with blanks up to it, or ends the line
// first when the position is already past n. Everything else follows at the
// print position, and a line ends only where a report ends it (CR LF). A
// page ends with a form feed and a line end.
//
// The bytes are handed to the printer at each cancel point and each page
// end, so what was printed before a cancel is on the sheet that the cancel
// ejects.
class ReportPrinter {
public:
    // Asked at every cancel point: true when the user cancelled.
    using CancelCheck = std::function<bool()>;

    explicit ReportPrinter(platform::PrinterChannel& channel, CancelCheck cancelled = {});
    ReportPrinter(const ReportPrinter&) = delete;
    ReportPrinter& operator=(const ReportPrinter&) = delete;
    ~ReportPrinter() = default;

    ReportPrinter& At(int column);
    ReportPrinter& Text(std::string_view text);
    // A value through a picture of NumberFormat.
    ReportPrinter& Amount(std::string_view picture, double value);
    ReportPrinter& Money(double value) { return Amount(kMoney, value); }
    // A whole number in the standard numeric form (" 1 ").
    ReportPrinter& Number(long value);
    ReportPrinter& EndLine();
    // `count` empty lines (the current line must have been ended).
    ReportPrinter& EmptyLines(int count);
    ReportPrinter& EndPage();

    // A cancel point: hands the printed lines to the printer, then asks
    // whether the user cancelled; throws PrintCancelled when so.
    void CancelPoint();
    // Hands what is printed so far to the printer.
    void Flush();

private:
    platform::PrinterChannel& channel_;
    CancelCheck cancelled_;
    std::string pending_;
    int column_ = 1;
};

} // namespace larkspan::reports

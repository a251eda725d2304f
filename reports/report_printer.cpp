// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "reports/report_printer.h"

#include "core/number_format.h"

#include <utility>

namespace larkspan::reports {

namespace {
// Enough for a few lines; a report's bytes reach the printer in pages.
constexpr std::size_t kHandOver = 4096;
} // namespace

ReportPrinter::ReportPrinter(platform::PrinterChannel& channel, CancelCheck cancelled)
    : channel_(channel), cancelled_(std::move(cancelled)) {}

ReportPrinter& ReportPrinter::At(int column) {
    // From position 30, column 20 ends the line and pads 19 blanks; column 30 changes nothing.
    if (column_ > column) {
        EndLine();
    }
    if (column > column_) {
        pending_.append(static_cast<std::size_t>(column - column_), ' ');
        column_ = column;
    }
    return *this;
}

ReportPrinter& ReportPrinter::Text(std::string_view text) {
    pending_ += text;
    // Counts each byte as one column, so a line end inside the text would put the position out of
    // step.
    column_ += static_cast<int>(text.size());
    return *this;
}

ReportPrinter& ReportPrinter::Amount(std::string_view picture, double value) {
    return Text(core::NumberFormat(picture, value));
}

ReportPrinter& ReportPrinter::Number(long value) {
    return Text(core::PlainNumber(value));
}

ReportPrinter& ReportPrinter::EndLine() {
    pending_ += "\r\n";
    column_ = 1;
    if (pending_.size() >= kHandOver) {
        Flush();
    }
    return *this;
}

ReportPrinter& ReportPrinter::EmptyLines(int count) {
    for (int i = 0; i < count; ++i) {
        EndLine();
    }
    return *this;
}

ReportPrinter& ReportPrinter::EndPage() {
    pending_ += "\f";
    EndLine();
    Flush();
    return *this;
}

void ReportPrinter::CancelPoint() {
    Flush();
    // Without a check the run cannot be cancelled here.
    if (cancelled_ && cancelled_()) {
        throw PrintCancelled{};
    }
}

void ReportPrinter::Flush() {
    if (!pending_.empty()) {
        // Taken off first: a failed write is a run-time error, and nothing
        // of it is written twice.
        const std::string bytes = std::exchange(pending_, {});
        channel_.Write(bytes);
    }
}

} // namespace larkspan::reports

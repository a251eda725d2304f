// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
// Every report of every kept case, byte for byte against its golden file in
// tests/reports/golden/. To write the files anew after a deliberate change
// of a layout, run with LARKSPAN_WRITE_GOLDEN=1 and check each difference by
// hand before committing it.

#include "reports/print_run.h"
#include "tests/reports/report_cases.h"
#include "tests/support/temp_dir.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace larkspan::reports {
namespace {

namespace fs = std::filesystem;

// A case's files lie in a folder named after the case; input_form.prn lies directly here.
const fs::path kGolden = fs::path(LARKSPAN_SOURCE_DIR) / "tests/reports/golden";

struct ReportFile {
    Report report;
    const char* file;
};

// All is a run of its own with its own file, so the way the reports follow one another in one run
// is compared too.
constexpr ReportFile kReportFiles[] = {
    {Report::Worksheet, "1_worksheet.prn"},
    {Report::FilingInstructions, "2_instructions.prn"},
    {Report::DataListing, "3_listing.prn"},
    {Report::Statement, "4_statement.prn"},
    {Report::All, "5_all.prn"},
};

// The first line that differs, shown with visible line ends.
std::string FirstDifference(const std::string& actual, const std::string& expected) {
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) {
        ++at;
    }
    const std::size_t lineStart = expected.rfind('\n', at == 0 ? 0 : at - 1);
    const std::size_t from = lineStart == std::string::npos ? 0 : lineStart + 1;
    const int line =
        static_cast<int>(std::count(expected.begin(),
                                    expected.begin() + static_cast<std::ptrdiff_t>(from), '\n')) +
        1;
    // Both texts agree up to the difference, so the line start found in expected holds for actual
    // as well. A last line without a line end is taken to the end of its text.
    auto lineOf = [from](const std::string& text) {
        const std::size_t end = text.find('\n', from);
        return from < text.size() ? text.substr(from, end - from) : std::string("<end>");
    };
    return "first difference in line " + std::to_string(line) + ", column " +
           std::to_string(at - from + 1) + "\n  actual:   [" + lineOf(actual) + "]\n  expected: [" +
           lineOf(expected) + "]";
}

::testing::AssertionResult MatchesGolden(const std::string& printed, const fs::path& file) {
    // The variable counts as soon as it is set, whatever its value. Writing returns a failure, so
    // a run that writes files cannot pass for a comparison.
    if (std::getenv("LARKSPAN_WRITE_GOLDEN") != nullptr) {
        fs::create_directories(file.parent_path());
        larkspan::testing::WriteBytes(file.string(), printed);
        return ::testing::AssertionFailure() << "wrote " << file << ": check it, then run again";
    }
    if (!fs::exists(file)) {
        return ::testing::AssertionFailure() << "no golden file " << file;
    }
    const std::string expected = larkspan::testing::ReadBytes(file.string());
    if (printed == expected) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << file << ": " << FirstDifference(printed, expected);
}

class GoldenPrintouts : public ::testing::TestWithParam<cases::Case> {
protected:
    // The shipped rate tables are read where the program reads them.
    larkspan::testing::ChangeDirectory intoData_{fs::path(LARKSPAN_SOURCE_DIR) / "data"};
    depreciation::RateTables table_;
};

TEST_P(GoldenPrintouts, EachReportAloneAndAllReports) {
    const cases::Case& c = GetParam();
    // Each report gets new paper, but the five runs share table_. A mismatch does not stop the
    // loop, so one pass can report, or write, several files.
    for (const ReportFile& report : kReportFiles) {
        SCOPED_TRACE(report.file);
        cases::PaperPrinter printer;
        PrintReportsTo(report.report, c.record(), table_, core::Settings{}, printer);
        EXPECT_TRUE(MatchesGolden(printer.paper, kGolden / c.name / report.file));
    }
}

// The case name becomes part of the test name, where GoogleTest takes only letters, digits and
// underscores and no name twice.
INSTANTIATE_TEST_SUITE_P(Cases, GoldenPrintouts, ::testing::ValuesIn(cases::AllCases()),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(GoldenPrintout, BlankInputForm) {
    cases::PaperPrinter printer;
    PrintInputFormTo(printer);
    EXPECT_TRUE(MatchesGolden(printer.paper, kGolden / "input_form.prn"));
}

} // namespace
} // namespace larkspan::reports

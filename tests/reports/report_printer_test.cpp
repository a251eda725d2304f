// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
// The line model, and the column rules of the printed reports checked
// position by position on real printouts (the golden files hold the whole
// bytes; these checks say which column each figure must stand in).

#include "reports/print_run.h"
#include "reports/report_printer.h"
#include "tests/reports/report_cases.h"
#include "tests/support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

namespace larkspan::reports {
namespace {

// The printed lines without their CR LF; a form feed stays at the start of
// the line it begins.
std::vector<std::string> Lines(const std::string& paper) {
    // Only CR LF separates lines, so a form feed stays with the text before it: "x\f\r\ny\r\n"
    // gives "x\f" and "y", and a page ended on an empty line gives "\f" alone.
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t end; (end = paper.find("\r\n", from)) != std::string::npos; from = end + 2) {
        lines.push_back(paper.substr(from, end - from));
    }
    // Text after the last CR LF is not returned as a line, so it has to be reported here. An empty
    // printout passes and gives no lines.
    EXPECT_EQ(from, paper.size()) << "the printout does not end with a line end";
    return lines;
}

// Columns first to last (1-based) of a line.
std::string Columns(const std::string& line, int first, int last) {
    // Columns 58 to 64 become offset 57 and a length of 7.
    const auto from = static_cast<std::size_t>(first - 1);
    // substr throws when it starts beyond the end, hence the test; a length that runs past the end
    // is merely cut. Callers use this by asking up to column 80: the result then also shows that
    // nothing follows the expected text up to there.
    return from < line.size() ? line.substr(from, static_cast<std::size_t>(last - first) + 1)
                              : std::string();
}

// The one line that begins with `start` after its leading blanks.
std::size_t LineStarting(const std::vector<std::string>& lines, const std::string& start,
                         std::size_t from = 0) {
    // The first match wins, so `start` must be long enough to tell the wanted line from earlier
    // ones.
    for (std::size_t i = from; i < lines.size(); ++i) {
        const std::size_t text = lines[i].find_first_not_of(' ');
        if (text != std::string::npos && lines[i].compare(text, start.size(), start) == 0) {
            return i;
        }
    }
    // ADD_FAILURE marks the test as failed but lets it go on, so an index that exists is still
    // returned. This needs at least one line, since size() - 1 wraps round on an empty list.
    ADD_FAILURE() << "no line starts with \"" << start << "\"";
    return lines.size() - 1;
}

TEST(ReportPrinter, LineModel) {
    struct Case {
        const char* what;
        std::function<void(ReportPrinter&)> print;
        const char* bytes;
    };
    // In the first case At(4) pads three blanks, "ab" fills columns 4 and 5, and At(8) pads two
    // more from position 6. In the fourth, "abc" ends in column 5, so column 4 can only be reached
    // on a new line. Number puts a blank or a minus sign before the digits and a blank after them,
    // which is why "Page " and 1 stand two blanks apart.
    const Case cases[] = {
        {"a column pads from the print position",
         [](ReportPrinter& p) { p.At(4).Text("ab").At(8).Text("c").EndLine(); }, "   ab  c\r\n"},
        {"a text follows at the print position",
         [](ReportPrinter& p) { p.Text("ab").Text("cd").EndLine(); }, "abcd\r\n"},
        {"the column already reached: no padding",
         [](ReportPrinter& p) { p.At(3).Text("ab").At(5).Text("c").EndLine(); }, "  abc\r\n"},
        {"a position past the column ends the line first",
         [](ReportPrinter& p) { p.At(3).Text("abc").At(4).Text("d").EndLine(); },
         "  abc\r\n   d\r\n"},
        {"a column on an empty line pads without a line end",
         [](ReportPrinter& p) { p.EndLine().At(2).Text("x").EndLine(); }, "\r\n x\r\n"},
        {"money through its picture", [](ReportPrinter& p) { p.Money(1234.5).EndLine(); },
         "  1,234.50\r\n"},
        {"a whole number in the standard numeric form",
         [](ReportPrinter& p) { p.Text("Page ").Number(1).Number(-2).EndLine(); },
         "Page  1 -2 \r\n"},
        {"a page ends with a form feed and a line end",
         [](ReportPrinter& p) { p.Text("x").EndPage().Text("y").EndLine(); }, "x\f\r\ny\r\n"},
        {"an empty column text still pads", [](ReportPrinter& p) { p.At(4).Text("").EndLine(); },
         "   \r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cases::PaperPrinter printer;
        ReportPrinter out(printer);
        c.print(out);
        // Finished lines are held back until a flush or a cancel point, so the paper must not be
        // compared before this call.
        out.Flush();
        EXPECT_EQ(printer.paper, c.bytes);
    }
}

TEST(ReportPrinter, ACancelPointHandsOverThePrintedLinesBeforeItAsks) {
    cases::PaperPrinter printer;
    std::string seenWhenAsked;
    // The callback copies the paper at the moment it is asked, which is what shows the order;
    // looking at the paper afterwards could not tell a flush before the question from one after
    // it.
    ReportPrinter out(printer, [&] {
        seenWhenAsked = printer.paper;
        return true;
    });
    out.Text("line").EndLine();
    // A callback that answers true turns the cancel point into the PrintCancelled exception.
    EXPECT_THROW(out.CancelPoint(), PrintCancelled);
    EXPECT_EQ(seenWhenAsked, "line\r\n");
}

TEST(ReportPrinter, AFailedWriteIsNotWrittenAgain) {
    struct FailingOnce final : platform::PrinterChannel {
        int writes = 0;
        std::string paper;
        void Write(std::string_view bytes) override {
            // Only the first write throws; later ones reach the paper, so a repeated "first" would
            // be seen there.
            if (writes++ == 0) {
                throw std::runtime_error("port gone");
            }
            paper.append(bytes);
        }
    } printer;
    ReportPrinter out(printer);
    out.Text("first").EndLine();
    // The exception leaves Flush, and the lines it was handing over are dropped with it. The next
    // flush therefore sends "second" alone.
    EXPECT_THROW(out.Flush(), std::runtime_error);
    out.Text("second").EndLine();
    out.Flush();
    EXPECT_EQ(printer.paper, "second\r\n");
}

class PrintedColumns : public ::testing::Test {
protected:
    std::vector<std::string> Print(Report report, const record::TaxRecord& record) {
        cases::PaperPrinter printer;
        // Prints straight onto the given channel, with no opener or hooks, so these tests see the
        // layout without waits or cancel points.
        PrintReportsTo(report, record, table_, core::Settings{}, printer);
        return Lines(printer.paper);
    }

    // Must stand before table_, for the rate tables are read from the working directory.
    larkspan::testing::ChangeDirectory intoData_{std::filesystem::path(LARKSPAN_SOURCE_DIR) /
                                                 "data"};
    depreciation::RateTables table_;
};

TEST_F(PrintedColumns, HeaderNameAndNumberAtTheirColumns) {
    const auto lines = Print(Report::Worksheet, cases::WorkedExample());
    EXPECT_EQ(lines[0], "");
    // The 38 columns are the stored fields at full width: 15 for the first name, a blank, the
    // initial, a blank and 20 for the last name. The blanks after TAXPAYER are thus part of the
    // printout.
    EXPECT_EQ(Columns(lines[1], 10, 47), "JOHN            Q TAXPAYER            ");
    EXPECT_EQ(Columns(lines[1], 68, 80), "123-45-6789");
    EXPECT_EQ(Columns(lines[3], 23, 50), "LARKSPAN DEDUCTION WORKSHEET");
    // The blank on each side of the 1 comes from the standard numeric form.
    EXPECT_EQ(Columns(lines[3], 70, 80), "Page  1 ");
}

TEST_F(PrintedColumns, WorksheetOfTheAreaBasisExample) {
    const auto l = Print(Report::Worksheet, cases::WorkedExample());
    EXPECT_EQ(Columns(l[LineStarting(l, "1. Area")], 58, 64), "    300");
    EXPECT_EQ(Columns(l[LineStarting(l, "2. Total area")], 58, 64), "  1,500");
    // 300 of 1,500 square feet is 20 %.
    EXPECT_EQ(Columns(l[LineStarting(l, "3. Percentage")], 61, 64), "20 %");
    EXPECT_EQ(Columns(l[LineStarting(l, "TOTAL PERCENTAGE")], 70, 80), "20%");
    EXPECT_EQ(Columns(l[LineStarting(l, "13. Less")], 67, 80), "<  3,500.00>");
    EXPECT_EQ(Columns(l[LineStarting(l, "15. Less")], 67, 80), "<    500.00>");
    EXPECT_EQ(Columns(l[LineStarting(l, "16. Limit")], 58, 80), "No Further Deduction");
    const std::size_t line17 = LineStarting(l, "17. Less");
    // The label ends in column 63, already past column 58 where the note belongs, so the printer
    // ends the line first and the note stands on the next.
    EXPECT_EQ(l[line17].size(), 63U) << "line 17's label stands alone";
    EXPECT_EQ(l[line17 + 1], std::string(57, ' ') + "No Further Deduction");
    // 130 of indirect expenses and 700 of depreciation are left over.
    EXPECT_EQ(Columns(l[LineStarting(l, "19. Excess")], 68, 80), "    830.00");
    // The form feed follows the last text directly, without a line end between them.
    EXPECT_EQ(l.back(), "    * Based on 'TOTAL PERCENTAGE OF HOME USED FOR BUSINESS' as above.\f");
}

TEST_F(PrintedColumns, WorksheetOfTheTimeBasisExample) {
    const auto l = Print(Report::Worksheet, cases::TimeBasisExample());
    EXPECT_EQ(Columns(l[LineStarting(l, "5. Total hours")], 58, 64), "  8,736");
    // 40 hours for 50 weeks are 2,000 of 8,736 hours, about 23 %; of the 20 % area share that is
    // about 4.6 %, shown as 5 %.
    EXPECT_EQ(Columns(l[LineStarting(l, "TOTAL PERCENTAGE")], 55, 80), " 5%");
    // 5 % of the 3,000 depreciation is 150, plus 100 carried forward. The rounded percentage is
    // the one that is applied; 4.6 % would give 238.
    EXPECT_EQ(Columns(l[LineStarting(l, "17. Less")], 67, 80), "<    250.00>");
}

TEST_F(PrintedColumns, LimitationOfZeroPutsLine15sNoteOnTheNextLine) {
    // A gross profit that only just covers lines 8d and 9 leaves a
    // limitation of exactly 0: no room, as for one below 0.
    record::TaxRecord justCovered = cases::WorkedExample();
    justCovered.GrossProfit = 3500;
    // The first record ends well below zero: 6,500 of interest and tax at 100 % plus 3,100 of
    // expenses against a gross profit of 6,000. The second ends at exactly 0, so the pair covers
    // both sides of the comparison.
    for (const record::TaxRecord& record : {cases::NoDepreciation(), justCovered}) {
        SCOPED_TRACE(record.LastName);
        const auto l = Print(Report::Worksheet, record);
        EXPECT_EQ(Columns(l[LineStarting(l, "14. Limitation")], 58, 80), "No Further Deduction");
        const std::size_t line15 = LineStarting(l, "15. Less");
        EXPECT_EQ(l[line15].size(), 62U);
        EXPECT_EQ(Columns(l[line15 + 1], 58, 80), "No Further Deduction");
    }
    const auto l = Print(Report::Worksheet, cases::NoDepreciation());
    // The picture has room for two digits. 100 does not fit, so it is printed whole with a % in
    // front, which moves nothing but the start of the figure.
    EXPECT_EQ(Columns(l[LineStarting(l, "3. Percentage")], 61, 80), "%100 %");
    const std::size_t line11 = LineStarting(l, "11. Depreciation");
    EXPECT_EQ(Columns(l[line11], 40, 64), "Not Taken            0.00");
}

TEST_F(PrintedColumns, RentedHomeKeepsTheWholeDepreciationBlock) {
    const auto l = Print(Report::Worksheet, cases::RentedDaycare());
    const std::size_t line11 = LineStarting(l, "11. Depreciation");
    // The record has a cost basis of 80,000, but a renter's basis is cleared, so both amounts are
    // 0.00.
    EXPECT_EQ(Columns(l[line11], 40, 64), "      0.00           0.00");
    EXPECT_EQ(l[line11 + 1], std::string(7, ' ')) << "an empty description is a line of blanks";
    // The carry-forward from earlier years is kept although this year's depreciation is nil.
    EXPECT_EQ(Columns(l[line11 + 4], 55, 64), "    210.00");
}

TEST_F(PrintedColumns, FilingInstructionsCarryForwardLayouts) {
    auto l = Print(Report::FilingInstructions, cases::WorkedExample());
    // 20 % of 3,000 is 600, plus 100 carried forward; no limitation was left to use it.
    EXPECT_EQ(Columns(l[LineStarting(l, "Depreciation:")], 20, 48),
              "Depreciation:          700.00");
    // 20 % of 2,400 is 480, plus 150 carried forward makes 630, of which 500 was allowed.
    EXPECT_EQ(Columns(l[LineStarting(l, "Indirect Expenses:")], 39, 48), "    130.00");
    // The heading's "---- CARRY" has only four dashes in a row, so nine of them find the rule
    // above the total.
    EXPECT_EQ(Columns(l[LineStarting(l, "---------")], 40, 80), "---------");
    EXPECT_EQ(Columns(l[LineStarting(l, "Total")], 39, 48), "    830.00");

    l = Print(Report::FilingInstructions, cases::Form2106Filer());
    const std::size_t only = LineStarting(l, "Depreciation:");
    // At 9 % business use, 2,300 less 1,808 of interest, tax and expenses leaves 492. The indirect
    // expenses take 274 of it, so 218 of depreciation is allowed and 622.86 is carried forward.
    EXPECT_EQ(Columns(l[only], 34, 80), "    622.86");
    EXPECT_EQ(l[only + 1], "");
    EXPECT_EQ(l[only + 2], "") << "no Total line for a depreciation carry-forward alone";

    l = Print(Report::FilingInstructions, cases::NoDepreciation());
    EXPECT_EQ(l[LineStarting(l, "---- CARRY") + 2].find("Depreciation"), std::string::npos);
    // 2,775 of indirect costs at 100 % plus 275 carried forward. The record's depreciation
    // carry-forward of 500 must not be in the total.
    EXPECT_EQ(Columns(l[LineStarting(l, "Total")], 39, 48), "  3,050.00");

    // A renter takes no depreciation yet counts as taking it: the
    // depreciation line stays above the indirect carry-forward, with 0.00.
    record::TaxRecord renter = cases::RentedDaycare();
    // The lower profit forces a carry-forward. At 7 % the indirect costs are 822.51, while 2,000
    // less 1,500 of expenses and 23.33 of casualty losses leaves 476.67, so 345.84 remains.
    renter.GrossProfit = 2000;
    // Cleared so that the depreciation line has to be printed with a zero amount.
    renter.DepreciationCarryForward = 0;
    l = Print(Report::FilingInstructions, renter);
    const std::size_t zero = LineStarting(l, "Depreciation:");
    EXPECT_EQ(l[zero], std::string(19, ' ') + "Depreciation:            0.00");
    EXPECT_EQ(l[zero + 1], "");
    EXPECT_EQ(Columns(l[zero + 2], 20, 80), "Indirect Expenses:     345.84");
    EXPECT_EQ(Columns(l[zero + 4], 20, 80), "Total                  345.84");

    l = Print(Report::FilingInstructions, cases::TimeBasisExample());
    // Here the limitation is 1,625, which covers both the 270 of indirect expenses and the 250 of
    // depreciation.
    EXPECT_EQ(Columns(l[LineStarting(l, "NO CARRY")], 31, 80), "NO CARRY FORWARD'S");
}

TEST_F(PrintedColumns, DataListingValuesStartInColumn48) {
    const auto l = Print(Report::DataListing, cases::AcrsStraightLine());
    for (const char* label :
         {"Footage of Home:", "Footage of Office:", "Home Office Percentage:",
          "Daycare Provider ?:", "Take depreciation", "Date Home Purchased:",
          "Straightline Depreciation (Y/N):", "Straightline Depreciation Period",
          "(excluding land)", "Mortgage Interest Paid:", "Depreciation Carry Forward"}) {
        SCOPED_TRACE(label);
        const std::string& line = l[LineStarting(l, label)];
        // Index 46 is column 47: the colon stands in column 46 and one blank follows, so the value
        // begins in column 48.
        EXPECT_EQ(line[46], ' ');
        EXPECT_EQ(line[45], ':');
    }
    // A positive number brings its own leading blank, so the digits of the period start in column
    // 49.
    EXPECT_EQ(Columns(l[LineStarting(l, "Straightline Depreciation Period")], 48, 80), " 19 ");
    EXPECT_EQ(Columns(l[LineStarting(l, "Schedule C")], 53, 80), "C");
}

TEST_F(PrintedColumns, DataListingOfARentedDaycareHome) {
    const auto l = Print(Report::DataListing, cases::RentedDaycare());
    // With the date cleared only its two separators are left.
    EXPECT_EQ(Columns(l[LineStarting(l, "Date Home Purchased:")], 48, 80), "//");
    EXPECT_EQ(Columns(l[LineStarting(l, "Mortgage Interest Paid:")], 48, 80), "      0.00");
    // Read from column 47 to take in the blank before the digits, which stand in column 48 like
    // the other values.
    EXPECT_EQ(Columns(l[LineStarting(l, "Average hours")], 47, 80), " 50");
    EXPECT_EQ(Columns(l[LineStarting(l, "Number of weeks")], 47, 80), " 52");
}

// The listing from the name line to the cost/basis, each line as its label
// (its text up to the first ": ") and each empty line as "": the name line is
// followed at once by the first entry, every entry by an empty line, and the
// daycare and straight-line lines by theirs only where they are printed.
TEST_F(PrintedColumns, DataListingLinesFromTheNameToTheCostBasis) {
    auto labels = [this](const record::TaxRecord& record) {
        const auto l = Print(Report::DataListing, record);
        std::vector<std::string> shown;
        // Both ends are included. If the cost line were missing, LineStarting would report it and
        // return the last line, so the loop still ends.
        for (std::size_t i = LineStarting(l, "Name:"); i <= LineStarting(l, "(excluding land)");
             ++i) {
            const std::size_t text = l[i].find_first_not_of(' ');
            // The cut is at the first ": ", so "Daycare Provider ?: " keeps its question mark. On
            // a line without one, find gives npos and substr takes the rest of the line.
            shown.push_back(text == std::string::npos ? ""
                                                      : l[i].substr(text, l[i].find(": ") - text));
        }
        return shown;
    };
    // Two empty lines are expected before the cost line: leaving out the period line does not take
    // away the empty line after it. The daycare lines differ in this, as only one empty line
    // stands there with or without them.
    const std::vector<std::string> neither = {"Name",
                                              "Footage of Home",
                                              "",
                                              "Footage of Office",
                                              "",
                                              "Home Office Percentage",
                                              "",
                                              "Daycare Provider ?",
                                              "",
                                              "Take depreciation deduction on home (Y/N)",
                                              "",
                                              "Date Home Purchased",
                                              "",
                                              "Straightline Depreciation (Y/N)",
                                              "",
                                              "",
                                              "(excluding land) Cost/Basis of Home"};
    EXPECT_EQ(labels(cases::WorkedExample()), neither) << "no daycare, no straight line";
    const std::vector<std::string> both = {"Name",
                                           "Footage of Home",
                                           "",
                                           "Footage of Office",
                                           "",
                                           "Home Office Percentage",
                                           "",
                                           "Daycare Provider ?",
                                           "Average hours per week",
                                           "Number of weeks in year",
                                           "",
                                           "Take depreciation deduction on home (Y/N)",
                                           "",
                                           "Date Home Purchased",
                                           "",
                                           "Straightline Depreciation (Y/N)",
                                           "",
                                           "Straightline Depreciation Period Chosen",
                                           "",
                                           "(excluding land) Cost/Basis of Home"};
    record::TaxRecord daycareStraightLine = cases::AcrsStraightLine();
    // Only the flag is set, not the hours or weeks, so the two daycare lines must follow from the
    // flag alone.
    daycareStraightLine.DaycareProvider = 1;
    EXPECT_EQ(labels(daycareStraightLine), both) << "a daycare provider on straight line";
}

TEST_F(PrintedColumns, StatementOfBothFilers) {
    auto l = Print(Report::Statement, cases::WorkedExample());
    EXPECT_EQ(Columns(l[LineStarting(l, "This statement")], 16, 80),
              "This statement supports Schedule C, line 29.");
    // 20 % of 6,000.
    EXPECT_EQ(Columns(l[LineStarting(l, "Mortgage Interest")], 55, 80), "  1,200.00");
    EXPECT_EQ(Columns(l[LineStarting(l, "Indirect Expenses")], 55, 80), "    500.00");
    // 1,200 of interest, 300 of tax and the 500 of indirect expenses that the limitation allowed;
    // the depreciation adds 0.
    EXPECT_EQ(Columns(l[LineStarting(l, "TOTAL")], 20, 80),
              "TOTAL                                2,000.00");

    l = Print(Report::Statement, cases::Form2106Filer());
    EXPECT_EQ(Columns(l[LineStarting(l, "This statement")], 40, 80), "Schedule A, line 21.");
    // The amount is zero although the record holds 2,200 of property tax.
    EXPECT_EQ(Columns(l[LineStarting(l, "Property Taxes")], 55, 80), "      0.00");

    l = Print(Report::Statement, cases::NoDepreciation());
    EXPECT_EQ(l[LineStarting(l, "Indirect Expenses") + 1], "")
        << "no depreciation line when none is taken";
}

TEST(BlankFormColumns, QuestionColonsStandInColumns47And64) {
    cases::PaperPrinter printer;
    PrintInputFormTo(printer);
    const auto lines = Lines(printer.paper);
    int at47 = 0;
    int at64 = 0;
    for (const std::string& line : lines) {
        const std::size_t colon = line.rfind(" : ");
        // The name, SSN and footage lines do not follow the two-column rule and are left out, as
        // are lines without a question.
        if (colon == std::string::npos || line.find("First") != std::string::npos ||
            line.find("SSN") != std::string::npos || line.find("Footage") != std::string::npos) {
            continue;
        }
        // rfind gives the 0-based place of the blank before the colon, so the colon's 1-based
        // column is two more: a blank at index 45 means column 47.
        const int column = static_cast<int>(colon) + 2;
        EXPECT_TRUE(column == 47 || column == 64) << line;
        (column == 47 ? at47 : at64) += 1;
    }
    // The exact counts catch a question that is lost or added, which the column check alone would
    // let pass.
    EXPECT_EQ(at47, 3 + 13 + 2) << "three questions of part 1, thirteen of part 2, two of part 3";
    EXPECT_EQ(at64, 2);
    // The form's last line is empty when the page ends, so the form feed stands by itself.
    EXPECT_EQ(lines.back(), "\f");
    EXPECT_EQ(Columns(lines.at(1), 30, 80), "Larkspan 1990");
}

} // namespace
} // namespace larkspan::reports

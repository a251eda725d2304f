// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "reports/report_layouts.h"

#include "core/single.h"
#include "core/text.h"
#include "record/record_fields.h"

#include <initializer_list>
#include <string_view>

namespace larkspan::reports {

namespace {

using record::TaxRecord;

// A text of the record at its field's full width, as the data file holds it.
std::string FullWidth(const TaxRecord& r, record::TextMember member) {
    // Works on a copy, because the resize below would otherwise alter the record itself.
    std::string out = r.*member;
    // Pads a short text with blanks and cuts one that is longer than the field. A first name of
    // "Ann" in its 15-wide field becomes the three letters and 12 blanks, so whatever follows it
    // on the line keeps its column.
    out.resize(record::RecordFieldOf(member).width, ' ');
    return out;
}

// Characters `from` (1-based) to `from + count - 1` of a text, as far as it has them.
std::string Middle(const std::string& text, std::size_t from, std::size_t count) {
    // The size test has to come first, since substr throws when its start lies beyond the end of
    // the text. With a text of four characters, `from` 5 gives 4 < 4, which is false, and the
    // result is an empty string.
    return from - 1 < text.size() ? text.substr(from - 1, count) : std::string();
}

std::string Last(const std::string& text, std::size_t count) {
    // A text no longer than `count` comes back whole. Without the test the subtraction would wrap
    // round, the sizes being unsigned, and substr would throw.
    return text.size() > count ? text.substr(text.size() - count) : text;
}

std::string YesNo(bool yes) {
    return yes ? "Yes" : "No";
}

// Lines printed one below the other at one column; an empty text is an empty line.
void LinesAt(ReportPrinter& out, int column, std::initializer_list<std::string_view> lines) {
    for (std::string_view line : lines) {
        // An empty text skips the move to the column and gets the line end alone. That is how the
        // callers write blank lines between paragraphs into their lists.
        if (!line.empty()) {
            out.At(column).Text(line);
        }
        out.EndLine();
    }
}

// One row for ExpenseLines: the whole amount and the business share already worked out in the
// figures. The label is a view, so its text must outlive the call; the rows here use string
// literals.
struct ExpenseLine {
    std::string_view label;
    float amount;
    float part;
};

// A worksheet line: the label at column 8, the whole amount at 40, the
// business part at 55.
void ExpenseLines(ReportPrinter& out, std::initializer_list<ExpenseLine> lines) {
    for (const ExpenseLine& line : lines) {
        out.At(8).Text(line.label).At(40).Money(line.amount).At(55).Money(line.part).EndLine();
    }
}

void ExpenseHeadings(ReportPrinter& out) {
    out.At(40).Text("TOTAL EXPENSE").At(55).Text("BUSINESS PART *").EndLine();
}

void Underline(ReportPrinter& out) {
    out.At(40).Text("----------").At(55).Text("----------").EndLine();
}

// Lines 1 to 7 and the total percentage.
void UsageBasis(ReportPrinter& out, const record::TaxRecord& r, const DeductionFigures& f) {
    out.At(10).Text("---- USAGE BASIS ----").EndLine();
    out.At(8).Text("AREA BASIS").EndLine();
    out.At(5).Text("1. Area used for business").At(58).Amount(kArea, r.OfficeArea).EndLine();
    out.At(5).Text("2. Total area of home").At(58).Amount(kArea, r.HomeArea).EndLine();
    out.At(5).Text("3. Percentage of home area used for business");
    out.At(61).Amount(kPercent, f.AreaPercent).Text(" %").EndLine();
    const std::string_view total = "TOTAL PERCENTAGE OF HOME USED FOR BUSINESS";
    if (!f.TimeBasis) {
        out.EmptyLines(1);
        out.At(8).Text(total).At(70).Amount(kPercent, f.BusinessPercent).Text("%").EndLine();
    }
    out.EmptyLines(1);
    if (f.TimeBasis) {
        out.At(8).Text("TIME USAGE BASIS").EndLine();
        out.At(5).Text("4. Hours facility used").At(58).Amount(kArea, f.HoursUsed).EndLine();
        out.At(5).Text("5. Total hours available");
        out.At(58).Amount(kArea, DeductionFigures::HoursAvailable).EndLine();
        out.At(5).Text("6. Percentage of time used for business");
        out.At(61).Amount(kPercent, f.TimePercent).Text(" %").EndLine();
        out.At(5).Text("7. Percentage of home usage for business");
        out.At(61).Amount(kPercent, f.BusinessPercent).Text(" %").EndLine();
        out.EmptyLines(1);
        out.At(8).Text(total).At(55).Amount(kPercent, f.BusinessPercent).Text("%").EndLine();
    }
}

// Lines 8 to 10.
void Expenses(ReportPrinter& out, const record::TaxRecord& r, const DeductionFigures& f) {
    out.EmptyLines(1);
    out.At(10).Text("---- EXPENSES ----").EndLine();
    out.At(5).Text("8. Business percentage of otherwise deductible expenses:").EndLine();
    ExpenseHeadings(out);
    // Nothing is worked out here: the whole amounts come from the record and the business parts
    // from the figures, so a change to the arithmetic belongs in ComputeDeduction.
    ExpenseLines(out, {
                          {"a) Mortgage Interest", r.MortgageInterest, f.MortgagePart},
                          {"b) Property Taxes", r.PropertyTax, f.PropertyTaxPart},
                          {"c) Casualty Losses", r.CasualtyLosses, f.CasualtyPart},
                      });
    Underline(out);
    out.At(8).Text("d) Totals").At(40).Money(f.DirectTotal).At(55).Money(f.DirectPart).EndLine();
    out.EmptyLines(1);
    out.At(5).Text("9. Business Expenses").At(55).Money(r.BusinessExpenses).EndLine();
    out.CancelPoint();

    out.At(4).Text("10. Indirect Expenses for Business Use of Home.").EndLine();
    ExpenseHeadings(out);
    ExpenseLines(out, {
                          {"a) Electric Utilities", r.ElectricUtilities, f.ElectricPart},
                          {"b) Gas Utilities", r.GasUtilities, f.GasPart},
                          {"c) Other Utilities", r.OtherUtilities, f.OtherUtilitiesPart},
                          {"d) Insurance", r.Insurance, f.InsurancePart},
                          {"e) Maintenance", r.Maintenance, f.MaintenancePart},
                          {"f) Rent", r.Rent, f.RentPart},
                      });
    // The carry forward has no whole amount and stands in the business column alone, which is why
    // it is not one of the rows above.
    out.At(8).Text("g) Carry Forward from 1989").At(55).Money(r.IndirectCarryForward).EndLine();
    Underline(out);
    out.At(8).Text("h) Totals").At(40).Money(f.IndirectTotal).At(55).Money(f.IndirectPart);
    out.EndLine().EmptyLines(1);
}

// Line 11, taken or not.
void Depreciation(ReportPrinter& out, const record::TaxRecord& r, const DeductionFigures& f) {
    out.At(4).Text("11. Depreciation");
    // The flag is negative: 0 means that depreciation is taken, and any other value that it is
    // not. The other tests of NoDepreciation below read it the same way.
    if (r.NoDepreciation == 0) {
        out.At(40).Money(f.DepreciationAmount).At(55).Money(f.DepreciationPart).EndLine();
        out.At(8).Text(f.DepreciationDescription).EndLine();
        out.At(8).Text("Carry Forward from 1989").At(55).Money(r.DepreciationCarryForward);
        out.EndLine();
        out.At(55).Text("----------").EndLine();
        out.At(20).Text("Total").At(55).Money(f.DepreciationTotal).EndLine();
    } else {
        // When depreciation is not taken, fixed zeros are printed instead of the figures, and the
        // description and the 1989 carry forward are left out.
        out.At(40).Text("Not Taken").At(55).Money(0).EndLine();
        out.At(55).Text("----------").EndLine();
        out.At(20).Text("Total").At(55).Money(0).EndLine();
    }
    out.EmptyLines(1);
}

constexpr std::string_view kNoFurther = "No Further Deduction";

// An amount at column 68, or "No Further Deduction" at 58 when there is no room.
void LimitLine(ReportPrinter& out, std::string_view label, bool room, float amount) {
    out.At(4).Text(label);
    if (room) {
        out.At(68).Money(amount);
    } else {
        out.At(58).Text(kNoFurther);
    }
    out.EndLine();
}

// A subtracted amount in brackets, "<" at column 67 and ">" at 78.
void LessLine(ReportPrinter& out, std::string_view label, bool room, float amount) {
    out.At(4).Text(label);
    if (room) {
        // The bracket takes column 67 so that the amount starts at 68, in line with the amounts of
        // LimitLine. With the closing bracket at 78 the amount fills columns 68 to 77, the width
        // of the ten dashes that Rule prints.
        out.At(67).Text("<").Money(amount).Text(">");
    } else {
        out.At(58).Text(kNoFurther);
    }
    out.EndLine();
}

void Rule(ReportPrinter& out) {
    out.At(68).Text("----------").EndLine();
}

// Lines 12 to 19 and the footnote.
void Limitation(ReportPrinter& out, const record::TaxRecord& r, const DeductionFigures& f) {
    out.At(10).Text("---- DEDUCTION LIMITATION ----").EndLine();
    out.At(4).Text("12. Gross Profit from Business Use of Home").At(68).Money(r.GrossProfit);
    out.EndLine();
    LessLine(out, "13. Less Sums of Lines 8d and 9", true, f.ExpensesBeforeLimit);
    Rule(out);
    const bool limit = f.Limitation > 0;
    LimitLine(out, "14. Limitation", limit, f.Limitation);
    LessLine(out, "15. Less Indirect Expenses (line 10h or line 14 limitation)", limit,
             f.IndirectAllowed);
    Rule(out);
    const bool remaining = f.RemainingLimit > 0;
    LimitLine(out, "16. Limit for further Deduction", remaining, f.RemainingLimit);
    out.CancelPoint();
    LessLine(out, "17. Less Depreciation (line 11, or up to line 16 limitation)", remaining,
             f.DepreciationAllowed);
    Rule(out);
    out.At(4).Text("18. Business Income after allowable Home Office Deductions");
    out.At(68).Money(f.IncomeAfterDeductions).EndLine();
    out.EmptyLines(1);
    out.At(4).Text("19. Excess (if any) to be carried forward to next year");
    out.At(68).Money(f.ExcessCarried).EndLine();
    out.EmptyLines(1);
    out.At(5).Text("* Based on 'TOTAL PERCENTAGE OF HOME USED FOR BUSINESS' as above.");
    // Ends the worksheet's sheet, so Limitation has to stay the last section that PrintWorksheet
    // calls.
    out.EndPage();
}

void CarryForwards(ReportPrinter& out, const record::TaxRecord& r, const DeductionFigures& f) {
    // Chooses one of three layouts: a single notice when nothing is carried, an itemised list with
    // a total when there are indirect expenses to carry, and a lone depreciation line when there
    // is depreciation and nothing else.
    if (f.DepreciationCarryTo1991 == 0 && f.IndirectCarryTo1991 == 0) {
        out.EmptyLines(1);
        out.At(31).Text("NO CARRY FORWARD'S").EndLine();
        out.CancelPoint();
        return;
    }
    out.At(24).Text("---- CARRY FORWARD'S TO 1991 ----").EndLine();
    out.EmptyLines(1);
    if (f.IndirectCarryTo1991 != 0) {
        if (r.NoDepreciation == 0) {
            out.At(20).Text("Depreciation: ").At(39).Money(f.DepreciationCarryTo1991).EndLine();
            out.EmptyLines(1);
        }
        // This label is 19 characters long, so from column 20 it ends at 38 and the amount falls
        // at 39, under the depreciation amount that is placed there by column. A change to the
        // wording would shift the amount.
        out.At(20).Text("Indirect Expenses: ").Money(f.IndirectCarryTo1991).EndLine();
        out.At(20).Text("                    ---------").EndLine();
        // The cast makes the addition a double one, so the sum is rounded to single precision
        // once, by ToSingle. For 1200.50 and 300.25 it gives 1500.75.
        const float total =
            core::ToSingle(static_cast<double>(f.DepreciationCarryTo1991) + f.IndirectCarryTo1991);
        out.At(20).Text("Total").At(39).Money(total).EndLine();
    } else {
        out.At(20).Text("Depreciation: ").Money(f.DepreciationCarryTo1991).EndLine();
        out.EmptyLines(1);
    }
}

// "MM/DD/YY" from the stored MMDDYY text; an empty date prints "//".
std::string DateText(const std::string& date) {
    // "031588" gives "03", "15" and, counted from the end, "88", so "03/15/88". With an empty date
    // the three pieces are empty and the two slashes remain.
    return Middle(date, 1, 2) + "/" + Middle(date, 3, 2) + "/" + Last(date, 2);
}

// A label at its column and its value right after it, then an empty line.
void Entry(ReportPrinter& out, int column, std::string_view label, std::string_view value) {
    // The value may be a view of a temporary string, such as the result of YesNo or DateText. It
    // lasts until this call returns, so it must be used here and not kept.
    out.At(column).Text(label).Text(value).EndLine().EmptyLines(1);
}

void MoneyEntry(ReportPrinter& out, int column, std::string_view label, float value) {
    out.At(column).Text(label).Money(value).EndLine().EmptyLines(1);
}

// The taxpayer's name as the headers print it: first name, middle initial
// and last name at their full field widths (15, 1 and 20), one blank between.
std::string HeaderName(const TaxRecord& r) {
    // The padded name is always 15 + 1 + 1 + 1 + 20 = 38 characters. Printed from column 10 it
    // ends at column 47, well short of the social security number at 68.
    return FullWidth(r, &TaxRecord::FirstName) + " " + FullWidth(r, &TaxRecord::MiddleInitial) +
           " " + FullWidth(r, &TaxRecord::LastName);
}

// The header of the worksheet, the filing instructions and the data
// listing. While `pageNumber` is 0 or more its last line carries the
// worksheet's title and the page number, left open, and the number goes up
// by one; a negative number gives an empty line instead.
void PrintPageHeader(ReportPrinter& out, const record::TaxRecord& record,
                     std::int16_t& pageNumber) {
    out.EmptyLines(1);
    out.At(10).Text(HeaderName(record)).At(68).Text(core::SsnText(record.Ssn)).EndLine();
    out.EmptyLines(1);
    // Reports starts the number at 1 for the worksheet alone and for all reports. In a run of all
    // reports the same variable is passed along, so the three headers carry 1, 2 and 3. The filing
    // instructions or data listing printed alone get -1 and so no title or page.
    if (pageNumber >= 0) {
        out.At(23).Text("LARKSPAN DEDUCTION WORKSHEET").At(70).Text("Page ").Number(pageNumber);
        ++pageNumber;
    } else {
        out.EmptyLines(1);
    }
}

} // namespace

void PrintWorksheet(ReportPrinter& out, const record::TaxRecord& record,
                    const DeductionFigures& figures, std::int16_t& pageNumber) {
    // The cancel point precedes the header, so a user who cancels at the page pause loses no
    // printed text. The four sections then follow in the order of the worksheet's line numbers.
    out.CancelPoint();
    PrintPageHeader(out, record, pageNumber);
    // The header left its title line open after the page number; this EndLine closes it before the
    // empty line.
    out.EndLine().EmptyLines(1);
    UsageBasis(out, record, figures);
    Expenses(out, record, figures);
    Depreciation(out, record, figures);
    Limitation(out, record, figures);
}

void PrintFilingInstructions(ReportPrinter& out, const record::TaxRecord& record,
                             const DeductionFigures& figures, std::int16_t& pageNumber) {
    out.CancelPoint();
    PrintPageHeader(out, record, pageNumber);
    out.At(21).Text("LARKSPAN DEDUCTION INSTRUCTIONS").EndLine();
    out.EmptyLines(2);
    CarryForwards(out, record, figures);
    out.EmptyLines(3);
    out.At(28).Text("---- WHERE TO DEDUCT ----").EndLine();
    out.EmptyLines(1);
    LinesAt(out, 10,
            {
                "The forms at the end of these reports (Statement #1) are to be",
                "attached to your tax return as one of the last forms.  Three copies",
                "are printed to give you a file copy, a copy to attach to your federal",
                "tax return, and a copy to attach to your state tax return.",
                "",
                "IF YOU ARE A SCHEDULE 'C' FILER, fill in the amount listed as the",
                "total on statement 1, on your Schedule C, line 29 (Other Expenses)",
                "and describe the entry as 'Home Off Exp, Stmt 1'.",
                "",
                "IF YOU ARE AN OUTSIDE SALESPERSON FILING A FORM 2106, fill in",
                "the amount listed as the total on statement 1, on your Schedule",
                "A, line 21 and describe the entry as 'Home Off Exp, Stmt 1'.",
                "IF STATEMENT 1 DOES NOT HAVE A TOTAL AMOUNT ON IT, then do not",
                "make a reference to it on Schedule A, line 21, and do not attach",
                "Statement 1 to your tax return.  Since mortgage interest and",
                "property taxes are fully deductible they will not be listed on",
                "Statement 1.  These fully deductible items should not be subjected",
                "the 2% exclusion in miscellaneous itemized deductions.  Deduct the",
                "full amount of these items on the appropriate lines of Schedule A.",
            });
    out.EmptyLines(2);
    out.At(29).Text("---- IMPORTANT !! ----").EndLine();
    out.EmptyLines(1);
    LinesAt(out, 10,
            {
                "MAKE SURE that you SUBTRACT the Business Part amounts of lines",
                "8a, 8b, and 8c (on the statement printed prior to this page)",
                "from your itemized deductions before listing the remainder of the",
                "deductions on your Schedule A. These items are: Mortgage Interest,",
                "Property Taxes, and Casualty Losses. In the event of an audit,",
                "this is a favorite item for the IRS agent to check because many",
                "people forget to reduce their itemized deductions on Schedule A by",
                "the amount taken on the home office deduction, which results in a",
                "double deduction.",
            });
    out.EndPage();
}

void PrintDataListing(ReportPrinter& out, const record::TaxRecord& r, const DeductionFigures& f,
                      std::int16_t& pageNumber) {
    out.CancelPoint();
    PrintPageHeader(out, r, pageNumber);
    // With a page number the first EndLine closes the open title line and the second leaves one
    // empty line. Without one, both give empty lines.
    out.EndLine().EndLine();
    out.At(21).Text("--- Data Entered for these Reports ---").EndLine();
    out.EmptyLines(2);
    // The name is built here and not by HeaderName because a full stop follows the middle initial.
    // The parts still have their full field widths.
    out.At(5).Text("Name: ").Text(FullWidth(r, &TaxRecord::FirstName)).Text(" ");
    out.Text(FullWidth(r, &TaxRecord::MiddleInitial)).Text(". ");
    out.Text(FullWidth(r, &TaxRecord::LastName));
    out.At(62).Text("SSN: ").Text(core::SsnText(r.Ssn)).EndLine();
    // The entries follow the name line at once; each of them is followed by
    // an empty line.
    out.At(31).Text("Footage of Home: ").Amount("#####,", r.HomeArea).EndLine().EmptyLines(1);
    // The 28 blanks put the label at column 29. Most labels of this listing are placed so that
    // column plus length makes 48, where the answers line up: 29 + 19 here, and 31 + 17 for the
    // footage of the home. A reworded label needs a new column.
    out.At(1).Text(std::string(28, ' ')).Text("Footage of Office: ").Amount("#####,", r.OfficeArea);
    out.EndLine().EmptyLines(1);
    out.At(24).Text("Home Office Percentage: ").Amount(kPercent, f.BusinessPercent).Text("%");
    out.EndLine().EmptyLines(1);
    const bool daycare = r.DaycareProvider != 0;
    out.At(28).Text("Daycare Provider ?: ").Text(YesNo(daycare)).EndLine();
    // Hours and weeks are listed for daycare providers alone; the empty line after the block is
    // printed either way.
    if (daycare) {
        out.At(23).Text("Average hours per week: ").Amount("###", r.HoursPerWeek).EndLine();
        out.At(1).Text(std::string(21, ' ')).Text("Number of weeks in year: ");
        out.Amount("###", r.WeeksPerYear).EndLine();
    }
    out.EmptyLines(1);
    // The listing asks the opposite of what the stored flag says, so 0 in NoDepreciation prints
    // "Yes".
    Entry(out, 5, "Take depreciation deduction on home (Y/N): ", YesNo(r.NoDepreciation == 0));
    Entry(out, 27, "Date Home Purchased: ", DateText(r.InServiceDate));
    Entry(out, 15, "Straightline Depreciation (Y/N): ", YesNo(r.StraightLine != 0));
    // The period is listed only when straight-line depreciation was chosen. Otherwise the empty
    // line below follows the one that Entry has already printed, leaving two.
    if (r.StraightLine != 0) {
        out.At(7).Text("Straightline Depreciation Period Chosen: ").Number(r.LifePeriod).EndLine();
    }
    out.EmptyLines(1);
    MoneyEntry(out, 11, "(excluding land) Cost/Basis of Home: ", r.CostBasis);
    out.CancelPoint();
    MoneyEntry(out, 24, "Mortgage Interest Paid: ", r.MortgageInterest);
    MoneyEntry(out, 29, "Property Tax Paid: ", r.PropertyTax);
    MoneyEntry(out, 18, "(if you rent your home) Rent: ", r.Rent);
    MoneyEntry(out, 26, "House Insurance Paid: ", r.Insurance);
    MoneyEntry(out, 28, "Gas Utilities Paid: ", r.GasUtilities);
    MoneyEntry(out, 23, "Electric Utilities Paid: ", r.ElectricUtilities);
    MoneyEntry(out, 26, "Other Utilities Paid: ", r.OtherUtilities);
    MoneyEntry(out, 21, "Indirect Maintenace Costs: ", r.Maintenance);
    MoneyEntry(out, 29, "Business Expenses: ", r.BusinessExpenses);
    MoneyEntry(out, 25, "Business Gross Profit: ", r.GrossProfit);
    MoneyEntry(out, 21, "(on home) Casualty Losses: ", r.CasualtyLosses);
    MoneyEntry(out, 6, "Indirect Expense Carry Forward from 1989: ", r.IndirectCarryForward);
    MoneyEntry(out, 10, "Depreciation Carry Forward from 1989: ", r.DepreciationCarryForward);
    out.At(10).Text("Schedule C, or Form 2106 Filer (C/2):      ");
    // Prints the same "C" or "2" that the blank input form asks for in its last question.
    out.Text(r.Form2106Filer != 0 ? "2" : "C").EndLine();
    out.EndPage();
}

// Prints one copy and ends its sheet. Statement calls it three times with the same record and
// figures, so the copies are identical and none carries a copy number. It writes its own header,
// since PrintPageHeader would add the page line.
void PrintStatementCopy(ReportPrinter& out, const record::TaxRecord& r, const DeductionFigures& f) {
    out.CancelPoint();
    out.EmptyLines(1);
    out.At(10).Text(HeaderName(r)).At(68).Text(core::SsnText(r.Ssn)).EndLine();
    out.EmptyLines(1);
    out.At(34).Text("Statement #1").EndLine();
    out.EmptyLines(1);
    out.At(16).Text("This statement supports ");
    out.Text(r.Form2106Filer != 0 ? "Schedule A, line 21." : "Schedule C, line 29.").EndLine();
    out.EmptyLines(3);
    out.At(30).Text("Home Office Deduction").EndLine();
    out.EmptyLines(2);
    out.At(5).Text("Office area percentage: ").Amount(kPercent, f.BusinessPercent).Text(" %");
    out.EndLine().EmptyLines(3);
    out.At(5).Text("EXPENSE").At(59).Text("AMOUNT").EndLine();
    out.At(5).Text("-------").At(59).Text("------").EndLine();
    out.EmptyLines(1);
    // Puts the amounts at column 55, where the dashes and the total also start.
    auto line = [&out](std::string_view label, float amount) {
        out.At(5).Text(label).At(55).Money(amount).EndLine();
    };
    // Mortgage interest and property taxes have figures of their own for the statement, apart from
    // the business parts on the worksheet. The labels are printed whatever the amounts are.
    line("Mortgage Interest", f.StatementMortgage);
    line("Property Taxes", f.StatementPropertyTax);
    line("Casualty Losses", f.CasualtyPart);
    line("Indirect Expenses", f.IndirectAllowed);
    if (r.NoDepreciation == 0) {
        line("Depreciation", f.DepreciationAllowed);
    }
    out.CancelPoint();
    out.EmptyLines(1);
    out.At(55).Text("----------").EndLine();
    out.EmptyLines(1);
    // The total comes ready from the figures and is not added up from the lines above, so a line
    // added to or dropped from the statement must also be reflected in StatementTotal.
    out.At(20).Text("TOTAL").At(55).Money(f.StatementTotal).EndLine();
    out.EndPage();
}

// The three parts make up one form and are printed in order by PrintInputFormRun, which puts the
// cancel points between them. None of them ends the page; the run does so after the third.
void PrintInputFormPart1(ReportPrinter& out) {
    out.EmptyLines(1);
    LinesAt(out, 30, {"Larkspan 1990", "Data Entry Input Form", ""});
    // The first line of this sentence is indented to column 10 and the rest of it goes on at
    // column 5 in the next call.
    LinesAt(out, 10, {"Refer to the chapter in the manual about 'Information Needed for"});
    LinesAt(out, 5,
            {
                "Data Entry' for explanations of items below.",
                "",
                "",
                "Name",
                "First : ___________________  MI : ______ Last : __________________________",
                "",
                "SSN : __________________________",
                "",
                "Footage of Home : ____________  Footage of Office : ____________",
                "",
                "Daycare Provider ?  Y/N: ________",
                "",
                "If you answered Y to Daycare provider, then",
                "",
            });
    LinesAt(out, 10,
            {
                "        Number of hours per week you cared for others : ____________",
                "",
                "Average number of weeks per year you cared for others : ____________",
                "",
                "Take Depreciation Deduction on Home (Y/N): ________",
                "(If you answer No, then skip questions on In-Service Date,",
                " Striaghtline Depreciation, and Cost/Basis of Home)",
                "",
            });
    // The blanks inside these texts bring the colons under one another, and the questions of the
    // second part are padded to the same position. They must therefore all be printed at column 5.
    LinesAt(out, 5,
            {
                "            Home In-Service Date [MMDDYY] : ______________",
                "",
                "           Starightline Depreciation, Y/N : ________",
                "",
                "     If Yes to 'Straightline Depreciation',",
                "       How many years; 15, 18, 19, 35, 45 ?",
                "                             (see manual) : ______________",
                "",
            });
}

void PrintInputFormPart2(ReportPrinter& out) {
    for (std::string_view question : {
             "                       Cost/Basis of Home : ______________",
             "                   Mortgage Interest Paid : ______________",
             "                        Property Tax Paid : ______________",
             "                       [If you Rent] Rent : ______________",
             "                     House Insurance Paid : ______________",
             "                       Gas Utilities Paid : ______________",
             "                  Electric Utilities Paid : ______________",
             "                     Other Utilities Paid : ______________",
             "               Indirect Maintenance Costs : ______________",
             "                        Business Expenses : ______________",
             "                    Business Gross Profit : ______________",
             "                [on home] Casualty Losses : ______________",
             " Indirect Expense Carry Forward from 1989 : ______________",
         }) {
        // The empty second text leaves a blank line after each question, room for writing by hand.
        LinesAt(out, 5, {question, ""});
    }
}

void PrintInputFormPart3(ReportPrinter& out) {
    // No empty line is needed after the last question, because the run ends the page next.
    LinesAt(out, 5,
            {
                "     Depreciation Carry Forward from 1989 : ______________",
                "",
                "  Schedule [C], or Form [2]106 filer, C/2 : ________",
            });
}

} // namespace larkspan::reports

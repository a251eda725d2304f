// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
// The summary of the taxpayers: rows read from data files as a print run
// reads them, a file that cannot be read among them, as the aligned table
// and as CSV, whole.

#include "record/tax_file.h"
#include "tests/reports/report_cases.h"
#include "tests/support/temp_dir.h"
#include "transfer/summary.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace larkspan::transfer {
namespace {

namespace fs = std::filesystem;

// Builds a scratch directory holding copies of the shipped data files and four record files, one
// of them deliberately too short, then turns the files into rows and checks the finished table and
// CSV text. Bytes go from a file through SummaryRowOf, which shares one set of rate tables across
// a run, into rows that SummaryTable or SummaryCsv prints. Files and tables are looked up by bare
// name, so a ChangeDirectory must be alive while rows are made. The guard test at the end needs no
// files and fills its rows by hand.
class Summary : public ::testing::Test {
protected:
    void SetUp() override {
        // Copies let a test delete a table without touching the source tree.
        for (const auto& entry : fs::directory_iterator(fs::path(LARKSPAN_SOURCE_DIR) / "data")) {
            fs::copy_file(entry.path(), dir_.Path() / entry.path().filename());
        }
        record::TaxRecord quoted = reports::cases::TimeBasisExample();
        // The quote and the comma in the last name force CSV quoting, and the empty last argument
        // leaves the SSN column blank.
        reports::cases::Name(quoted, "MARY", "", "O\"NEIL, JR.", "");
        Write("JONES.QOV", quoted);
        Write("SMITH.QOV", reports::cases::WorkedExample());
        Write("OLDHOUSE.QOV", reports::cases::Pre1981Home());
        // These 22 bytes fall short of the 143 a record takes, so the row carries a problem
        // instead of figures.
        larkspan::testing::WriteBytes(dir_.File("SHORT.QOV"), "too short for a record");
    }

    void Write(const std::string& name, const record::TaxRecord& record) const {
        record::TaxFile::OpenTaxFile(dir_.File(name)).WriteTaxRecord(record);
    }

    std::vector<SummaryRow> Rows() {
        const larkspan::testing::ChangeDirectory here(dir_.Path());
        depreciation::RateTables table;
        std::vector<SummaryRow> rows;
        // The expected texts depend on this order; a directory listing would promise none.
        for (const char* name : {"JONES.QOV", "OLDHOUSE.QOV", "SHORT.QOV", "SMITH.QOV"}) {
            rows.push_back(SummaryRowOf(name, larkspan::testing::ReadBytes(name), table));
        }
        return rows;
    }

    // Outlives the ChangeDirectory objects local to the tests, so the old directory is current
    // again before this one is removed.
    larkspan::testing::TempDir dir_;
};

TEST_F(Summary, TableAlignsEveryColumnUnderItsHeader) {
    // The File and Name columns are as wide as their longest entry plus two spaces. The damaged
    // row's message starts in the Name column but does not widen it.
    EXPECT_EQ(SummaryTable(Rows()),
              "File          Name              SSN          Percent   Line 18  Indirect to 1991"
              "  Depreciation to 1991\n"
              "JONES.QOV     MARY O\"NEIL, JR.                     5  1,105.00              0.00"
              "                  0.00\n"
              "OLDHOUSE.QOV  EDITH M OLDHOUSE  777-88-9999       13    477.50              0.00"
              "                  0.00\n"
              "SHORT.QOV     damaged: shorter than one record\n"
              "SMITH.QOV     JOHN Q TAXPAYER   123-45-6789       20      0.00            130.00"
              "                700.00\n");
}

TEST_F(Summary, CsvQuotesWhatNeedsItAndEndsEachRecordWithCrLf) {
    // Amounts lose the thousands comma the table shows: 1,105.00 becomes 1105.00. The damaged row
    // keeps all eight fields, six of them empty, so its message still lands under Problem.
    EXPECT_EQ(SummaryCsv(Rows()),
              "File,Name,SSN,Percent,Line 18,Indirect to 1991,Depreciation to 1991,Problem\r\n"
              "JONES.QOV,\"MARY O\"\"NEIL, JR.\",,5,1105.00,0.00,0.00,\r\n"
              "OLDHOUSE.QOV,EDITH M OLDHOUSE,777-88-9999,13,477.50,0.00,0.00,\r\n"
              "SHORT.QOV,,,,,,,damaged: shorter than one record\r\n"
              "SMITH.QOV,JOHN Q TAXPAYER,123-45-6789,20,0.00,130.00,700.00,\r\n");
}

TEST_F(Summary, AFileWhoseFiguresCannotBeWorkedOutSaysWhy) {
    record::TaxRecord newer = reports::cases::WorkedExample();
    newer.InServiceDate = "061588"; // figured from MACRS.TBL
    Write("NEWER.QOV", newer);
    // Must come before the row is made, since the table is looked up then.
    fs::remove(dir_.Path() / "MACRS.TBL");
    const larkspan::testing::ChangeDirectory here(dir_.Path());
    depreciation::RateTables table;
    // The missing table comes back as text in the row, not as an exception, so one bad file need
    // not stop a listing.
    const SummaryRow row =
        SummaryRowOf("NEWER.QOV", larkspan::testing::ReadBytes("NEWER.QOV"), table);
    EXPECT_EQ(row.problem,
              "the depreciation rate table its home needs (a *.TBL file): file not found");
}

// A row is figured from the record as the reports print it: what a rented
// home's record still holds of a mortgage, tax, date and basis, and the
// carry-forward of a home with no depreciation taken, count for nothing.
TEST_F(Summary, FiguresAreThoseOfTheRecordAsTheReportsListIt) {
    record::TaxRecord rentedAsListed = reports::cases::RentedDaycare();
    rentedAsListed.MortgageInterest = 0;
    rentedAsListed.PropertyTax = 0;
    rentedAsListed.CostBasis = 0;
    rentedAsListed.InServiceDate.clear();
    record::TaxRecord noneAsListed = reports::cases::NoDepreciation();
    noneAsListed.DepreciationCarryForward = 0;
    struct Case {
        const char* name;
        record::TaxRecord asRead, asListed;
    };
    const Case cases[] = {
        {"rented", reports::cases::RentedDaycare(), rentedAsListed},
        {"no depreciation", reports::cases::NoDepreciation(), noneAsListed},
    };
    const larkspan::testing::ChangeDirectory here(dir_.Path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both names are written again for the second case, so each read has to follow its own
        // write.
        Write("READ.QOV", c.asRead);
        Write("LISTED.QOV", c.asListed);
        depreciation::RateTables tables;
        const SummaryRow read =
            SummaryRowOf("READ.QOV", larkspan::testing::ReadBytes("READ.QOV"), tables);
        const SummaryRow listed =
            SummaryRowOf("LISTED.QOV", larkspan::testing::ReadBytes("LISTED.QOV"), tables);
        // Without this, two rows that both failed could agree on empty figures and pass.
        EXPECT_EQ(read.problem, "");
        EXPECT_EQ(read.percent, listed.percent);
        EXPECT_EQ(read.line18, listed.line18);
        EXPECT_EQ(read.indirectCarry, listed.indirectCarry);
        EXPECT_EQ(read.depreciationCarry, listed.depreciationCarry);
    }
}

// A text a spreadsheet would run as a formula is written as a text; a
// negative figure stays a number.
TEST(SummaryCsvGuard, ATextThatLooksLikeAFormulaBeginsWithAQuote) {
    struct Case {
        std::string text, cell;
    };
    // The first text gains an apostrophe, then has its quotes doubled and is wrapped in quotes. A
    // carriage return also forces wrapping, a tab does not, and an equals sign past the first
    // character changes nothing.
    const Case cases[] = {
        {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
        {"+1", "'+1"},
        {"-2+3", "'-2+3"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tTAB", "'\tTAB"},
        {"\rCR", "\"'\rCR\""},
        {"SMITH =1", "SMITH =1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SummaryRow row;
        // The note is printed in the Problem column, so one text tests four cells.
        row.file = row.note = row.name = row.ssn = c.text;
        // Starts with a minus as "-2+3" does, yet must come out as -12.50 with no apostrophe.
        row.line18 = -12.5F;
        EXPECT_EQ(
            SummaryCsv({row}),
            "File,Name,SSN,Percent,Line 18,Indirect to 1991,Depreciation to 1991,Problem\r\n" +
                c.cell + "," + c.cell + "," + c.cell + ",0,-12.50,0.00,0.00," + c.cell + "\r\n");
        SummaryRow failed;
        failed.file = failed.problem = c.text;
        // An empty list gives the header alone, so its length cuts the header off. A failed row
        // leaves its figures blank rather than 0.00.
        EXPECT_EQ(SummaryCsv({failed}).substr(SummaryCsv({}).size()),
                  c.cell + ",,,,,,," + c.cell + "\r\n");
    }
}

} // namespace
} // namespace larkspan::transfer

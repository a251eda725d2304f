// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
// PDF printouts: the sheets printer bytes make, the PDF read back by
// poppler's pdftotext, the file's name, mode and atomic appearance.

#include "platform/errors/runtime_error.h"
#include "platform/files/files.h"
#include "platform/printers/pdf_printout.h"
#include "platform/printers/printer_routing.h"
#include "tests/support/pdf_text.h"
#include "tests/support/runtime_error_code.h"
#include "tests/support/temp_dir.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using larkspan::platform::LayOutSheets;
using larkspan::platform::OpenRoutedPrinter;
using larkspan::platform::Paper;
using larkspan::platform::ParsePrinterRouting;
using larkspan::platform::PdfFileName;
using larkspan::platform::PrintedSheet;
using larkspan::platform::RenderPdf;
using larkspan::platform::RunTimeError;
using larkspan::platform::WriteNewFile;
using larkspan::testing::PdfInfo;
using larkspan::testing::PdfPageTexts;
using larkspan::testing::ReadBytes;
using larkspan::testing::RunTimeErrorCode;
using larkspan::testing::SamePages;
using larkspan::testing::SheetTexts;
using larkspan::testing::TempDir;
using larkspan::testing::WriteBytes;
namespace errors = larkspan::platform::errors;

// The last line ends in CR LF too, so the printer gets exactly `count` line feeds.
std::string Lines(int count) {
    std::string bytes;
    for (int i = 1; i <= count; ++i) {
        bytes += "line " + std::to_string(i) + "\r\n";
    }
    return bytes;
}

TEST(PrintedSheets, LaidOutAsThePrinterFedThePaper) {
    struct Case {
        const char* why;
        std::string bytes;
        std::vector<PrintedSheet> sheets;
    };
    // In "abc\r X\r\n" the blank passes over "a", "X" takes the place of "b", and "c" stays:
    // "aXc". In the tab case "a" stands in column 1 and the tab moves to column 9, which leaves
    // seven blanks before "b"; the two control bytes take up no column, so "c" follows at once. Of
    // "XYZ" after 79 dots, "X" falls in column 80 and the rest is dropped.
    const std::vector<Case> cases = {
        {"a line end is CR LF; the last sheet counts when it has print on it",
         "ab\r\n  cd\r\n",
         {{"ab", "  cd"}}},
        {"a form feed ejects the sheet; the line end after it is the next sheet's first line",
         "one\r\n\f\r\ntwo\r\n\f\r\n",
         {{"one"}, {"", "two"}}},
        {"a sheet ejected by a form feed counts even when blank", "\f\f", {{}, {}}},
        {"nothing printed, no sheet", "\r\n\r\n", {}},
        {"CR returns to column 1; a blank erases nothing, a later glyph wins",
         "abc\r X\r\n",
         {{"aXc"}}},
        {"a tab goes to the next multiple of 8; other control bytes print nothing",
         "a\tb\x01\x1b"
         "c\r\n",
         {{"a       bc"}}},
        {"past column 80 nothing is printed",
         std::string(79, '.') + "XYZ\r\n",
         {{std::string(79, '.') + "X"}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LayOutSheets(c.bytes), c.sheets) << c.why;
    }

    // The line feed after the 66th line ejects the sheet on its own.
    const auto sheets = LayOutSheets(Lines(67));
    // Asserted, not expected, because the lines below index into both sheets.
    ASSERT_EQ(sheets.size(), 2U);
    EXPECT_EQ(sheets[0].size(), 66U);
    EXPECT_EQ(sheets[0][65], "line 66");
    EXPECT_EQ(sheets[1], PrintedSheet{"line 67"});
}

// Runs a poppler tool on the PDF: `command` with the PDF's path and the
// output file's path after it.
std::string Poppler(const TempDir& dir, const std::string& pdf, const std::string& command) {
    // Each call writes over the same two files in `dir`, so a result has to be read before the
    // next call. The quotes keep a path with blanks in one piece.
    WriteBytes(dir.File("in.pdf"), pdf);
    const std::string line = command + " '" + dir.File("in.pdf") + "' '" + dir.File("out") + "'";
    if (std::system(line.c_str()) != 0) {
        // The failure is recorded and the test goes on; the empty text returned then fails the
        // caller's own search as well.
        ADD_FAILURE() << "failed: " << line;
        return {};
    }
    return ReadBytes(dir.File("out"));
}

TEST(PdfPrintout, ReadsBackAsTheSameTextPageForPageInItsColumns) {
    const std::string bytes =
        "HOME OFFICE DEDUCTION WORKSHEET 1990" + std::string(20, ' ') +
        "Page 1\r\n\r\n"
        "  1. Area of home used for business" +
        std::string(11, ' ') + ":     200\r\n" + std::string(50, ' ') +
        "Total     1,234.56\r\n\f\r\n"
        "FILING INSTRUCTIONS" +
        std::string(37, ' ') +
        "Page 2\r\n"
        "        an indented line, then a ruled blank  ______________________\r\n\f\r\n"
        "Statement #1\r\n" +
        std::string(79, '=') + "|\r\n\f\r\n";
    // Both "Page" headings start in column 57 (36 + 20 and 19 + 37 characters before them), and
    // the "|" after 79 "=" stands in column 80, the last that prints. Three form feeds make three
    // sheets; the CR LF after the last adds none.
    const auto sheets = LayOutSheets(bytes);
    ASSERT_EQ(sheets.size(), 3U);
    const std::string pdf = RenderPdf(sheets, "Larkspan 1990: SMITH all", Paper::Letter);

    // Compares the text pdftotext finds with the sheets themselves, so a page that is lost, added
    // or shifted shows up.
    EXPECT_TRUE(SamePages(PdfPageTexts(pdf, Paper::Letter), SheetTexts(sheets)));
    const std::string info = PdfInfo(pdf);
    EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
    EXPECT_NE(info.find("612 x 792 pts (letter)"), std::string::npos) << info;
    EXPECT_NE(info.find("Title:           Larkspan 1990: SMITH all"), std::string::npos) << info;
}

TEST(PdfPrintout, TheGoldenPrintAllReadsBackPageForPageOnePagePerFormFeed) {
    const std::string golden =
        ReadBytes(LARKSPAN_SOURCE_DIR "/tests/reports/golden/worked_example/5_all.prn");
    const auto formFeeds = std::count(golden.begin(), golden.end(), '\f');
    const auto sheets = LayOutSheets(golden);
    ASSERT_EQ(static_cast<long>(sheets.size()), formFeeds);
    const std::string pdf = RenderPdf(sheets, "Larkspan 1990: SMITH all", Paper::A4);
    EXPECT_TRUE(SamePages(PdfPageTexts(pdf, Paper::A4), SheetTexts(sheets)));
    // The line end after the number keeps a count such as 3 from matching 31.
    EXPECT_NE(PdfInfo(pdf).find("Pages:           " + std::to_string(formFeeds) + "\n"),
              std::string::npos);
}

// The 80 x 66 page in the middle of every paper: 18 points in from each side
// of Letter and Legal and 9.64 of A4, 0, 108 and 24.94 points down.
TEST(PdfPrintout, EveryLineAndColumnSitsOnTheTenPitchSixLinesPerInchGridInTheSheetsMiddle) {
    TempDir dir;
    // A word in column 1 of line 1, column 71 of line 33 and columns 41 and
    // 80 of line 66.
    const std::string bytes = "A1\r\n" + std::string(31, '\n') + std::string(70, ' ') + "B33\r\n" +
                              std::string(32, '\n') + std::string(40, ' ') + "C66" +
                              std::string(36, ' ') + "Z";
    struct Case {
        Paper paper;
        const char* size; // as pdfinfo tells it
        double left;      // where column 1 starts
        double top;       // where line 1 starts
    };
    // The page is 80 * 7.2 = 576 points wide and 66 * 12 = 792 high, and half of what is left over
    // goes to each side. Legal: (612 - 576) / 2 = 18 and (1008 - 792) / 2 = 108. A4: (595.276 -
    // 576) / 2 = 9.638 and (841.89 - 792) / 2 = 24.945.
    const Case cases[] = {
        {Paper::Letter, "612 x 792 pts (letter)", 18, 0},
        {Paper::Legal, "612 x 1008 pts\n", 18, 108},
        {Paper::A4, "595.276 x 841.89 pts (A4)", 9.638, 24.945},
    };
    struct Word {
        const char* text;
        int column;
        int line;
    };
    for (const Case& c : cases) {
        const std::string pdf = RenderPdf(LayOutSheets(bytes), "grid", c.paper);
        EXPECT_NE(PdfInfo(pdf).find(c.size), std::string::npos) << c.size << PdfInfo(pdf);
        // With -bbox pdftotext writes each word with the corners of its box, in points from the
        // top left of the page.
        const std::string boxes = Poppler(dir, pdf, "pdftotext -q -bbox");
        for (const Word& word :
             {Word{"A1", 1, 1}, Word{"B33", 71, 33}, Word{"C66", 41, 66}, Word{"Z", 80, 66}}) {
            // The groups are the left, top, right and bottom edges, in that order. The "<" after
            // the word makes it match a whole word.
            const std::regex pattern(
                R"re(xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">)re" +
                std::string(word.text) + "<");
            std::smatch found;
            ASSERT_TRUE(std::regex_search(boxes, found, pattern)) << word.text << "\n" << boxes;
            // For "C66" on Legal this gives 18 + 7.2 * 40 = 306 from the left, and a line top of
            // 108 + 12 * 65 = 888.
            const double left = c.left + 7.2 * (word.column - 1);
            const double lineTop = c.top + 12.0 * (word.line - 1);
            EXPECT_NEAR(std::stod(found[1]), left, 0.1) << c.size << " " << word.text;
            // The box's height depends on the font, so the test asks just that the word stays
            // within the 12 points of its line.
            EXPECT_GE(std::stod(found[2]), lineTop) << c.size << " " << word.text;
            EXPECT_LE(std::stod(found[4]), lineTop + 12.0) << c.size << " " << word.text;
        }
    }
}

TEST(PdfPrintout, FileNamesTellWhoWhatAndWhenAndStayInTheirFolder) {
    // std::tm counts years from 1900 and months from 0, so month 11 is December and the name gets
    // 20261224.
    std::tm when{};
    when.tm_year = 2026 - 1900;
    when.tm_mon = 11;
    when.tm_mday = 24;
    when.tm_hour = 15;
    when.tm_min = 30;
    when.tm_sec = 12;
    EXPECT_EQ(PdfFileName({.fileName = "SMITH", .report = "all"}, when),
              "SMITH-1990-all-20261224-153012.pdf");
    // Without a file name the program's own stands in its place, so the result does not begin with
    // a dash.
    EXPECT_EQ(PdfFileName({.fileName = "", .report = "form"}, when),
              "LARKSPAN-1990-form-20261224-153012.pdf");
    // The two dots, the slash and the blank each become an underscore. With no slash left, the
    // name cannot lead out of the folder it is written to.
    EXPECT_EQ(PdfFileName({.fileName = "../A B", .report = "all"}, when),
              "___A_B-1990-all-20261224-153012.pdf");
}

TEST(PdfPrintout, ANewFileIsPrivateNeverReplacesOneAndLeavesNothingWhenItFails) {
    TempDir dir;
    const std::string folder = dir.Path().string();
    const std::string first = WriteNewFile(folder, "SMITH-1990-all.pdf", "first");
    // The name is taken by now, so the second file gets "-2" before its extension, and the caller
    // learns the name really used from the return value.
    const std::string second = WriteNewFile(folder, "SMITH-1990-all.pdf", "second");
    EXPECT_EQ(first, folder + "/SMITH-1990-all.pdf");
    EXPECT_EQ(second, folder + "/SMITH-1990-all-2.pdf");
    EXPECT_EQ(ReadBytes(first), "first");
    EXPECT_EQ(ReadBytes(second), "second");
    struct stat status {};
    ASSERT_EQ(stat(second.c_str(), &status), 0);
    // The mask drops the file type bits. What is left must be read and write for the owner and
    // nothing for anyone else.
    EXPECT_EQ(status.st_mode & 0777, 0600U);

    EXPECT_EQ(RunTimeErrorCode([&] { WriteNewFile(folder + "/missing", "X.pdf", "bytes"); }),
              errors::PathNotFound);
    // Counts whatever is in the folder, so a temporary file left behind by one of the writes would
    // show here.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2)
        << "only the two files written";
}

// The file is written by the one file writer, whose failures a test can
// call up: a full disk is "Disk Full" and leaves nothing in the folder.
TEST(PdfPrintout, AFullDiskIsDiskFullAndLeavesNoFile) {
    TempDir dir;
    // ENOSPC from the write has to come out as the program's own error, and the file already begun
    // has to be gone by the time the caller sees it.
    const larkspan::platform::InjectedFileFault full(larkspan::platform::FileOperation::Write,
                                                     ENOSPC);
    EXPECT_EQ(RunTimeErrorCode([&] { WriteNewFile(dir.Path().string(), "X.pdf", "bytes"); }),
              errors::DiskFull);
    EXPECT_TRUE(fs::is_empty(dir.Path()));
}

TEST(PdfPrintout, APortRoutedToPdfWritesOneFilePerRunAndNoneForAnAbandonedRun) {
    TempDir dir;
    // Made beforehand, because a missing folder is an error and not something the writer creates.
    fs::create_directory(dir.Path() / "papers");
    const auto routing =
        ParsePrinterRouting("LPT2 = pdf " + dir.File("papers") + " legal\n", "PRINTERS.CFG");
    auto channel = OpenRoutedPrinter(routing, 2);
    // The order matters: the name and report given here go into the file's name, the bytes are
    // gathered by Write, and Delivered is asked after Close has made the file.
    channel->Name({.fileName = "SMITH", .report = "worksheet"});
    channel->Write("HOME OFFICE\r\n\f\r\n");
    channel->Close();
    // The date and time come from the clock, so just their number of digits is checked.
    const std::regex named(".*/papers/SMITH-1990-worksheet-[0-9]{8}-[0-9]{6}\\.pdf");
    EXPECT_TRUE(std::regex_match(channel->Delivered().where, named)) << channel->Delivered().where;
    EXPECT_EQ(ReadBytes(channel->Delivered().where).substr(0, 5), "%PDF-");
    EXPECT_NE(PdfInfo(ReadBytes(channel->Delivered().where)).find("612 x 1008 pts\n"),
              std::string::npos)
        << "on the paper of its line";

    // The throw destroys the channel without a Close, as when a run breaks off halfway. What was
    // written so far must not become a PDF.
    try {
        auto abandoned = OpenRoutedPrinter(routing, 2);
        abandoned->Name({.fileName = "SMITH", .report = "all"});
        abandoned->Write("half a worksheet\r\n");
        throw RunTimeError(errors::FileNotFound);
    } catch (const RunTimeError&) {
    }
    OpenRoutedPrinter(routing, 2)->Close(); // printed nothing
    // One file in all: the first run's. Neither the abandoned run nor the one that printed nothing
    // has added to it.
    EXPECT_EQ(
        std::distance(fs::directory_iterator(dir.Path() / "papers"), fs::directory_iterator()), 1);
}

} // namespace

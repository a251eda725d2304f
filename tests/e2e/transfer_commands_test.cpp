// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
// `larkspan --export`, `--import` and `--summary`: the real program run
// without a terminal in a folder of its own. The export against its golden
// JSON, the import creating a data file as the file selection does (and
// never over one), and the summary in both forms with an unreadable file
// among its rows.

#include "record/tax_file.h"
#include "tests/e2e/command_run.h"
#include "tests/e2e/program_run.h"
#include "tests/reports/report_cases.h"

#include <cstring>
#include <functional>
#include <limits>
#include <sys/stat.h>

namespace larkspan::e2e {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::WriteBytes;

// Prepares files in the fixture's folder, runs the program there with Run and compares the
// Outcome: exit status, standard output and standard error. SMITH.QOV and worked_example.json are
// the same taxpayer in two forms, so one serves as the expected value for the other in both
// directions. The golden files are read from the source tree that LARKSPAN_SOURCE_DIR names, not
// from the test's folder, so that tree must be there at run time. The tests that switch user skip
// themselves where they may not.
const fs::path kGolden = fs::path(LARKSPAN_SOURCE_DIR) / "tests/transfer/golden";

// The program's folder, with SMITH.QOV holding the worked example.
class TransferCommands : public CommandFolder {
protected:
    [[nodiscard]] unsigned Mode(const std::string& name) const {
        // The braces zero the structure, so after a failed stat the method returns 0, which cannot
        // pass for the 0600 the callers expect. The mask 0777 drops the file type bits: a regular
        // file's 0100600 becomes 0600.
        struct stat status {};
        EXPECT_EQ(::stat(dir_.File(name).c_str(), &status), 0) << name;
        return status.st_mode & 0777;
    }
};

TEST_F(TransferCommands, ExportIsTheGoldenJsonAndImportMakesTheSameDataFile) {
    const std::string golden = ReadBytes((kGolden / "worked_example.json").string());
    // The name is given in lower case and without its extension, yet must find SMITH.QOV.
    const Outcome shown = Run({"--export", "smith"});
    EXPECT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(shown.err, "");
    EXPECT_EQ(shown.out, golden);

    // With --output naming a file, the same bytes go there and standard output stays empty. The
    // blank in the file name also sets up the --as import below.
    const Outcome file = Run({"--export", "SMITH", "--output", "John Taxpayer.json"});
    ASSERT_EQ(file.status, 0) << file.err;
    EXPECT_EQ(file.out, "");
    EXPECT_EQ(ReadBytes(dir_.File("John Taxpayer.json")), golden);
    EXPECT_EQ(Mode("John Taxpayer.json"), 0600U) << "it holds the social security number";

    // The name from --as, else from the file's name up to its first ".".
    WriteBytes(dir_.File("jones.1990.json"), golden);
    const Outcome byName = Run({"--import", "jones.1990.json"});
    EXPECT_EQ(byName.status, 0) << byName.err;
    EXPECT_EQ(byName.out, "created JONES.QOV\n");
    // Here --as is needed: the file's own name up to the "." is "John Taxpayer", 13 characters
    // with a blank, and a data file name has at most 8 and no blank.
    const Outcome as = Run({"--import", "John Taxpayer.json", "--as", "taxpayer"});
    EXPECT_EQ(as.status, 0) << as.err;
    EXPECT_EQ(as.out, "created TAXPAYER.QOV\n");
    for (const char* made : {"JONES.QOV", "TAXPAYER.QOV"}) {
        // Comparing whole files rather than fields shows that the JSON carries everything
        // SMITH.QOV holds: data file to JSON and back loses no byte.
        EXPECT_EQ(ReadBytes(dir_.File(made)), ReadBytes(dir_.File("SMITH.QOV"))) << made;
        EXPECT_EQ(Mode(made), 0600U) << made;
    }
}

// Every kept case exports as its golden JSON: each value as the data file
// holds it, the worksheet as a print run figures it (what a rented home's
// record still holds of a mortgage, and the carry-forward of a home with no
// depreciation taken, count for nothing there).
TEST_F(TransferCommands, EveryKeptCaseExportsAsItsGoldenJson) {
    int number = 0;
    for (const reports::cases::Case& c : reports::cases::AllCases()) {
        SCOPED_TRACE(c.name);
        // The data file gets a short numbered name, CASE1, CASE2 and so on, which stays within 8
        // characters up to CASE9999. The case's own name serves only to find its golden file and
        // to label a failure.
        const std::string name = "CASE" + std::to_string(++number);
        // The record is written by the library directly, not by --import, so a fault in the import
        // cannot hide one in the export.
        record::TaxFile::OpenTaxFile(dir_.File(name + ".QOV")).WriteTaxRecord(c.record());
        const Outcome shown = Run({"--export", name});
        EXPECT_EQ(shown.status, 0) << shown.err;
        EXPECT_EQ(shown.out, ReadBytes((kGolden / (std::string(c.name) + ".json")).string()));
    }
}

TEST_F(TransferCommands, ImportRefusesInOneLineAndWritesNothing) {
    const std::string golden = ReadBytes((kGolden / "worked_example.json").string());
    // smith.json is a valid file, so wherever a case below imports it, the refusal can only come
    // from the name or the arguments.
    WriteBytes(dir_.File("smith.json"), golden);
    WriteBytes(dir_.File("rented.json"),
               R"({"format": "larkspan-1990-taxpayer/1", "mortgageInterest": 6000, "rent": 9600})");
    // This file lacks "format" as well, but the expected message is about the misspelt key: an
    // unknown key is reported ahead of the missing format.
    WriteBytes(dir_.File("typo.json"), R"({"homeArea": 1500, "offceArea": 300})");
    fs::create_directory(dir_.Path() / "folder.json");
    // The message is the first line of standard error without the leading "larkspan: " and the
    // line's end, both of which the loop adds. Status 1 is a refused request, 2 a command line
    // that is wrong in itself.
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string message;
    };
    // The cases share one folder and may stand in any order, because none of them may change it.
    // Some rely on what is absent: there is no none.json and no JONES.QOV. Neither a.json nor
    // b.json exists either, so the complaint about a second FILE has to come before any attempt to
    // read the first.
    const std::vector<Case> cases = {
        {{"--import", "smith.json"},
         1,
         "SMITH.QOV already exists; --import never replaces a data file"},
        {{"--import", "rented.json"},
         1,
         "rented.json: \"rent\": 9600: no rent for a home that is owned "
         "(\"mortgageInterest\": 6000)"},
        {{"--import", "typo.json"},
         1,
         "typo.json: \"offceArea\": 300: no such key: the keys are those --export writes"},
        {{"--import", "none.json"}, 1, "cannot read none.json: file not found"},
        {{"--import", "folder.json"}, 1, "cannot read folder.json: not a regular file"},
        {{"--import", "smith.json/x"}, 1, "cannot read smith.json/x: its path runs through a file"},
        {{"--import", "-"}, 2, "--import - (standard input) needs --as NAME"},
        // A name the screens could not type, or with another extension.
        {{"--import", "smith.json", "--as", "\xC3\x89"},
         1,
         "\"\xC3\x89\" is not a data file name: it holds a character the screens cannot type "
         "(only codes 32 to 125)"},
        {{"--import", "smith.json", "--as", "\xFF\xFE"},
         1,
         "\"\\xff\\xfe\" is not a data file name: it holds a character the screens cannot "
         "type (only codes 32 to 125)"},
        {{"--import", "smith.json", "--as", "A~"},
         1,
         "\"A~\" is not a data file name: it holds a character the screens cannot type (only "
         "codes 32 to 125)"},
        {{"--import", "smith.json", "--as", "A.B"},
         1,
         "\"A.B\" is not a data file name: a data file's extension is .QOV"},
        {{"--import", "smith.json", "--as", "LPT1.PRN"},
         1,
         "\"LPT1.PRN\" is not a data file name: a data file's extension is .QOV"},
        {{"--import", "smith.json", "--as", "../SMITH"},
         1,
         "\"../SMITH\" is not a data file name: 1 to 8 characters, none of them a blank, \".\" "
         "or one of \"*+,/:;<=>?[\\]|"},
        {{"--import", "smith.json", "--as", "smith"},
         1,
         "SMITH.QOV already exists; --import never replaces a data file"},
        {{"--import"}, 2, "--import needs a FILE"},
        {{"--import", "smith.json", "--as"}, 2, "--as needs a NAME"},
        {{"--import", "a.json", "b.json"}, 2, "one FILE only; \"b.json\" is one too many"},
        {{"--export"}, 2, "--export needs a NAME"},
        {{"--export", "SMITH", "--pdf", "x"}, 2, "unknown option \"--pdf\""},
        {{"--export", "JONES"},
         1,
         "no data file JONES.QOV in " + fs::canonical(dir_.Path()).string()},
        {{"--export", "SMITH", "--output", "SMITH.QOV"},
         1,
         "cannot write SMITH.QOV: it is the data file being printed"},
        {{"--export", "SMITH", "--output", "new.qov"},
         1,
         "cannot write new.qov: it is a taxpayer's data file"},
        {{"--export", "SMITH", "--output", "folder.json"},
         1,
         "cannot write folder.json: it is a folder"},
        {{"--summary", "all"}, 2, "--summary takes no all"},
        {{"--summary", "--csv", "--csv"}, 2, "--csv is given twice"},
    };
    // Taken after the setup and before the first run, so that the comparison after the loop sees
    // only what the runs did.
    const std::vector<std::string> before = Files();
    for (const Case& c : cases) {
        // A name is echoed in the user's characters: É stays É in UTF-8.
        const Outcome outcome = Run(c.arguments, Way{.locale = "C.UTF-8"});
        EXPECT_EQ(outcome.status, c.status) << c.message;
        // The line is kept with its "\n". If there is no line end at all, find gives npos, npos +
        // 1 wraps to 0 and firstLine is empty, so the comparison below fails instead of accepting
        // an unfinished line.
        const std::string firstLine = outcome.err.substr(0, outcome.err.find('\n') + 1);
        EXPECT_EQ(firstLine, "larkspan: " + c.message + "\n");
        // A wrong command line is followed by the usage text; any other refusal must be that one
        // line and nothing more.
        if (c.status == 2) {
            EXPECT_NE(outcome.err.find("\nusage: larkspan"), std::string::npos) << outcome.err;
        } else {
            EXPECT_EQ(outcome.err, firstLine);
        }
        EXPECT_EQ(outcome.out, "") << c.message;
    }
    EXPECT_EQ(Files(), before) << "a refusal leaves nothing behind";
    // The listing alone need not show a change inside a file, so the file most cases import is
    // also read back.
    EXPECT_EQ(ReadBytes(dir_.File("smith.json")), golden);
}

// "-" is standard input for --import and standard output for --output; an
// import whose report cannot be written takes its data file back, and
// --help to a full disk fails as every other output does.
TEST_F(TransferCommands, DashIsTheStandardStreamBothWays) {
    const std::string golden = ReadBytes((kGolden / "worked_example.json").string());
    const Outcome shown = Run({"--export", "SMITH", "--output", "-"});
    EXPECT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(shown.out, golden);
    // Guards against "-" being taken as an ordinary file name, which would leave a file of that
    // name in the folder.
    EXPECT_FALSE(fs::exists(dir_.Path() / "-")) << "no file named -";

    // Standard input has no file name to derive a data file name from, so --as is required with
    // it. The input is passed as a C string, which suits JSON text but would end at a zero byte.
    const Outcome made = Run({"--import", "-", "--as", "jones"}, {.input = golden.c_str()});
    EXPECT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(made.out, "created JONES.QOV\n");
    EXPECT_EQ(ReadBytes(dir_.File("JONES.QOV")), ReadBytes(dir_.File("SMITH.QOV")));

    // Taken after JONES.QOV was made, so the later comparison fails if either attempt at BROWN
    // leaves a file.
    const std::vector<std::string> before = Files();
    const Outcome refused = Run({"--import", "-", "--as", "brown"}, {.input = "{\"rent\": 1}"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "larkspan: standard input: \"format\" is left out: not a taxpayer file "
                           "of this program (\"larkspan-1990-taxpayer/1\")\n");
    // The input is the good golden text this time, so the import itself has no reason to fail:
    // only the "created" line cannot be written. Exit status 1 together with an unchanged folder
    // shows that the import counts as failed as a whole.
    const Outcome full =
        Run({"--import", "-", "--as", "brown"}, {.out = Out::FullDisk, .input = golden.c_str()});
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err,
              "larkspan: cannot write the result to standard output: No space left on device\n");
    EXPECT_EQ(Files(), before) << "a failed import leaves no data file";

    const Outcome help = Run({"--help"}, {.out = Out::FullDisk});
    EXPECT_EQ(help.status, 1);
    EXPECT_EQ(help.err,
              "larkspan: cannot write the help to standard output: No space left on device\n");
}

// Records the form saves, typed into it on a real terminal, come back from
// their export byte for byte: a straight-line period of 19 years left when
// the date was moved into the 15-year class afterwards. On the way, the
// home made smaller than its office is refused, and stays as it was.
TEST_F(TransferCommands, WhatTheFormSavesComesBackFromItsExport) {
    // The form runs in the same folder as the Run calls, so the file it saves can be exported by
    // name afterwards.
    Options options;
    options.program = Terminal::LarkspanBinary();
    options.directory = dir_.Path();
    Terminal t(options);
    ToMainMenu(t);
    ToNewDataFileForm(t, "stale");
    t.Type("\r\r\r\r");
    // These two entries are the home's 1000 and the office's 150 square feet in the record
    // expected below. The office must be larger than the 100 tried later for that to be refused.
    Retype(t, 4, "1000");
    Retype(t, 3, "150");
    t.Type("\r\r");
    Retype(t, 6, "061585");
    t.Type("Y\r");
    ASSERT_TRUE(t.WaitFor("Your property is classified as 19 yr real property")) << t.Screen();
    t.Type("19\r");
    // The question has to be gone from row 10 before the arrow keys are sent; otherwise they could
    // reach the question instead of the form.
    ASSERT_TRUE(t.WaitUntil([&] { return t.Row(10).find("classified") == std::string::npos; }))
        << t.Screen();
    t.Press(Key::Up);
    t.Press(Key::Up);
    // Moves the date from 15 June 1985 to 1 January 1983 once the 19 years are chosen. The period
    // is not asked for again, which is how the record comes to hold a 19 that the new date would
    // not offer.
    Retype(t, 6, "010183");
    // Runs for field 10, 9, 8, 7 and 6, so it presses Up five times and ends on field 5, the
    // home's area.
    for (int field = 10; field > 5; --field) {
        t.Press(Key::Up);
    }
    // 100 is less than the office's 150, so the form must refuse it. The expected record below
    // still has HomeArea 1000.
    Retype(t, 5, "100");
    ASSERT_TRUE(t.WaitFor("5,000 square feet for your office space.")) << t.Screen();
    t.Type(" ");
    // The blank dismisses the message. Esc is sent only once "Try again." has left the screen, so
    // that it is taken by the form.
    ASSERT_TRUE(t.WaitUntil([&] { return t.Screen().find("Try again.") == std::string::npos; }))
        << t.Screen();
    t.Press(Key::Esc);
    ASSERT_TRUE(t.WaitFor("Save this Input? (Y/N)")) << t.Screen();
    t.Type("Y");
    // Waiting for the menu to return makes sure the form is finished with the file before the test
    // reads it.
    ASSERT_TRUE(t.WaitFor("ESC - Exit to DOS")) << t.Screen();

    // Built from a fresh record with only the typed fields set, so the comparison also catches a
    // form that alters a field nobody touched. InServiceDate is the second date, LifePeriod the
    // answer given for the first.
    record::TaxRecord typed;
    record::FreshTaxRecord(typed);
    typed.HomeArea = 1000;
    typed.OfficeArea = 150;
    typed.InServiceDate = "010183";
    typed.StraightLine = 1;
    typed.LifePeriod = 19;
    const record::RecordBytes bytes = record::PackTaxRecord(typed);
    const std::string saved = ReadBytes(dir_.File("STALE.QOV"));
    // An ASSERT, because the round trip below proves nothing about the unusual period if the saved
    // file does not hold it.
    ASSERT_EQ(saved, std::string(bytes.begin(), bytes.end()));

    const Outcome exported = Run({"--export", "stale"});
    ASSERT_EQ(exported.status, 0) << exported.err;
    const Outcome imported =
        Run({"--import", "-", "--as", "copy"}, {.input = exported.out.c_str()});
    // The bytes exported go straight back in on standard input. COPY.QOV must equal the form's own
    // file, so the import has to accept 19 years with the 1983 date and neither correct nor drop
    // it.
    EXPECT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(ReadBytes(dir_.File("COPY.QOV")), saved);
}

TEST_F(TransferCommands, SummaryIsATableOrCsvWithAnUnreadableFileAsARowOfItsOwn) {
    record::TaxFile::OpenTaxFile(dir_.File("JONES.QOV"))
        .WriteTaxRecord(reports::cases::TimeBasisExample());
    // The damaged file sorts first, which shows that a bad row does not stop the rows after it.
    // NOTES.TXT must not appear at all, since its name does not end in .QOV.
    WriteBytes(dir_.File("BROKEN.QOV"), "too short for a record");
    WriteBytes(dir_.File("NOTES.TXT"), "not a data file");
    const Outcome table = Run({"--summary"});
    EXPECT_EQ(table.status, 1) << "a row failed";
    EXPECT_EQ(table.err, "larkspan: BROKEN.QOV: damaged: shorter than one record\n");
    EXPECT_EQ(table.out,
              "File        Name             SSN          Percent   Line 18  Indirect to 1991  "
              "Depreciation to 1991\n"
              "BROKEN.QOV  damaged: shorter than one record\n"
              "JONES.QOV   MARY A PROVIDER  987-65-4321        5  1,105.00              0.00  "
              "                0.00\n"
              "SMITH.QOV   JOHN Q TAXPAYER  123-45-6789       20      0.00            130.00  "
              "              700.00\n");
    const Outcome csv = Run({"--summary", "--csv"});
    EXPECT_EQ(csv.status, 1);
    // The CSV has no thousands separators, so 1,105.00 becomes 1105.00 and needs no quotes. Each
    // row has all eight fields: a damaged one leaves six empty between File and Problem, a good
    // one ends with an empty Problem. Lines end in "\r\n".
    EXPECT_EQ(csv.out,
              "File,Name,SSN,Percent,Line 18,Indirect to 1991,Depreciation to 1991,Problem\r\n"
              "BROKEN.QOV,,,,,,,damaged: shorter than one record\r\n"
              "JONES.QOV,MARY A PROVIDER,987-65-4321,5,1105.00,0.00,0.00,\r\n"
              "SMITH.QOV,JOHN Q TAXPAYER,123-45-6789,20,0.00,130.00,700.00,\r\n");
}

// Every name ending in .QOV, whatever it is, has its row: one that cannot be
// read or opened says why (also on standard error, and the exit status is
// 1); one figured with something to know is marked, and fails nothing.
TEST_F(TransferCommands, SummaryGivesEveryOddNameARowThatSaysWhy) {
    // Kept in memory because SMITH.QOV is removed before the cases run, while most of them build
    // their file from these bytes.
    const std::string smith = ReadBytes(dir_.File("SMITH.QOV"));
    // Returns a copy of the good record with the bytes of one float replaced at the given offset;
    // everything else stays valid, so the row can only be marked for that number. The offset must
    // leave room for 4 bytes, as memcpy does not check.
    auto withSingle = [&](std::size_t offset, float value) {
        std::string bytes = smith;
        std::memcpy(bytes.data() + offset, &value, sizeof value);
        return bytes;
    };
    constexpr std::size_t kOfficeArea = 0;
    constexpr std::size_t kHomeArea = 4;
    // name and shown differ where the name holds bytes that are not printable ASCII: the row
    // writes them as \x escapes, so ESC appears as \x1b and cannot act on the terminal. fails
    // separates rows without figures, which make the exit status 1, from rows that are figured and
    // only marked.
    struct Case {
        std::string name;  // as stored
        std::string shown; // in the row
        std::function<void(const std::string& path)> make;
        std::string why;
        bool fails;
    };
    const std::string badlyNamed = "badly named: the program opens only 1 to 8 of the characters "
                                   "! to ~ but . \" * + , / : ; < = > ? [ \\ ] | before .QOV";
    const std::string sharedOpened = "shares its name with a file that differs from it only in "
                                     "case; the program opens this one";
    const std::string sharedNot = "shares its name with a file that differs from it only in "
                                  "case; the program opens that one, never this";
    // The order matters at the end: the jones.qov case makes both files of the pair, and the
    // joneS.QOV case after it makes none and only checks the other row. "S" (53h) comes before "s"
    // (73h), so joneS.QOV is the one that opens.
    const std::vector<Case> cases = {
        {"EMPTY.QOV", "EMPTY.QOV", [](const auto& p) { WriteBytes(p, ""); }, "empty: no record",
         true},
        {"SHORT.QOV", "SHORT.QOV", [&](const auto& p) { WriteBytes(p, smith.substr(0, 142)); },
         "damaged: shorter than one record", true},
        {"DANGLING.QOV", "DANGLING.QOV", [](const auto& p) { fs::create_symlink("nowhere", p); },
         "a symbolic link to nothing", true},
        {"PIPE.QOV", "PIPE.QOV", [](const auto& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "a named pipe, not a data file", true},
        {"FOLDER.QOV", "FOLDER.QOV", [](const auto& p) { fs::create_directory(p); },
         "a folder, not a data file", true},
        {"TOOLARGE.QOV", "TOOLARGE.QOV",
         [&](const auto& p) { WriteBytes(p, smith + std::string(record::kMostKeptTail + 1, 'x')); },
         "larger than a data file can be", true},
        {"averyverylongname.qov", "averyverylongname.qov",
         [&](const auto& p) { WriteBytes(p, smith); }, badlyNamed, true},
        {"A+B.QOV", "A+B.QOV", [&](const auto& p) { WriteBytes(p, smith); }, badlyNamed, true},
        {"\x1b[2J.QOV", "\\x1b[2J.QOV", [&](const auto& p) { WriteBytes(p, smith); }, badlyNamed,
         true},
        {"\xc3\xa9"
         "A.QOV",
         "\\xc3\\xa9A.QOV", [&](const auto& p) { WriteBytes(p, smith); }, badlyNamed, true},
        {"NAN.QOV", "NAN.QOV",
         [&](const auto& p) {
             WriteBytes(p, withSingle(kOfficeArea, std::numeric_limits<float>::quiet_NaN()));
         },
         "damaged: a number in it is NaN or infinite, figured as loaded (an amount as 0)", false},
        {"NOHOME.QOV", "NOHOME.QOV",
         [&](const auto& p) { WriteBytes(p, withSingle(kHomeArea, 0)); },
         "a home of 0 square feet: no part of it is the office's", false},
        // Of the two, the first in byte order is the one a chosen name opens.
        {"jones.qov", "jones.qov",
         [&](const auto& p) {
             WriteBytes(p, smith);
             WriteBytes(dir_.File("joneS.QOV"), smith);
         },
         sharedNot, false},
        {"joneS.QOV", "joneS.QOV", [](const auto&) {}, sharedOpened, false},
    };
    // Without SMITH.QOV, the CSV at the end holds the marked files alone.
    fs::remove(dir_.File("SMITH.QOV"));
    // Finds the row by the line end before it and a blank after it, so a name matches only at the
    // start of a line and only as a whole. In "File\nA.QOV  x\n" the match is at 4 and the next
    // line end at 13, which gives 13 - 4 - 1 = 8 characters, "A.QOV  x". A missing row gives an
    // empty string, which then fails the ends_with check.
    auto rowOf = [](const std::string& out, const std::string& shown) {
        std::size_t at = out.find("\n" + shown + " ");
        return at == std::string::npos ? std::string()
                                       : out.substr(at + 1, out.find('\n', at + 1) - at - 1);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        c.make(dir_.File(c.name));
        const Outcome alone = Run({"--summary"});
        const std::string row = rowOf(alone.out, c.shown);
        EXPECT_TRUE(row.ends_with("  " + c.why)) << alone.out;
        // The social security number stands for the figures: a failing row must not show it, a
        // marked row must.
        EXPECT_EQ(row.find("123-45-6789") == std::string::npos, c.fails) << row;
        // Searched for rather than compared whole, because marked files stay in the folder and
        // their lines are repeated in each later run.
        EXPECT_NE(alone.err.find("larkspan: " + c.shown + ": " + c.why + "\n"), std::string::npos)
            << alone.err;
        EXPECT_EQ(alone.status, c.fails ? 1 : 0) << alone.err;
        // A failing file goes at once, or the next marked case could not expect status 0.
        // remove_all is needed for FOLDER.QOV, and it removes a symbolic link itself, not what it
        // points to. Marked files stay for the CSV below.
        if (c.fails) {
            std::error_code ignored;
            fs::remove_all(dir_.File(c.name), ignored);
        }
    }
    const Outcome csv = Run({"--summary", "--csv"});
    EXPECT_EQ(csv.status, 0) << "marked rows fail nothing: " << csv.err;
    // Letter case does not count in the order, else NAN.QOV would come before both jones files;
    // between those two, byte order decides. A problem is quoted only if it holds a comma:
    // sharedNot does ("that one, never this"), sharedOpened does not. The NaN office area and the
    // home of 0 both give 0 percent.
    EXPECT_EQ(csv.out,
              "File,Name,SSN,Percent,Line 18,Indirect to 1991,Depreciation to 1991,Problem\r\n"
              "joneS.QOV,JOHN Q TAXPAYER,123-45-6789,20,0.00,130.00,700.00," +
                  sharedOpened +
                  "\r\n"
                  "jones.qov,JOHN Q TAXPAYER,123-45-6789,20,0.00,130.00,700.00,\"" +
                  sharedNot +
                  "\"\r\n"
                  "NAN.QOV,JOHN Q TAXPAYER,123-45-6789,0,1750.00,0.00,0.00,\"damaged: a number in "
                  "it is NaN or infinite, figured as loaded (an amount as 0)\"\r\n"
                  "NOHOME.QOV,JOHN Q TAXPAYER,123-45-6789,0,1750.00,0.00,0.00,a home of 0 square "
                  "feet: no part of it is the office's\r\n");
}

// As another user: a data file that user may not read, and a link that a
// third user planted (never followed), are rows that say why; the user's
// own link is followed.
TEST_F(TransferCommands, SummaryOfAnotherUserSaysWhichFilesItMayNotRead) {
    if (!testing::MayActAsOtherUsers()) {
        GTEST_SKIP() << testing::kNeedsRoot;
    }
    // The other user has to be able to enter and list the folder, and to read the program's own
    // files and SMITH.QOV; otherwise the run would fail before it reached the rows under test.
    ASSERT_EQ(::chmod(dir_.Path().c_str(), 0755), 0);
    for (const char* file : {"SMITH.QOV", "QOV90.CFG", "MACRS.TBL"}) {
        ASSERT_EQ(::chmod(dir_.File(file).c_str(), 0644), 0);
    }
    WriteBytes(dir_.File("LOCKED.QOV"), ReadBytes(dir_.File("SMITH.QOV")));
    // Readable by its owner alone, which is the account the test runs under and not kAlice.
    ASSERT_EQ(::chmod(dir_.File("LOCKED.QOV").c_str(), 0600), 0);
    fs::create_symlink("SMITH.QOV", dir_.File("BOBS.QOV"));
    // lchown changes the link's owner, where chown would follow it and give SMITH.QOV away. Both
    // links point to the same readable file, so only the owner of the link can explain why one is
    // refused and the other figured.
    ASSERT_EQ(::lchown(dir_.File("BOBS.QOV").c_str(), testing::kBob, testing::kBobGroup), 0);
    fs::create_symlink("SMITH.QOV", dir_.File("OWN.QOV"));
    ASSERT_EQ(::lchown(dir_.File("OWN.QOV").c_str(), testing::kAlice, testing::kAliceGroup), 0);
    const Outcome outcome = Run({"--summary"}, {.user = testing::kAlice});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out,
              "File        Name             SSN          Percent  Line 18  Indirect to 1991  "
              "Depreciation to 1991\n"
              "BOBS.QOV    it is another user's link (it belongs to user 4102), and is not "
              "followed\n"
              "LOCKED.QOV  access denied\n"
              "OWN.QOV     JOHN Q TAXPAYER  123-45-6789       20     0.00            130.00  "
              "              700.00\n"
              "SMITH.QOV   JOHN Q TAXPAYER  123-45-6789       20     0.00            130.00  "
              "              700.00\n");
    EXPECT_EQ(outcome.err, "larkspan: BOBS.QOV: it is another user's link (it belongs to user "
                           "4102), and is not followed\nlarkspan: LOCKED.QOV: access denied\n");
}

// A data path reached through a link another user planted is not listed,
// and the refusal says whose link stands in the way.
TEST_F(TransferCommands, SummaryThroughAnotherUsersLinkSaysWhoseItIs) {
    if (!testing::MayActAsOtherUsers()) {
        GTEST_SKIP() << testing::kNeedsRoot;
    }
    ASSERT_EQ(::chmod(dir_.Path().c_str(), 0755), 0);
    for (const char* file : {"QOV90.CFG", "MACRS.TBL"}) {
        ASSERT_EQ(::chmod(dir_.File(file).c_str(), 0644), 0);
    }
    fs::create_directory(dir_.File("data"));
    // Gives the folder behind the link a data file, so a program that followed the link would have
    // something to list.
    fs::copy_file(dir_.File("SMITH.QOV"), dir_.File("data/SMITH.QOV"));
    fs::create_symlink("data", dir_.File("bobs"));
    ASSERT_EQ(::lchown(dir_.File("bobs").c_str(), testing::kBob, testing::kBobGroup), 0);
    // The data path in the configuration is the link, not the real folder "data"; the link lies in
    // the program's folder.
    WriteBytes(dir_.File("QOV90.CFG"), "0,1,\"bobs/\",0,1,\"\"\r\n");
    const Outcome outcome = Run({"--summary"}, {.user = testing::kAlice});
    EXPECT_EQ(outcome.status, 1);
    // Not even the heading is printed when the folder cannot be listed, so an empty output is not
    // mistaken for a folder without taxpayers.
    EXPECT_EQ(outcome.out, "");
    // The start of the message and the part naming the link's owner are searched for separately,
    // which leaves the wording between them free.
    EXPECT_NE(outcome.err.find("larkspan: cannot list the data files in \"bobs/\": "),
              std::string::npos)
        << outcome.err;
    EXPECT_NE(outcome.err.find("another user's link (it belongs to user 4102)"), std::string::npos)
        << outcome.err;
}

} // namespace
} // namespace larkspan::e2e

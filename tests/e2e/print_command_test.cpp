// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
// `larkspan --print`: the real program run without a terminal in a folder of
// its own, each report against its golden printout, the PDF, and each
// failure's one line and exit status.

#include "platform/console/cp437.h"
#include "record/tax_file.h"
#include "tests/e2e/command_run.h"
#include "tests/reports/report_cases.h"

#include <cstdlib>
#include <sys/stat.h>

namespace larkspan::e2e {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::WriteBytes;

const fs::path kGolden = fs::path(LARKSPAN_SOURCE_DIR) / "tests/reports/golden";

using PrintCommand = CommandFolder;

TEST_F(PrintCommand, EachReportIsExactlyThePrintRunsBytes) {
    struct Case {
        std::vector<std::string> arguments;
        const char* golden;
    };
    const std::vector<Case> cases = {
        {{"--print", "all", "SMITH"}, "worked_example/5_all.prn"},
        {{"--print", "worksheet", "SMITH"}, "worked_example/1_worksheet.prn"},
        {{"--print", "instructions", "smith.qov"}, "worked_example/2_instructions.prn"},
        {{"--print", "listing", "Smith"}, "worked_example/3_listing.prn"},
        {{"--print", "statement", "SMITH"}, "worked_example/4_statement.prn"},
        {{"--print", "form"}, "input_form.prn"},
    };
    const std::vector<std::string> before = Files();
    for (const Case& c : cases) {
        const Outcome outcome = Run(c.arguments);
        EXPECT_EQ(outcome.status, 0) << c.golden << ": " << outcome.err;
        EXPECT_EQ(outcome.err, "") << c.golden;
        EXPECT_EQ(outcome.out, ReadBytes((kGolden / c.golden).string())) << c.golden;
    }
    EXPECT_EQ(Files(), before) << "printing to standard output leaves the folder as it was";
}

TEST_F(PrintCommand, OutputAndPdfFilesArePrivateAndComplete) {
    const Outcome file = Run({"--print", "all", "--output", "smith.prn", "SMITH"});
    ASSERT_EQ(file.status, 0) << file.err;
    EXPECT_EQ(file.out, "");
    EXPECT_EQ(ReadBytes(dir_.File("smith.prn")),
              ReadBytes((kGolden / "worked_example/5_all.prn").string()));

    const Outcome pdf = Run({"--print", "all", "SMITH", "--pdf", "smith.pdf"});
    ASSERT_EQ(pdf.status, 0) << pdf.err;
    EXPECT_EQ(pdf.out, "");
    EXPECT_EQ(ReadBytes(dir_.File("smith.pdf")).substr(0, 5), "%PDF-");
    for (const char* name : {"smith.prn", "smith.pdf"}) {
        struct stat status {};
        ASSERT_EQ(::stat(dir_.File(name).c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0600U) << name << " holds the social security number";
    }
    // One page per form feed of the printout.
    const std::string golden = ReadBytes((kGolden / "worked_example/5_all.prn").string());
    const auto formFeeds = std::count(golden.begin(), golden.end(), '\f');
    const std::string info = dir_.File("info");
    ASSERT_EQ(std::system(("pdfinfo '" + dir_.File("smith.pdf") + "' > '" + info + "'").c_str()),
              0);
    EXPECT_NE(ReadBytes(info).find("Pages:           " + std::to_string(formFeeds) + "\n"),
              std::string::npos)
        << ReadBytes(info);
}

TEST_F(PrintCommand, EveryFailureIsOneLineAndAStatusAndLeavesNoFile) {
    WriteBytes(dir_.File("SHORT.QOV"), "too short for a record");
    fs::create_directory(dir_.Path() / "papers");
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"--print"},
         2,
         "--print needs a REPORT: all, worksheet, instructions, listing, statement or form"},
        {{"--print", "everything", "SMITH"},
         2,
         "no report \"everything\"; REPORT is all, worksheet, instructions, listing, statement "
         "or form"},
        {{"--print", "all"}, 2, "--print all needs the taxpayer's file NAME"},
        {{"--print", "form", "SMITH"}, 2, "the blank form takes no NAME"},
        {{"--print", "all", "SMITH", "JONES"},
         2,
         "one NAME only, but for --pdf FOLDER; \"JONES\" is one too many"},
        {{"--print", "all", "--output", "a.prn", "SMITH", "JONES"},
         2,
         "one NAME only, but for --pdf FOLDER; \"JONES\" is one too many"},
        {{"--print", "all", "--pdf", "a.pdf", "--output", "a.prn", "SMITH"},
         2,
         "one output only: --pdf FILE or --output FILE"},
        {{"--print", "all", "SMITH", "--pdf"}, 2, "--pdf needs a FILE"},
        {{"--print", "all", "--colour", "SMITH"}, 2, "unknown option \"--colour\""},
        {{"--print", "all", "JONES"},
         1,
         "no data file JONES.QOV in " + fs::canonical(dir_.Path()).string()},
        {{"--print", "all", "../SMITH"},
         1,
         "\"../SMITH\" is not a data file name: 1 to 8 characters, none of them a blank, \".\" "
         "or one of \"*+,/:;<=>?[\\]|"},
        {{"--print", "all", "SHORT"}, 1, "data file SHORT.QOV is damaged: shorter than one record"},
        {{"--print", "all", "--output", "papers/none/smith.prn", "SMITH"},
         1,
         "cannot write papers/none/smith.prn: no such folder"},
        {{"--print", "all", "--output", "papers", "SMITH"},
         1,
         "cannot write papers: it is a folder"},
        // Several names into one PDF: as wrong as into one --output FILE.
        {{"--print", "all", "--pdf", "two.pdf", "SMITH", "JONES"},
         2,
         "one NAME only for one PDF; for several, --pdf FOLDER: \"two.pdf\" is no folder"},
        {{"--print", "all", "--pdf", "papers/none", "SMITH", "JONES"},
         2,
         "one NAME only for one PDF; for several, --pdf FOLDER: \"papers/none\" is no folder"},
        {{"--print", "all", "--pdf", "papers/none/", "SMITH", "JONES"},
         1,
         "cannot write into papers/none/: no such folder"},
    };
    const std::vector<std::string> before = Files();
    for (const Case& c : cases) {
        const Outcome outcome = Run(c.arguments);
        EXPECT_EQ(outcome.status, c.status) << c.message;
        // A command line it cannot follow is told with the usage after it.
        const std::string firstLine = outcome.err.substr(0, outcome.err.find('\n') + 1);
        EXPECT_EQ(firstLine, "larkspan: " + c.message + "\n");
        if (c.status == 2) {
            EXPECT_NE(outcome.err.find("\nusage: larkspan"), std::string::npos) << outcome.err;
        } else {
            EXPECT_EQ(outcome.err, firstLine);
        }
        EXPECT_EQ(outcome.out, "") << c.message;
    }
    EXPECT_EQ(Files(), before) << "a failure leaves nothing behind";
    EXPECT_TRUE(fs::is_empty(dir_.Path() / "papers"));

    const Outcome full = Run({"--print", "all", "SMITH"}, {.out = Out::FullDisk});
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "larkspan: cannot write the printout to standard output: No space left "
                        "on device\n");

    // A home placed in service in 1988 is figured from MACRS.TBL.
    record::TaxRecord newer = reports::cases::WorkedExample();
    newer.InServiceDate = "061588";
    record::TaxFile::OpenTaxFile(dir_.File("NEWER.QOV")).WriteTaxRecord(newer);
    fs::remove(dir_.Path() / "MACRS.TBL");
    const Outcome noTable = Run({"--print", "worksheet", "NEWER"});
    EXPECT_EQ(noTable.status, 1);
    EXPECT_EQ(noTable.err, "larkspan: NEWER: the depreciation rate table its home needs (a *.TBL "
                           "file in this folder): file not found\n");

    // Without QOV90.CFG here the program works in its own folder, which has
    // no SMITH.QOV.
    fs::rename(dir_.Path() / "QOV90.CFG", dir_.Path() / "OLD.CFG");
    const Outcome elsewhere = Run({"--print", "all", "SMITH"});
    EXPECT_EQ(elsewhere.status, 1);
    EXPECT_NE(elsewhere.err.find("larkspan: "), std::string::npos) << elsewhere.err;
    EXPECT_EQ(elsewhere.out, "");
}

// An output FILE that is a taxpayer's data file is refused, and the data
// file is left as it was: the data file being printed (by its name, or
// through a link or a second name), any other data file of the data
// folder, and a new .QOV name there, which would read as a data file.
TEST_F(PrintCommand, AnOutputThatIsADataFileIsRefusedAndTheDataFileKept) {
    record::TaxFile::OpenTaxFile(dir_.File("JONES.QOV"))
        .WriteTaxRecord(reports::cases::WorkedExample());
    fs::create_symlink("SMITH.QOV", dir_.File("smith.link"));
    fs::create_hard_link(dir_.File("JONES.QOV"), dir_.File("jones.prn"));
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    const std::string printed = "it is the data file being printed";
    const std::string other = "it is a taxpayer's data file";
    const std::vector<Case> cases = {
        {{"--print", "all", "--output", "SMITH.QOV", "SMITH"}, "SMITH.QOV: " + printed},
        {{"--print", "listing", "--output", "smith.link", "SMITH"}, "smith.link: " + printed},
        {{"--print", "all", "--pdf", "SMITH.QOV", "SMITH"}, "SMITH.QOV: " + printed},
        {{"--print", "all", "--output", "JONES.QOV", "SMITH"}, "JONES.QOV: " + other},
        {{"--print", "all", "--output", "jones.prn", "SMITH"}, "jones.prn: " + other},
        {{"--print", "form", "--output", "JONES.QOV"}, "JONES.QOV: " + other},
        {{"--print", "all", "--output", "new.qov", "SMITH"}, "new.qov: " + other},
    };
    const std::vector<std::string> before = Files();
    const std::string smith = ReadBytes(dir_.File("SMITH.QOV"));
    const std::string jones = ReadBytes(dir_.File("JONES.QOV"));
    for (const Case& c : cases) {
        const Outcome outcome = Run(c.arguments);
        EXPECT_EQ(outcome.status, 1) << c.message;
        EXPECT_EQ(outcome.err, "larkspan: cannot write " + c.message + "\n");
    }
    EXPECT_EQ(Files(), before);
    EXPECT_EQ(ReadBytes(dir_.File("SMITH.QOV")), smith);
    EXPECT_EQ(ReadBytes(dir_.File("JONES.QOV")), jones);
    // Any other file is replaced as before.
    EXPECT_EQ(Run({"--print", "form", "--output", "smith.qov.txt"}).status, 0);
}

// An output FILE the user may not write is refused and stays as it was, as
// the shell's own ">" refuses it.
TEST_F(PrintCommand, AnOutputTheUserMayNotWriteIsRefusedAndKept) {
    if (!testing::MayActAsOtherUsers()) {
        GTEST_SKIP() << testing::kNeedsRoot;
    }
    ASSERT_EQ(::chmod(dir_.Path().c_str(), 0777), 0);
    WriteBytes(dir_.File("kept.prn"), "an earlier printout\n");
    ASSERT_TRUE(testing::GiveTo(dir_.File("kept.prn"), testing::kAlice, testing::kAliceGroup));
    ASSERT_EQ(::chmod(dir_.File("kept.prn").c_str(), 0444), 0);
    const Outcome outcome =
        Run({"--print", "form", "--output", "kept.prn"}, {.user = testing::kAlice});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "larkspan: cannot write kept.prn: access denied\n");
    EXPECT_EQ(ReadBytes(dir_.File("kept.prn")), "an earlier printout\n");
    struct stat status {};
    ASSERT_EQ(::stat(dir_.File("kept.prn").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0444U);
}

// What the terminal is to show of printer bytes: the code page's characters
// in the terminal's own (UTF-8 here; "?" where the locale has none), CR, LF
// and FF as they are, every other control byte in caret notation.
std::string AsTerminalText(const std::string& printed, bool utf8) {
    std::string text;
    for (const char c : printed) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && std::string_view("\r\n\f").find(c) == std::string_view::npos) ||
            byte == 0x7F) {
            text += '^';
            text += static_cast<char>(byte ^ 0x40);
        } else if (byte >= 0x80) {
            text += utf8 ? platform::Utf8(platform::Cp437ToUnicode(byte)) : "?";
        } else {
            text += c;
        }
    }
    return text;
}

// A printout sent to a terminal is shown as text that cannot move, colour
// or retitle the terminal, whatever the record holds; a pipe gets the
// printer's bytes unchanged.
TEST_F(PrintCommand, ToATerminalThePrintoutIsSafeTextToAPipeThePrintersBytes) {
    record::TaxRecord hostile = reports::cases::WorkedExample();
    hostile.LastName = std::string("\x1b]2;owned\x07\x1b[2J\x80\xC4") + "     ";
    record::TaxFile::OpenTaxFile(dir_.File("ODD.QOV")).WriteTaxRecord(hostile);
    const Outcome piped = Run({"--print", "listing", "ODD"}, {.out = Out::Pipe});
    ASSERT_EQ(piped.status, 0) << piped.err;
    EXPECT_NE(piped.out.find("\x1b]2;owned\x07"), std::string::npos) << "the printer's bytes";

    const Outcome shown =
        Run({"--print", "listing", "ODD"}, {.out = Out::Terminal, .locale = "C.UTF-8"});
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(shown.out, AsTerminalText(piped.out, true));
    EXPECT_EQ(shown.out.find_first_of("\x1b\x07"), std::string::npos);
    EXPECT_NE(shown.out.find("^[]2;owned^G^[[2J\u00c7\u2500"), std::string::npos);

    const Outcome plain = Run({"--print", "listing", "ODD"}, {.out = Out::Terminal, .locale = "C"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.out, AsTerminalText(piped.out, false));

    // The worked example's whole printout, every report, the same way.
    const std::string golden = ReadBytes((kGolden / "worked_example/5_all.prn").string());
    EXPECT_EQ(Run({"--print", "all", "SMITH"}, {.out = Out::Pipe}).out, golden);
    EXPECT_EQ(Run({"--print", "all", "SMITH"}, {.out = Out::Terminal, .locale = "C.UTF-8"}).out,
              AsTerminalText(golden, true));
}

// Several taxpayers' papers at once: one PDF each in the folder, named as
// a print run routed to PDF names its file; a name that fails is its own
// line, the others are printed all the same, and the status says one failed.
TEST_F(PrintCommand, PdfsIntoAFolderOnePerNameEvenWhenOneFails) {
    record::TaxRecord other = reports::cases::TimeBasisExample();
    record::TaxFile::OpenTaxFile(dir_.File("JONES.QOV")).WriteTaxRecord(other);
    fs::create_directory(dir_.Path() / "papers");
    const Outcome outcome = Run({"--print", "all", "--pdf", "papers", "SMITH", "NOBODY", "jones"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err,
              "larkspan: no data file NOBODY.QOV in " + fs::canonical(dir_.Path()).string() + "\n");

    std::vector<std::string> made;
    for (const auto& entry : fs::directory_iterator(dir_.Path() / "papers")) {
        made.push_back(entry.path().filename().string());
    }
    std::sort(made.begin(), made.end());
    ASSERT_EQ(made.size(), 2U) << outcome.out;
    // SMITH first, as named; each listed on standard output as it was written.
    EXPECT_EQ(outcome.out, "papers/" + made[1] + "\npapers/" + made[0] + "\n");
    const std::string golden[] = {
        ReadBytes((kGolden / "time_basis/5_all.prn").string()),
        ReadBytes((kGolden / "worked_example/5_all.prn").string()),
    };
    const char* prefixes[] = {"JONES-1990-all-", "SMITH-1990-all-"};
    for (std::size_t i = 0; i < made.size(); ++i) {
        EXPECT_TRUE(made[i].starts_with(prefixes[i])) << made[i];
        EXPECT_TRUE(made[i].ends_with(".pdf")) << made[i];
        const std::string pdf = (dir_.Path() / "papers" / made[i]).string();
        struct stat status {};
        ASSERT_EQ(::stat(pdf.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0600U);
        // The PDF is the taxpayer's own printout: the number, a page per sheet.
        const std::string textFile = dir_.File("text");
        std::string command = "pdftotext -layout '";
        command += pdf;
        command += "' '";
        command += textFile;
        command += "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        const std::string text = ReadBytes(textFile);
        EXPECT_NE(text.find(i == 0 ? "987-65-4321" : "123-45-6789"), std::string::npos) << made[i];
        EXPECT_EQ(std::count(text.begin(), text.end(), '\f'),
                  std::count(golden[i].begin(), golden[i].end(), '\f'))
            << made[i];
    }
}

} // namespace
} // namespace larkspan::e2e

namespace larkspan::e2e {
namespace {

// Whose is it, for an output FILE: in a folder the team shares (2770), a
// file already at the name is written only when it is the user's own (for
// root, root's own), and is left the user's alone (0600) however it was
// before; another user's file (planted 0666 to read the social security
// number back) or link is refused with one line that names it and whose it
// is, and stays as it was. The same for every command that writes one.
TEST_F(PrintCommand, AnOutputIsWrittenOnlyIntoTheUsersOwnFile) {
    if (!testing::MayActAsOtherUsers()) {
        GTEST_SKIP() << testing::kNeedsRoot;
    }
    ASSERT_TRUE(testing::GiveTo(dir_.Path().string(), 0, testing::kTeam));
    ASSERT_EQ(::chmod(dir_.Path().c_str(), 02770), 0);
    ASSERT_TRUE(testing::GiveTo(dir_.File("SMITH.QOV"), testing::kAlice, testing::kTeam));
    struct Command {
        std::vector<std::string> arguments; // the output FILE last
        const char* begins;                 // what a written file begins with
    };
    const Command commands[] = {
        {{"--export", "SMITH", "--output", "out"}, "{"},
        {{"--print", "listing", "SMITH", "--output", "out"}, ""},
        {{"--print", "listing", "SMITH", "--pdf", "out"}, "%PDF-"},
    };
    struct Case {
        const char* what;
        uid_t owner; // of the file at the name
        mode_t mode;
        bool link; // the name is the owner's link to a file of the runner's
        uid_t runner;
        const char* refusal; // after "larkspan: cannot write out: "; none: written
    };
    const Case cases[] = {
        {"Alice's own file, 0644", testing::kAlice, 0644, false, testing::kAlice, nullptr},
        {"Bob's file, 0666", testing::kBob, 0666, false, testing::kAlice,
         "it is another user's file (it belongs to user 4102), and is not written into"},
        {"Bob's link to Alice's file", testing::kBob, 0644, true, testing::kAlice,
         "it is another user's link (it belongs to user 4102), and is not followed"},
        {"Bob's file, root writing", testing::kBob, 0666, false, 0,
         "it is another user's file (it belongs to user 4102), and is not written into"},
        {"root's own file, 0644", 0, 0644, false, 0, nullptr},
    };
    for (const Command& command : commands) {
        for (const Case& c : cases) {
            SCOPED_TRACE(command.arguments.front() + " into " + c.what);
            const std::string file = c.link ? dir_.File("target") : dir_.File("out");
            WriteBytes(file, "planted\n");
            ASSERT_TRUE(testing::GiveTo(file, c.link ? c.runner : c.owner, testing::kTeam));
            ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
            if (c.link) {
                fs::create_symlink("target", dir_.File("out"));
                ASSERT_TRUE(testing::GiveTo(dir_.File("out"), c.owner, testing::kTeam));
            }
            const Outcome outcome = Run(command.arguments, {.user = c.runner});
            struct stat status {};
            ASSERT_EQ(::stat(file.c_str(), &status), 0);
            if (c.refusal == nullptr) {
                EXPECT_EQ(outcome.status, 0) << outcome.err;
                EXPECT_EQ(outcome.err, "");
                EXPECT_TRUE(ReadBytes(file).starts_with(command.begins));
                EXPECT_NE(ReadBytes(file), "planted\n");
                EXPECT_EQ(status.st_mode & 07777, 0600U) << "it holds the social security number";
                EXPECT_EQ(status.st_uid, c.runner);
            } else {
                EXPECT_EQ(outcome.status, 1);
                EXPECT_EQ(outcome.err,
                          std::string("larkspan: cannot write out: ") + c.refusal + "\n");
                EXPECT_EQ(ReadBytes(file), "planted\n");
                EXPECT_EQ(status.st_mode & 07777, c.mode);
                EXPECT_EQ(status.st_uid, c.link ? c.runner : c.owner);
            }
            fs::remove(dir_.File("out"));
            fs::remove(dir_.File("target"));
        }
    }
}

// A name the user typed is echoed in the one line of a failure so that it
// cannot act on the terminal: its control bytes in caret notation, as a
// printout to a terminal shows them.
TEST_F(PrintCommand, ANameEchoedInAMessageCannotDriveTheTerminal) {
    const std::string hostile = "\x1b]0;PWN\a\x1b[2J";
    const std::string shown = "^[]0;PWN^G^[[2J";
    WriteBytes(dir_.File("smith.json"),
               ReadBytes(LARKSPAN_SOURCE_DIR "/tests/transfer/golden/worked_example.json"));
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    const Case cases[] = {
        {{"--import", "smith.json", "--as", hostile}, "\"" + shown + "\" is not a data file name"},
        {{"--export", hostile}, "\"" + shown + "\" is not a data file name"},
        {{"--print", "listing", hostile}, "\"" + shown + "\" is not a data file name"},
        {{"--print", hostile}, "no report \"" + shown + "\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const Outcome outcome = Run(c.arguments);
        EXPECT_NE(outcome.status, 0);
        EXPECT_NE(outcome.err.find("larkspan: " + c.message), std::string::npos) << outcome.err;
        EXPECT_EQ(outcome.err.find('\x1b'), std::string::npos) << outcome.err;
        EXPECT_EQ(outcome.err.find('\a'), std::string::npos) << outcome.err;
    }
}

// A data file that cannot be read says what it is: a named pipe, a folder,
// a link to a device, a link of the user's own to nothing; a DataPath
// through another user's link names the link and whose it is.
TEST_F(PrintCommand, ADataFileThatCannotBeReadIsSaidToBeWhatItIs) {
    if (!testing::MayActAsOtherUsers()) {
        GTEST_SKIP() << testing::kNeedsRoot;
    }
    ASSERT_TRUE(testing::GiveTo(dir_.Path().string(), 0, testing::kTeam));
    ASSERT_EQ(::chmod(dir_.Path().c_str(), 02770), 0);
    ASSERT_EQ(::mkfifo(dir_.File("PIPE.QOV").c_str(), 0600), 0);
    fs::create_directory(dir_.File("DIR.QOV"));
    fs::create_symlink("/dev/zero", dir_.File("ZERO.QOV"));
    fs::create_symlink("GONE.QOV", dir_.File("DEAD.QOV"));
    fs::create_directory(dir_.File("alice"));
    fs::create_symlink("alice", dir_.File("bobs"));
    for (const char* name : {"PIPE.QOV", "DIR.QOV", "ZERO.QOV", "DEAD.QOV", "alice"}) {
        ASSERT_TRUE(testing::GiveTo(dir_.File(name), testing::kAlice, testing::kTeam));
    }
    ASSERT_TRUE(testing::GiveTo(dir_.File("bobs"), testing::kBob, testing::kTeam));
    struct Case {
        std::string name;
        std::string message;
    };
    const Case cases[] = {
        {"PIPE", "data file PIPE.QOV: it is a named pipe, not a file"},
        {"DIR", "data file DIR.QOV: it is a folder, not a file"},
        {"ZERO", "data file ZERO.QOV: it is a link to a character device, not a file"},
        {"DEAD", "data file DEAD.QOV: it is a link to GONE.QOV, which does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = Run({"--export", c.name}, {.user = testing::kAlice});
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.err, "larkspan: " + c.message + "\n");
    }
    WriteBytes(dir_.File("QOV90.CFG"), "0,1,\"bobs/\",0,1,\"\"\r\n");
    const std::string bobs = "bobs on the way is another user's link (it belongs to user 4102), "
                             "and is not followed\n";
    const Outcome exported = Run({"--export", "SMITH"}, {.user = testing::kAlice});
    EXPECT_EQ(exported.status, 1);
    EXPECT_EQ(exported.err, "larkspan: data file bobs/SMITH.QOV: " + bobs);
    WriteBytes(dir_.File("smith.json"),
               ReadBytes(LARKSPAN_SOURCE_DIR "/tests/transfer/golden/worked_example.json"));
    ASSERT_TRUE(testing::GiveTo(dir_.File("smith.json"), testing::kAlice, testing::kTeam));
    const Outcome imported =
        Run({"--import", "smith.json", "--as", "JONES"}, {.user = testing::kAlice});
    EXPECT_EQ(imported.status, 1);
    EXPECT_EQ(imported.err, "larkspan: cannot create bobs/JONES.QOV: " + bobs);
    EXPECT_FALSE(fs::exists(dir_.File("alice/JONES.QOV")));
}

} // namespace
} // namespace larkspan::e2e

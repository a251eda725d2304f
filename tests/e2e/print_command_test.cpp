// `larkspan --print`: the real program run without a terminal in a folder of
// its own, each report against its golden printout, the PDF, and each
// failure's one line and exit status.

#include "record/tax_file.h"
#include "tests/e2e/terminal_harness.h"
#include "tests/reports/report_cases.h"
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace larkspan::e2e {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::WriteBytes;

const fs::path kGolden = fs::path(LARKSPAN_SOURCE_DIR) / "tests/reports/golden";

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// The program's folder: the shipped settings and rate tables, and SMITH.QOV
// holding the worked example.
class PrintCommand : public ::testing::Test {
protected:
    void SetUp() override {
        for (const auto& entry : fs::directory_iterator(fs::path(LARKSPAN_SOURCE_DIR) / "data")) {
            fs::copy_file(entry.path(), dir_.Path() / entry.path().filename());
        }
        record::TaxFile::OpenTaxFile(dir_.File("SMITH.QOV"))
            .WriteTaxRecord(reports::cases::WorkedExample());
    }

    // Runs larkspan with `arguments` in the folder, standard input from
    // /dev/null and no terminal anywhere.
    Outcome Run(const std::vector<std::string>& arguments, bool outputToFullDisk = false) const {
        const std::string out = outputToFullDisk ? "/dev/full" : dir_.File(".stdout");
        const std::string err = dir_.File(".stderr");
        const std::string program = Terminal::LarkspanBinary().string();
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::setsid(); // no controlling terminal
            // Its own folder, where it goes without QOV90.CFG here, is the test's too.
            ::setenv("XDG_DATA_HOME", dir_.File("xdg").c_str(), 1);
            if (::chdir(dir_.Path().c_str()) != 0) {
                ::_exit(126);
            }
            ::dup2(::open("/dev/null", O_RDONLY), STDIN_FILENO);
            ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDOUT_FILENO);
            ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDERR_FILENO);
            std::vector<char*> argv{const_cast<char*>(program.c_str())};
            for (const std::string& argument : arguments) {
                argv.push_back(const_cast<char*>(argument.c_str()));
            }
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        Outcome outcome{WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status),
                        outputToFullDisk ? "" : ReadBytes(out), ReadBytes(err)};
        if (!outputToFullDisk) {
            fs::remove(out);
        }
        fs::remove(err);
        return outcome;
    }

    [[nodiscard]] std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_.Path())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    testing::TempDir dir_;
};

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
        {{"--print", "all", "SMITH", "JONES"}, 2, "one NAME only; \"JONES\" is one too many"},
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
        {{"--print", "all", "--pdf", "papers", "SMITH"}, 1, "cannot write papers: it is a folder"},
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

    const Outcome full = Run({"--print", "all", "SMITH"}, true);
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

} // namespace
} // namespace larkspan::e2e

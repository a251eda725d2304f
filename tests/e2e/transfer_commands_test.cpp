// `larkspan --export`, `--import` and `--summary`: the real program run
// without a terminal in a folder of its own. The export against its golden
// JSON, the import creating a data file as the file selection does (and
// never over one), and the summary in both forms with an unreadable file
// among its rows.

#include "record/tax_file.h"
#include "tests/e2e/command_run.h"
#include "tests/reports/report_cases.h"

#include <sys/stat.h>

namespace larkspan::e2e {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::WriteBytes;

// The root comes from a macro set at build time, so the golden files are read from the source tree
// and not from the folder the program runs in.
const fs::path kGolden = fs::path(LARKSPAN_SOURCE_DIR) / "tests/transfer/golden";

// The program's folder, with SMITH.QOV holding the worked example.
class TransferCommands : public CommandFolder {
protected:
    // Returns the permission bits alone: a regular file's 0100600 masked with 0777 gives 0600. If
    // stat fails, the expectation is recorded but the method goes on.
    [[nodiscard]] unsigned Mode(const std::string& name) const {
        // The word "struct" is needed because stat is also the name of the function called below.
        struct stat status {};
        EXPECT_EQ(::stat(dir_.File(name).c_str(), &status), 0) << name;
        return status.st_mode & 0777;
    }
};

// A round trip: data file to JSON, then JSON back to two new data files, each compared byte for
// byte with the one it began from.
TEST_F(TransferCommands, ExportIsTheGoldenJsonAndImportMakesTheSameDataFile) {
    const std::string golden = ReadBytes((kGolden / "worked_example.json").string());
    // The name is given in lower case, yet it must find SMITH.QOV.
    const Outcome shown = Run({"--export", "smith"});
    EXPECT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(shown.err, "");
    EXPECT_EQ(shown.out, golden);

    // The blank in the output name must survive as part of one argument. The status is asserted
    // because the later steps read and import this file.
    const Outcome file = Run({"--export", "SMITH", "--output", "John Taxpayer.json"});
    ASSERT_EQ(file.status, 0) << file.err;
    EXPECT_EQ(file.out, "");
    EXPECT_EQ(ReadBytes(dir_.File("John Taxpayer.json")), golden);
    EXPECT_EQ(Mode("John Taxpayer.json"), 0600U) << "it holds the social security number";

    // The name from --as, else from the file's name up to its first ".".
    WriteBytes(dir_.File("jones.1990.json"), golden);
    // Cutting at the last "." instead would leave "jones.1990", which the data file name rule
    // refuses because of its ".".
    const Outcome byName = Run({"--import", "jones.1990.json"});
    EXPECT_EQ(byName.status, 0) << byName.err;
    EXPECT_EQ(byName.out, "created JONES.QOV\n");
    // This file's own name could not serve: it has 13 characters and a blank, where 8 and none are
    // allowed. "taxpayer" is exactly 8, the longest name accepted.
    const Outcome as = Run({"--import", "John Taxpayer.json", "--as", "taxpayer"});
    EXPECT_EQ(as.status, 0) << as.err;
    EXPECT_EQ(as.out, "created TAXPAYER.QOV\n");
    for (const char* made : {"JONES.QOV", "TAXPAYER.QOV"}) {
        EXPECT_EQ(ReadBytes(dir_.File(made)), ReadBytes(dir_.File("SMITH.QOV"))) << made;
        EXPECT_EQ(Mode(made), 0600U) << made;
    }
}

// All cases share one folder, so a refusal that wrote a file would show in the listing compared at
// the end.
TEST_F(TransferCommands, ImportRefusesInOneLineAndWritesNothing) {
    const std::string golden = ReadBytes((kGolden / "worked_example.json").string());
    // This content is valid, so its refusals below come from the target name or the existing data
    // file, not from the JSON.
    WriteBytes(dir_.File("smith.json"), golden);
    WriteBytes(dir_.File("rented.json"), R"({"mortgageInterest": 6000, "rent": 9600})");
    WriteBytes(dir_.File("typo.json"), R"({"homeArea": 1500, "offceArea": 300})");
    fs::create_directory(dir_.Path() / "folder.json");
    // The message is kept without the "larkspan: " prefix and the line end, which the loop adds.
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string message;
    };
    // Status 2 is for a command line that is itself wrong, status 1 for a well-formed one that
    // can't be carried out. The case of "new.qov" shows that the extension alone is enough for a
    // refusal, in either case of letters and with no such file present.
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
        {{"--import", "folder.json"},
         1,
         "cannot read folder.json: not a regular file, or larger than a taxpayer file can be"},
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
    // Taken after the input files are made, so that they count on both sides of the comparison.
    const std::vector<std::string> before = Files();
    for (const Case& c : cases) {
        const Outcome outcome = Run(c.arguments);
        EXPECT_EQ(outcome.status, c.status) << c.message;
        // The + 1 keeps the line end in the first line. With no line end at all, npos + 1 wraps to
        // 0 and the line is empty, so an unfinished message fails the next check.
        const std::string firstLine = outcome.err.substr(0, outcome.err.find('\n') + 1);
        EXPECT_EQ(firstLine, "larkspan: " + c.message + "\n");
        // Only a usage error is followed by the usage text, which must start on a line of its own;
        // any other refusal is the single line and nothing more.
        if (c.status == 2) {
            EXPECT_NE(outcome.err.find("\nusage: larkspan"), std::string::npos) << outcome.err;
        } else {
            EXPECT_EQ(outcome.err, firstLine);
        }
        EXPECT_EQ(outcome.out, "") << c.message;
    }
    EXPECT_EQ(Files(), before) << "a refusal leaves nothing behind";
    EXPECT_EQ(ReadBytes(dir_.File("smith.json")), golden);
}

// The rows come sorted by file name, although SMITH.QOV was there first and BROKEN.QOV is written
// last of the three.
TEST_F(TransferCommands, SummaryIsATableOrCsvWithAnUnreadableFileAsARowOfItsOwn) {
    // The TaxFile is a temporary that ends with this statement, before the program is run on the
    // folder.
    record::TaxFile::OpenTaxFile(dir_.File("JONES.QOV"))
        .WriteTaxRecord(reports::cases::TimeBasisExample());
    // These 22 bytes are less than one record, which gives the "damaged" row.
    WriteBytes(dir_.File("BROKEN.QOV"), "too short for a record");
    // Its absence from both outputs shows that other extensions are passed over, not reported as
    // damaged.
    WriteBytes(dir_.File("NOTES.TXT"), "not a data file");
    const Outcome table = Run({"--summary"});
    // A damaged file is reported in its row alone: the status stays 0 and the error output empty.
    EXPECT_EQ(table.status, 0) << table.err;
    EXPECT_EQ(table.err, "");
    EXPECT_EQ(table.out,
              "File        Name             SSN          Percent   Line 18  Indirect to 1991  "
              "Depreciation to 1991\n"
              "BROKEN.QOV  damaged: shorter than one record\n"
              "JONES.QOV   MARY A PROVIDER  987-65-4321        5  1,105.00              0.00  "
              "                0.00\n"
              "SMITH.QOV   JOHN Q TAXPAYER  123-45-6789       20      0.00            130.00  "
              "              700.00\n");
    // Amounts lose their thousands comma here, 1,105.00 becoming 1105.00, since a comma parts the
    // fields. Each row has 8 fields: the damaged one leaves six empty before its Problem, and a
    // good one ends in a comma because its Problem is empty.
    const Outcome csv = Run({"--summary", "--csv"});
    EXPECT_EQ(csv.status, 0) << csv.err;
    EXPECT_EQ(csv.out,
              "File,Name,SSN,Percent,Line 18,Indirect to 1991,Depreciation to 1991,Problem\r\n"
              "BROKEN.QOV,,,,,,,damaged: shorter than one record\r\n"
              "JONES.QOV,MARY A PROVIDER,987-65-4321,5,1105.00,0.00,0.00,\r\n"
              "SMITH.QOV,JOHN Q TAXPAYER,123-45-6789,20,0.00,130.00,700.00,\r\n");
}

} // namespace
} // namespace larkspan::e2e

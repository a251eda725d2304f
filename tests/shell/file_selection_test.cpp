// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "platform/errors/runtime_error.h"
#include "platform/files/files.h"
#include "record/tax_file.h"
#include "shell/file_selection.h"
#include "shell/main_menu.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/runtime_error_code.h"
#include "tests/support/temp_dir.h"

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>

namespace larkspan::shell {
namespace {

using platform::keys::Down;
using platform::keys::Enter;
using platform::keys::Esc;
using platform::keys::F1;
using platform::keys::F2;
using testing::ExpectScreen;
using testing::ReadBytes;

// Drives SelectFile with queued keys against a temporary data directory, then checks the chosen
// name, the files on disk and the pages seen at each key wait. Keys must be queued before Select
// or RunMainMenu runs, since a run stops when it waits with none left. The pages in `waits` are in
// key order, so their indexes follow from the keys pressed, while Page() is the screen at the end.
// Later tests put pipes, links, injected faults and files in small letters in the way, to pin down
// when a name counts as existing.
class FileSelectionTest : public ShellTest {
protected:
    // `dir` is a member, so it is already built when this body uses its path.
    FileSelectionTest() { state.settings.DataPath = dir.Path().string() + "/"; }

    // The name is used exactly as given, extension and case included. The file holds a valid fresh
    // record, so it can also be loaded.
    void AddFile(const std::string& name) {
        record::TaxRecord r;
        record::FreshTaxRecord(r);
        record::TaxFile::OpenTaxFile(dir.File(name)).WriteTaxRecord(r);
    }

    // True means that SelectFile returned. False means that the keys ran out while it was still
    // waiting, and Page() then shows the window it was waiting in.
    bool Select() {
        return RunsToItsEnd([this] { SelectFile(state); });
    }

    // The text in the name field (row 11, columns 45 to 52).
    static std::string Field(const platform::ScreenPage& page) {
        // The result is always eight characters, blanks included, so "SMI" in the field reads as
        // "SMI" and five blanks.
        std::string text;
        for (int column = 45; column < 53; ++column) {
            text += static_cast<char>(page.At(11, column).ch);
        }
        return text;
    }

    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
            names.push_back(entry.path().filename().string());
        }
        // A directory is walked in no particular order, so the names are sorted before they are
        // compared with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

    testing::TempDir dir;
};

TEST_F(FileSelectionTest, WindowAsDrawn) {
    // With no key queued the run stops at the first wait, which leaves the freshly drawn window on
    // the page.
    EXPECT_FALSE(Select());
    testing::AttrLegend legend{{'f', 0x70}, {'t', 0xF1}, {'e', 0x1F}};
    EXPECT_TRUE(ExpectScreen(
        Page(), 8, 29,
        {FrameLine("┌", "─", "┐", 39), FrameLine("│", " ", "│", 39, "Enter File Name,", 12),
         FrameLine("│", " ", "│", 39, "or press F2 to display directory.", 3),
         FrameLine("│", " ", "│", 39), FrameLine("└", "─", "┘", 39, " ESC to Exit ", 14)},
        {"f", "f           tttttttttttttttt", "f  " + std::string(33, 't'),
         "f               eeeeeeee", "f             fffffffffffff"},
        legend, testing::CursorAt{11, 45, true}));
}

TEST_F(FileSelectionTest, TypedNameWithExtensionCreatesTheFileAfterYes) {
    state.currentFileName = "";
    // The typed extension is dropped and the rest put in capitals, so "smith.xy" becomes SMITH and
    // the file gets .QOV. A small "y" is as good as a capital one.
    console.Type("smith.xy").Press(Enter).Press('y');
    ASSERT_TRUE(Select());
    EXPECT_EQ(state.currentFileName, "SMITH");
    ASSERT_EQ(Files(), (std::vector<std::string>{"SMITH.QOV"}));
    record::TaxRecord fresh;
    record::FreshTaxRecord(fresh);
    record::RecordBytes bytes = record::PackTaxRecord(fresh);
    // A new file must hold a whole packed fresh record, not just exist, or the next load would
    // have nothing to read.
    EXPECT_EQ(ReadBytes(dir.File("SMITH.QOV")), std::string(bytes.begin(), bytes.end()));
    struct stat status {};
    ASSERT_EQ(::stat(dir.File("SMITH.QOV").c_str(), &status), 0);
    // The mask keeps the permission bits only; 0600 lets the owner read and write and gives group
    // and others nothing.
    EXPECT_EQ(status.st_mode & 0777, 0600U);
    // The prompt that asked.
    const platform::ScreenPage& prompt = waits.back();
    EXPECT_TRUE(ExpectScreen(prompt, 13, 40, {"SMITH Does Not Exist"}, {std::string(20, 'k')},
                             {{'k', 0x70}}));
    EXPECT_TRUE(ExpectScreen(prompt, 15, 37, {"Create at this Time? (Y/N)"}));
    EXPECT_TRUE(testing::ExpectReadingAt(prompt, 15, 37)) << "a screen reader reads the question";
    EXPECT_EQ(console.Sounds().size(), 1U); // the beep before the question
    EXPECT_TRUE(ExpectScreen(Page(), 25, 1, {"SMITH.QOV   "}));
}

TEST_F(FileSelectionTest, BlanksAroundTheNameAreDropped) {
    AddFile("AB.QOV");
    console.Type(" ab     ").Press(Enter);
    ASSERT_TRUE(Select());
    EXPECT_EQ(state.currentFileName, "AB");
    // The cut is at the first dot, not the last: "x.y.z" gives "X", not "X.Y".
    EXPECT_EQ(AcceptedFileName("  x.y.z "), "X");
    EXPECT_EQ(AcceptedFileName("abcdefghijkl.m"), "ABCDEFGHIJKL.M"); // the "." past 12 stays
}

TEST_F(FileSelectionTest, ExistingFileIsChosenWithoutAQuestion) {
    AddFile("JONES.QOV");
    // Tab ends the edit just as Enter does.
    console.Type("Jones").Press(platform::keys::Tab);
    ASSERT_TRUE(Select());
    EXPECT_EQ(state.currentFileName, "JONES");
    EXPECT_EQ(waits.size(), 6U); // only the edit waited, for its six keys
    EXPECT_TRUE(console.Sounds().empty());
}

TEST_F(FileSelectionTest, EscKeepsTheChoiceAndPutsTheScreenBack) {
    state.currentFileName = "OLD";
    platform::ScreenPage before = Page();
    console.Type("NEW").Press(Esc);
    ASSERT_TRUE(Select());
    EXPECT_EQ(state.currentFileName, "OLD");
    EXPECT_TRUE(Files().empty());
    // All of the screen is as before but the file name line, drawn anew.
    for (int row = 1; row <= 24; ++row) {
        for (int column = 1; column <= 80; ++column) {
            ASSERT_EQ(Page().At(row, column), before.At(row, column)) << row << "," << column;
        }
    }
    EXPECT_TRUE(ExpectScreen(Page(), 25, 1, {"OLD.QOV     "}));
}

TEST_F(FileSelectionTest, DeclinedCreationLeavesNoFileChosen) {
    state.currentFileName = "OLD";
    console.Type("NEW").Press(Enter).Press('n');
    ASSERT_TRUE(Select());
    // Answering no clears even the earlier choice, unlike Esc in the field, which keeps it.
    EXPECT_EQ(state.currentFileName, "");
    EXPECT_TRUE(Files().empty());
    // Twelve blanks cover a full name of eight letters with its extension, so nothing of the old
    // name stays on the line.
    EXPECT_TRUE(ExpectScreen(Page(), 25, 1, {"            "}));
}

TEST_F(FileSelectionTest, HelpKeepsTheTypedText) {
    console.Type("SMI").Press(F1).Press('x');
    // The "x" only closes the help and must not end up in the field.
    EXPECT_FALSE(Select());
    ASSERT_EQ(waits.size(), 6U); // S, M, I, F1 in the field; the help; the field again
    testing::AttrLegend legend{{'k', 0x20}, {'t', 0x2F}};
    EXPECT_TRUE(ExpectScreen(
        waits[4], 11, 25,
        {FrameLine("╒", "═", "╕", 51, "[ Help - Get File ]"), FrameLine("│", " ", "│", 51),
         FrameLine("│", " ", "│", 51, "If you know the exact file name that you want to", 2),
         FrameLine("│", " ", "│", 51, "get, just enter the file name.  You do not need", 2),
         FrameLine("│", " ", "│", 51, "to enter the file extension.  If you do not know", 2),
         FrameLine("│", " ", "│", 51, "the file name, just press F2 to see a list of", 2),
         FrameLine("│", " ", "│", 51, "files that are available.", 2), FrameLine("│", " ", "│", 51),
         FrameLine("╘", "═", "╛", 51, " Any Key Exits Help ", 16)},
        {"kk" + std::string(17, 't') + "k", "", std::string(50, 'k'), "", "", "",
         std::string(27, 'k'), "", std::string(16, 'k') + std::string(20, 't') + "k"},
        legend));
    EXPECT_TRUE(testing::ExpectReadingAt(waits[4], 13, 27));
    EXPECT_EQ(Field(Page()), "SMI     ");
    // The text survives the help but the cursor does not stay behind it: editing starts again at
    // the field's first column.
    EXPECT_TRUE(ExpectScreen(Page(), 11, 45, {}, {}, {}, testing::CursorAt{11, 45, true}));
}

TEST_F(FileSelectionTest, EmptyAnswerOpensTheListAndEscThereGivesAnEmptyField) {
    AddFile("SMITH.QOV");
    console.Press(Enter).Press(Esc);
    EXPECT_FALSE(Select());
    // The three waits are the empty field, the list that Enter opened, and the field again after
    // Esc.
    ASSERT_EQ(waits.size(), 3U);
    EXPECT_TRUE(ExpectScreen(waits[1], 9, 11, {"┌[ Files ]─────┐", "│ SMITH   .QOV │"}));
    EXPECT_EQ(Field(Page()), "        ");
}

TEST_F(FileSelectionTest, NameTypedBeforeTheListIsLostAfterEscThere) {
    AddFile("SMITH.QOV");
    // Going to the list discards what was typed, where going to the help keeps it.
    console.Type("ABC").Press(F2).Press(Esc);
    EXPECT_FALSE(Select());
    EXPECT_EQ(Field(Page()), "        ");
}

TEST_F(FileSelectionTest, FilePickedFromTheListWithTheArrows) {
    // The files are made out of order on purpose. In name order the list is ADAMS, JONES, SMITH,
    // so one Down from the top lands on JONES.
    for (const char* name : {"SMITH.QOV", "ADAMS.QOV", "JONES.QOV"}) {
        AddFile(name);
    }
    console.Press(F2).Press(Down).Press(Enter);
    ASSERT_TRUE(Select());
    EXPECT_EQ(state.currentFileName, "JONES");
    EXPECT_TRUE(ExpectScreen(Page(), 25, 1, {"JONES.QOV   "}));
}

TEST_F(FileSelectionTest, NoDataFilesShowsTheNoFilesWindow) {
    // A key other than the Esc named in the frame closes this window too.
    console.Press(F2).Press('x');
    EXPECT_FALSE(Select());
    ASSERT_EQ(waits.size(), 3U);
    testing::AttrLegend legend{{'w', 0x4F}};
    EXPECT_TRUE(
        ExpectScreen(waits[1], 9, 39,
                     {FrameLine("┌", "─", "┐", 38),
                      FrameLine("│", " ", "│", 38, "No files exist in your drive/path.", 2),
                      FrameLine("│", " ", "│", 38, "You must create a file first at the", 2),
                      FrameLine("│", " ", "│", 38, "previous window (Enter File Name).", 2),
                      FrameLine("└", "─", "┘", 38, " ESC to Exit ", 13)},
                     std::vector<std::string>(5, std::string(40, 'w')), legend));
    EXPECT_TRUE(testing::ExpectReadingAt(waits[1], 10, 41)) << "a screen reader reads why";
    EXPECT_EQ(console.Sounds().size(), 1U);
    // Back in the field, with the window gone.
    EXPECT_EQ(waits[2].cells, waits[0].cells);
}

TEST_F(FileSelectionTest, NameDosRefusesIsBadFileNameAndCreatesNothing) {
    for (const char* typed : {"A*B", "../X", "A:B", "A B"}) {
        SCOPED_TRACE(typed);
        state.currentFileName.clear();
        waits.clear();
        // The "Y" is there to agree to the creation, so that a file would appear if the name were
        // let through.
        console.Type(typed).Press(Enter).Press('Y');
        EXPECT_EQ(larkspan::testing::RunTimeErrorCode([&] { SelectFile(state); }),
                  platform::errors::BadFileName);
        EXPECT_TRUE(Files().empty());
        // "../X" points one level up, where Files() does not look, so the parent directory is
        // checked by itself.
        EXPECT_FALSE(std::filesystem::exists(dir.Path().parent_path() / "X.QOV"));
    }
}

TEST_F(FileSelectionTest, BadNameThroughTheMenuShowsTheErrorAndLeavesNoFile) {
    MenuFunctions functions;
    functions.selectFile = SelectFile;
    state.currentFileName = "OLD";
    // F2 opens the selection from the main menu, "y" agrees to the creation, and the last Enter
    // closes the error window.
    console.Press(F2).Type("A?").Press(Enter).Press('y').Press(Enter);
    EXPECT_FALSE(RunsToItsEnd([&] { RunMainMenu(state, functions); }));
    // The run ends with the menu waiting for a key, so the last page is the menu and the error is
    // the one before it.
    const platform::ScreenPage& error = waits[waits.size() - 2];
    EXPECT_TRUE(ExpectScreen(error, 12, 24, {"Bad File Name"}));
    // The error drops the file chosen earlier as well, not just the bad name.
    EXPECT_EQ(state.currentFileName, "");
    EXPECT_TRUE(ExpectScreen(Page(), 25, 1, {"            "}));
}

// The text of the page at a row from a column on, `length` cells long.
std::string TextAt(const platform::ScreenPage& page, int row, int column, int length) {
    std::string text;
    for (int i = 0; i < length; ++i) {
        text += static_cast<char>(page.At(row, column + i).ch);
    }
    return text;
}

// A name that exists is chosen without the question, whatever it is and
// whether or not it can be read; nothing is created or replaced.
TEST_F(FileSelectionTest, AnExistingNameIsNeverOfferedForCreation) {
    const std::string kept = "kept as it was";
    testing::WriteBytes(dir.File("LOCKED.QOV"), kept);
    // The link's target does not exist. A check that followed the link would call the name missing
    // and offer to create it.
    std::filesystem::create_symlink(dir.File("GONE"), dir.File("DEAD.QOV"));
    ASSERT_EQ(::mkfifo(dir.File("PIPE.QOV").c_str(), 0600), 0);
    std::filesystem::create_directory(dir.File("FOLDER.QOV"));
    // Root reads every file; the refusal another user would meet is injected.
    platform::InjectedFileFault refused(platform::FileOperation::OpenForReading, EACCES,
                                        dir.File("LOCKED.QOV"));
    for (const char* typed : {"locked", "dead", "pipe", "folder"}) {
        SCOPED_TRACE(typed);
        state.currentFileName.clear();
        // The "Y" is a probe: had the question come up, it would have been used. It is polled away
        // at the end of each round, or it would be typed into the next name.
        console.Type(typed).Press(Enter).Press('Y');
        ASSERT_TRUE(Select());
        EXPECT_EQ(state.currentFileName, AcceptedFileName(typed));
        EXPECT_TRUE(console.Sounds().empty()); // no beep before a question
        // The "Y" was never asked for: it is still to come.
        ASSERT_EQ(console.PollKey(), std::optional(platform::keys::Char('Y')));
    }
    EXPECT_EQ(ReadBytes(dir.File("LOCKED.QOV")), kept);
    // The link itself is examined here, not its target, so this fails if a file has taken the
    // link's place.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("DEAD.QOV")));
    EXPECT_EQ(Files(),
              (std::vector<std::string>{"DEAD.QOV", "FOLDER.QOV", "LOCKED.QOV", "PIPE.QOV"}));
}

// When the system cannot tell whether the name exists, that is the error of
// its cause, not "Does Not Exist".
TEST_F(FileSelectionTest, ANameThatCannotBeLookedUpIsItsErrorNotMissing) {
    // The fault hits the look-up itself, so the answer is neither "exists" nor "missing". Taking
    // it for missing would lead to the question and, with the queued "Y", to a creation.
    platform::InjectedFileFault refused(platform::FileOperation::Examine, EACCES);
    console.Type("SMITH").Press(Enter).Press('Y');
    EXPECT_EQ(testing::RunTimeErrorCode([&] { SelectFile(state); }),
              platform::errors::PathFileAccess);
    EXPECT_TRUE(Files().empty());
    // The beep comes just before the question, so silence shows that the question was never
    // reached.
    EXPECT_TRUE(console.Sounds().empty());
}

// A file that appears while the question is on the screen is not replaced:
// the creation fails as it would have on DOS.
TEST_F(FileSelectionTest, AFileThatAppearsBeforeTheAnswerIsNotReplaced) {
    // The hook runs at the key wait, before the "Y" is handed over. That puts the file in the gap
    // between the check that found no such name and the creation.
    console.onWait = [this](const platform::ScreenPage& page) {
        if (TextAt(page, 15, 37, 20) == "Create at this Time?") {
            testing::WriteBytes(dir.File("SMITH.QOV"), "made meanwhile");
        }
    };
    console.Type("SMITH").Press(Enter).Press('Y');
    // An earlier look-up is not enough to keep this promise: the creation itself has to fail when
    // the name is already there.
    EXPECT_EQ(testing::RunTimeErrorCode([&] { SelectFile(state); }),
              platform::errors::PathFileAccess);
    EXPECT_EQ(ReadBytes(dir.File("SMITH.QOV")), "made meanwhile");
    EXPECT_EQ(Files(), (std::vector<std::string>{"SMITH.QOV"}));
}

// A file made by hand or copied from a DOS disk in small letters is listed,
// chosen, loaded and saved back into itself; no second file appears.
TEST_F(FileSelectionTest, ADataFileInSmallLettersIsListedChosenAndSavedIntoItself) {
    record::TaxRecord stored;
    record::FreshTaxRecord(stored);
    stored.LastName = "SMITH";
    // Written under its name in small letters directly, without going through the selection, which
    // works in capitals.
    record::TaxFile::OpenTaxFile(dir.File("smith.qov")).WriteTaxRecord(stored);
    console.Press(F2).Press(Enter);
    ASSERT_TRUE(Select());
    EXPECT_TRUE(ExpectScreen(waits[1], 9, 11, {"┌[ Files ]─────┐", "│ SMITH   .QOV │"}));
    EXPECT_EQ(state.currentFileName, "SMITH");
    EXPECT_TRUE(console.Sounds().empty()); // no "Does Not Exist"

    // The chosen name is in capitals while the file on disk is not, so loading and saving go
    // through the path made from the chosen name, as opposed to the name the test used.
    const std::string path = record::DataFileName(state.settings.DataPath, state.currentFileName);
    record::TaxRecord loaded;
    record::TaxFile::OpenTaxFile(path).ReadTaxRecord(loaded);
    // Text fields come back filled with blanks to their fixed width, so the bare "SMITH" would not
    // match.
    EXPECT_EQ(loaded.LastName, "SMITH               ");
    loaded.Rent = 321;
    record::TaxFile::OpenTaxFile(path).WriteTaxRecord(loaded);
    // On a file system that tells case apart, a save under the capitals would show here as a
    // second file.
    EXPECT_EQ(Files(), (std::vector<std::string>{"smith.qov"}));
    // Reading into a new record by the name in small letters proves that the save reached the
    // original file. 321 is a whole number that a float holds exactly, so plain equality will do.
    record::TaxRecord again;
    record::TaxFile::OpenTaxFile(dir.File("smith.qov")).ReadTaxRecord(again);
    EXPECT_EQ(again.Rent, 321.0F);

    // Typed in any case, the name finds it just the same.
    console.Type("Smith").Press(Enter);
    ASSERT_TRUE(Select());
    EXPECT_EQ(state.currentFileName, "SMITH");
    EXPECT_TRUE(console.Sounds().empty());
    EXPECT_EQ(Files(), (std::vector<std::string>{"smith.qov"}));
}

// A named pipe where a data file should be is chosen (the name is taken),
// and loading it is at once "Bad File Name": no wait that no key could end.
TEST_F(FileSelectionTest, APipeChosenAsDataFileIsABadFileNotAHang) {
    ASSERT_EQ(::mkfifo(dir.File("PIPE.QOV").c_str(), 0600), 0);
    // Opening a pipe for reading can block until a writer comes. In a child process such a hang
    // does not stop the test program itself, and the outcome comes back as a number, 0 for
    // success.
    const auto shown = testing::ResultInChild([this] {
        MenuFunctions functions;
        functions.selectFile = SelectFile;
        // The form is replaced by one that does nothing, so the error has to come from the menu's
        // own loading of the file.
        functions.dataEntry = [](state::ProgramState&) {};
        console.Press(F2).Type("pipe").Press(Enter).Press('2');
        RunsToItsEnd([&] { RunMainMenu(state, functions); });
        // No key is left to close the error window, so here the error is the last wait, not the
        // one before it.
        return TextAt(waits.back(), 12, 24, 13) == "Bad File Name" && state.currentFileName.empty()
                   ? 0
                   : 1;
    });
    EXPECT_EQ(shown, std::optional(0));
}

} // namespace
} // namespace larkspan::shell

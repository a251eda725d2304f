// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "platform/console/scripted_console.h"
#include "platform/files/files.h"
#include "screen/dos_services.h"
#include "tests/support/null_console.h"
#include "tests/support/runtime_error_code.h"
#include "tests/support/temp_dir.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace larkspan::screen {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::WriteBytes;

// A name exists when anything has it, whether or not it could be opened.
TEST(FileExistsTest, ANameExistsWhateverItNames) {
    TempDir dir;
    WriteBytes(dir.File("SMITH.QOV"), "x");
    WriteBytes(dir.File("LOCKED.QOV"), "x");
    fs::create_directory(dir.File("TAX"));
    WriteBytes(dir.File("TAX") + "/JONES.QOV", "");
    const std::string deep = dir.File(std::string(90, 'D'));
    fs::create_directory(deep);
    WriteBytes(deep + "/DEEP.QOV", "");
    // A pipe without a writer: the check must answer at once, not wait for one.
    ASSERT_EQ(::mkfifo(dir.File("PIPE.QOV").c_str(), 0600), 0);
    fs::create_symlink(dir.File("GONE"), dir.File("DEAD.QOV"));
    // Root opens every file; the refusal another user would meet is injected.
    platform::InjectedFileFault refused(platform::FileOperation::OpenForReading, EACCES,
                                        dir.File("LOCKED.QOV"));

    const std::string root = dir.Path().string();
    const std::vector<std::pair<std::string, bool>> cases = {
        {"", false},
        {dir.File("SMITH.QOV"), true},
        {dir.File("smith.qov"), false}, // as stored: the data file name looks for other cases
        {dir.File("ADAMS.QOV"), false},
        {dir.File("LOCKED.QOV"), true}, // it exists, though it may not be read
        {dir.File("TAX"), true},
        {dir.File("TAX") + "/JONES.QOV", true},
        {root + "\\TAX\\JONES.QOV", true},
        {dir.File("SMITH.QOV") + "/X", false},
        {dir.File("PIPE.QOV"), true},
        {dir.File("DEAD.QOV"), true}, // a link to nothing is still a name taken
        // The part before a zero byte is a file, but the whole name is none.
        {dir.File("SMITH.QOV") + std::string(1, '\0') + "X", false},
        // No cut to 79 characters: a long path is the long path.
        {deep + "/DEEP.QOV", true},
    };
    for (const auto& [path, expected] : cases) {
        EXPECT_EQ(FileExists(path), expected) << "\"" << path << "\"";
    }
}

// Where the system cannot tell, the answer is its error, never "missing".
TEST(FileExistsTest, ANameThatCannotBeLookedUpIsItsError) {
    TempDir dir;
    for (const auto& [error, code] : std::vector<std::pair<int, int>>{
             {EACCES, platform::errors::PathFileAccess}, // a directory that may not be searched
             {EIO, platform::errors::DiskMediaError},
         }) {
        platform::InjectedFileFault failing(platform::FileOperation::Examine, error);
        EXPECT_EQ(testing::RunTimeErrorCode([&] { (void)FileExists(dir.File("SMITH.QOV")); }),
                  code);
    }
}

// Every name a search finds, with its found attribute, in the order found.
std::map<std::string, int> FindAll(const std::string& pattern, int attribute, int& firstResult) {
    // The map sorts by name, so comparisons do not depend on the order in which the directory
    // gives its entries.
    std::map<std::string, int> found;
    DirectorySearch search;
    // Handed back separately because an empty map alone cannot tell a missing file from a missing
    // path.
    firstResult = search.FindFirst(pattern, attribute);
    int result = firstResult;
    while (result == dos::Found) {
        // The insertion fails when a name comes a second time, which catches duplicates that the
        // map would hide.
        EXPECT_TRUE(found.emplace(search.FoundName(), search.FoundAttribute()).second);
        result = search.FindNext();
    }
    EXPECT_EQ(search.FoundName(), "");
    // When the first call fails, the loop does not run and result still holds that failure, so the
    // end code can be expected only after a success.
    if (firstResult == dos::Found) {
        EXPECT_EQ(result, dos::NoMoreFiles) << pattern;
    }
    return found;
}

// Fills a fresh directory for each test with names that a DOS search can give and names that it
// must pass over.
class DirectorySearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Names that do not fit the DOS form of 8 and 3 characters stay out of the results, even
        // for "*.*": a nine-letter name, two dots, nothing before or after the dot, a blank, a
        // backslash or a four-letter extension. Mixed.qov and mixed.QOV are one name in capitals
        // and must come out once, as MIXED.QOV.
        for (const char* name :
             {"SMITH.QOV", "ADAMS.QOV", "JONES.QOV", "smith.qov", "jack.qov", "Mixed.qov",
              "mixed.QOV", "NOTES.TXT", "README", "LONGNAME1.QOV", "A.B.QOV", ".QOV", "TAIL.",
              "SP CE.QOV", "BACK\\SL.QOV", "AB.QOVX"}) {
            WriteBytes(dir_.File(name), "");
        }
        fs::create_directory(dir_.File("SUBDIR"));
        fs::create_directory(dir_.File("TAX.D"));
        // A link to a file is listed like a file, whereas the dead link and the pipe below are not
        // listed.
        fs::create_symlink(dir_.File("SMITH.QOV"), dir_.File("LINK.QOV"));
        fs::create_symlink(dir_.File("GONE"), dir_.File("DEAD.QOV"));
        ASSERT_EQ(::mkfifo(dir_.File("PIPE.QOV").c_str(), 0600), 0);
    }
    [[nodiscard]] std::string In(const std::string& pattern) const {
        return dir_.Path().string() + "/" + pattern;
    }

    TempDir dir_;
};

TEST_F(DirectorySearchTest, WildcardsMatchNamePartAndExtensionPartAsDosDid) {
    struct Case {
        std::string pattern;
        int attribute;
        std::map<std::string, int> expected;
    };
    const std::vector<Case> cases = {
        // Without regard to case, as DOS matched; names come in capitals, as
        // DOS held them, and a name in several cases once (SMITH.QOV is the
        // file that its name opens; smith.qov is not listed beside it).
        {"*.QOV",
         0,
         {{"ADAMS.QOV", 0},
          {"JACK.QOV", 0},
          {"JONES.QOV", 0},
          {"LINK.QOV", 0},
          {"MIXED.QOV", 0},
          {"SMITH.QOV", 0}}},
        {"*.qov",
         0,
         {{"ADAMS.QOV", 0},
          {"JACK.QOV", 0},
          {"JONES.QOV", 0},
          {"LINK.QOV", 0},
          {"MIXED.QOV", 0},
          {"SMITH.QOV", 0}}},
        {"j*.qov", 0, {{"JACK.QOV", 0}, {"JONES.QOV", 0}}},
        // "?" also matches the blank behind a shorter name.
        {"?????.QOV",
         0,
         {{"ADAMS.QOV", 0},
          {"JACK.QOV", 0},
          {"JONES.QOV", 0},
          {"LINK.QOV", 0},
          {"MIXED.QOV", 0},
          {"SMITH.QOV", 0}}},
        {"????.QOV", 0, {{"JACK.QOV", 0}, {"LINK.QOV", 0}}},
        {"S*.QOV", 0, {{"SMITH.QOV", 0}}},
        // What follows a "*" in its part is ignored.
        {"S*X.QOV", 0, {{"SMITH.QOV", 0}}},
        {"SMITH.QOV", 0, {{"SMITH.QOV", 0}}},
        {"*.Q?V",
         0,
         {{"ADAMS.QOV", 0},
          {"JACK.QOV", 0},
          {"JONES.QOV", 0},
          {"LINK.QOV", 0},
          {"MIXED.QOV", 0},
          {"SMITH.QOV", 0}}},
        {"*.*",
         0,
         {{"ADAMS.QOV", 0},
          {"JACK.QOV", 0},
          {"JONES.QOV", 0},
          {"LINK.QOV", 0},
          {"MIXED.QOV", 0},
          {"NOTES.TXT", 0},
          {"README", 0},
          {"SMITH.QOV", 0}}},
        // Without a "." only names without extension.
        {"*", 0, {{"README", 0}}},
        {"*", dos::DirectoryBit, {{"README", 0}, {"SUBDIR", dos::DirectoryBit}}},
        {"sub*", dos::DirectoryBit, {{"SUBDIR", dos::DirectoryBit}}},
        {"*.D", dos::DirectoryBit, {{"TAX.D", dos::DirectoryBit}}},
        {"*.D", 0, {}},
    };
    for (const auto& c : cases) {
        int first = -1;
        EXPECT_EQ(FindAll(In(c.pattern), c.attribute, first), c.expected) << c.pattern;
        // A search that finds nothing in an existing directory reports FileNotFound, not
        // PathNotFound.
        EXPECT_EQ(first, c.expected.empty() ? dos::FileNotFound : dos::Found) << c.pattern;
    }
}

TEST_F(DirectorySearchTest, NoMatchGivesNonZeroAndNoName) {
    // Pattern parts that are too long are not cut to 8 and 3 characters, or ADAMS.QOVX would find
    // ADAMS.QOV. LONGNAME1.QOV is on the disk under exactly that name and is still not found.
    for (const char* pattern : {"*.QO", "*.XYZ", "ABCDEFGHI.QOV", "ADAMS.QOVX", "LONGNAME1.QOV"}) {
        DirectorySearch search;
        EXPECT_EQ(search.FindFirst(In(pattern), 0), dos::FileNotFound) << pattern;
        EXPECT_EQ(search.FoundName(), "");
        EXPECT_EQ(search.FindNext(), dos::NoMoreFiles);
    }
}

TEST_F(DirectorySearchTest, PatternsWithBackslashesAndWithoutDirectory) {
    const std::string backslashed = dir_.Path().string() + "\\SM*.QOV";
    int first = -1;
    EXPECT_EQ(FindAll(backslashed, 0, first), (std::map<std::string, int>{{"SMITH.QOV", 0}}));

    // Without a directory in the pattern the search reads the current one, so the test moves into
    // the fixture's directory first.
    testing::ChangeDirectory here(dir_.Path());
    EXPECT_EQ(FindAll("AD*.QOV", 0, first), (std::map<std::string, int>{{"ADAMS.QOV", 0}}));
}

TEST_F(DirectorySearchTest, MissingPathsAndEmptyPatternGivePathNotFound) {
    // A file in the place of a directory counts as a missing path, and so does a directory part
    // with a zero byte in it.
    const std::vector<std::string> patterns = {In("NOWHERE/*.QOV"), In("SMITH.QOV/*.QOV"), "",
                                               In("NOWHERE") + std::string(1, '\0') + "/*.QOV"};
    for (const auto& pattern : patterns) {
        DirectorySearch search;
        EXPECT_EQ(search.FindFirst(pattern, 0), dos::PathNotFound) << pattern;
        EXPECT_EQ(search.FindNext(), dos::NoMoreFiles);
    }
}

TEST_F(DirectorySearchTest, SearchesKeepTheirOwnState) {
    TempDir other;
    WriteBytes(other.File("ZED.QOV"), "");
    WriteBytes(other.File("YAK.QOV"), "");

    DirectorySearch first;
    DirectorySearch second;
    DirectorySearch unused;
    // A search that was never started answers as one that has ended.
    EXPECT_EQ(unused.FindNext(), dos::NoMoreFiles);
    std::vector<std::string> fromFirst;
    std::vector<std::string> fromSecond;
    ASSERT_EQ(first.FindFirst(In("*.QOV"), 0), dos::Found);
    ASSERT_EQ(second.FindFirst(other.File("*.QOV"), 0), dos::Found);
    fromFirst.push_back(first.FoundName());
    fromSecond.push_back(second.FoundName());
    // The two searches advance in turn, so state shared between them would mix up the names. The
    // second has two files against six, so it is also asked again after its end and must go on
    // reporting that.
    while (first.FindNext() == dos::Found) {
        fromFirst.push_back(first.FoundName());
        if (second.FindNext() == dos::Found) {
            fromSecond.push_back(second.FoundName());
        }
    }
    // The order of the finds depends on the directory, so both lists are sorted before they are
    // compared.
    std::sort(fromFirst.begin(), fromFirst.end());
    std::sort(fromSecond.begin(), fromSecond.end());
    EXPECT_EQ(fromFirst, (std::vector<std::string>{"ADAMS.QOV", "JACK.QOV", "JONES.QOV", "LINK.QOV",
                                                   "MIXED.QOV", "SMITH.QOV"}));
    EXPECT_EQ(fromSecond, (std::vector<std::string>{"YAK.QOV", "ZED.QOV"}));
    // A new find first starts over.
    ASSERT_EQ(first.FindFirst(In("README"), 0), dos::Found);
    EXPECT_EQ(first.FoundName(), "README");
    EXPECT_EQ(first.FindNext(), dos::NoMoreFiles);
}

TEST(DosResultTest, UnreadableDevicesAreDriveNotReady) {
    // The errno value is first turned into a directory status and then into the DOS result. ENOENT
    // gives PathNotFound here, because it is the directory itself that is missing.
    const std::map<int, int> cases = {
        {EIO, dos::DriveNotReady},    {ENXIO, dos::DriveNotReady},
        {ENODEV, dos::DriveNotReady}, {ENOMEDIUM, dos::DriveNotReady},
        {ENOENT, dos::PathNotFound},  {ENOTDIR, dos::PathNotFound},
        {EACCES, dos::AccessDenied},  {0, dos::Found},
    };
    for (const auto& [error, code] : cases) {
        EXPECT_EQ(DosResultFor(platform::DirectoryStatusFor(error)), code) << "errno " << error;
    }
}

TEST(SplitPathTest, DriveDirectoryAndName) {
    struct Case {
        std::string path, drive, directory, name;
    };
    // The directory loses its closing separator unless it is the root, so "D:\PROG.EXE" gives "\"
    // but "D:PROG.EXE" gives an empty directory. Separators stay as written. A colon marks a drive
    // only behind the first letter, so "/home/a:b/larkspan" has none. A path that ends in a
    // separator has an empty name.
    const std::vector<Case> cases = {
        {"D:\\TAX\\PROG.EXE", "D", "\\TAX", "PROG.EXE"},
        {"D:\\PROG.EXE", "D", "\\", "PROG.EXE"},
        {"\\PROG.EXE", "", "\\", "PROG.EXE"},
        {"PROG.EXE", "", "", "PROG.EXE"},
        {"D:PROG.EXE", "D", "", "PROG.EXE"},
        {"C:\\A\\B\\", "C", "\\A\\B", ""},
        {"TAX\\PROG.EXE", "", "TAX", "PROG.EXE"},
        {"/usr/local/bin/larkspan", "", "/usr/local/bin", "larkspan"},
        {"/larkspan", "", "/", "larkspan"},
        {"/home/a:b/larkspan", "", "/home/a:b", "larkspan"},
        {"C:/TAX/PROG.EXE", "C", "/TAX", "PROG.EXE"},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        const PathParts parts = SplitPath(c.path);
        EXPECT_EQ(parts.drive, c.drive) << c.path;
        EXPECT_EQ(parts.directory, c.directory) << c.path;
        EXPECT_EQ(parts.name, c.name) << c.path;
    }
}

TEST(ProgramPathTest, IsThisProgramsFileNotUpperCased) {
    const std::string path = ProgramPath();
    EXPECT_EQ(SplitPath(path).name, "screen_dos_services_test");
    EXPECT_TRUE(FileExists(path));
}

// How the search takes each name of a folder, for "*.QOV": the names it
// finds are 8.3 names it matches, and of those that differ only in case
// the capitals (else the first in byte order), which the others share.
TEST(SearchNamesTest, EachNameWithWhyTheSearchFindsItOrNot) {
    struct Expected {
        const char* stored;
        bool shortForm, opened, sharesName;
    };
    const Expected expected[] = {
        {"SMITH.QOV", true, true, true},      {"smith.qov", true, false, true},
        {"Smith.QOV", true, false, true},     {"jones.qov", true, false, true},
        {"joneS.QOV", true, true, true}, // no capitals: the first in byte order
        {"adams.qov", true, true, false},     {"averyverylongname.qov", false, true, false},
        {"A.B.QOV", false, true, false},      {"SP CE.QOV", false, true, false},
        {"\xc3\xa9.QOV", false, true, false}, {"NOTES.TXT", false, true, false},
    };
    std::vector<std::string> names;
    for (const Expected& e : expected) {
        names.emplace_back(e.stored);
    }
    const std::vector<SearchedName> searched = SearchNames(names, "*.QOV");
    ASSERT_EQ(searched.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(searched[i].stored, names[i]);
        EXPECT_EQ(searched[i].shortForm, expected[i].shortForm);
        EXPECT_EQ(searched[i].opened, expected[i].opened);
        EXPECT_EQ(searched[i].sharesName, expected[i].sharesName);
        EXPECT_EQ(searched[i].Found(), expected[i].shortForm && expected[i].opened);
    }
}

} // namespace
} // namespace larkspan::screen

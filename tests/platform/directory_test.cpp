// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "platform/files/directory.h"
#include "tests/support/other_user.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace larkspan::platform {
namespace {

namespace fs = std::filesystem;

// A fresh directory, removed with its content at the end of the test.
class ScratchDir {
public:
    ScratchDir() {
        // mkdtemp fills in the six X's within the string itself, so the pattern must be a writable
        // local; afterwards it holds the real name, which is what gets kept.
        std::string pattern = (fs::temp_directory_path() / "larkspan-dir-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        path_ = pattern;
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    ~ScratchDir() {
        // The overload taking an error code keeps a failed removal from throwing out of the
        // destructor.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    [[nodiscard]] std::string Path(const std::string& name = {}) const {
        // Appending an empty name would put a slash at the end, so the directory itself is
        // returned as it stands.
        return name.empty() ? path_.string() : (path_ / name).string();
    }
    // The stream is a temporary, closed at the end of the statement: the one byte is written out
    // before the caller goes on.
    void File(const std::string& name) const { std::ofstream(Path(name)).put('x'); }

private:
    fs::path path_;
};

// Drains a reader from its present position. The map sorts the names, so tests need not depend on
// the order in which the system gives them.
std::map<std::string, EntryKind> ReadAll(DirectoryReader& reader) {
    std::map<std::string, EntryKind> entries;
    DirectoryEntry entry;
    DirectoryStatus status;
    while ((status = reader.Next(entry)) == DirectoryStatus::Ok) {
        // A map would silently swallow a repeated name; the result of emplace brings it to light.
        EXPECT_TRUE(entries.emplace(entry.name, entry.kind).second) << entry.name << " twice";
    }
    // Any status but Ok ends the loop, so a failure halfway is told from a true end only here.
    EXPECT_EQ(status, DirectoryStatus::End);
    return entries;
}

TEST(DirectoryReaderTest, GivesEveryEntryOnceWithWhatItIs) {
    ScratchDir dir;
    dir.File("SMITH.QOV");
    fs::create_directory(dir.Path("TAX"));
    fs::create_symlink(dir.Path("SMITH.QOV"), dir.Path("LINK.QOV"));
    fs::create_directory_symlink(dir.Path("TAX"), dir.Path("TAXLINK"));
    // The target is never created: a symlink may be made to a name that does not exist.
    fs::create_symlink(dir.Path("GONE"), dir.Path("DEAD.QOV"));
    ASSERT_EQ(::mkfifo(dir.Path("PIPE.QOV").c_str(), 0600), 0);

    DirectoryReader reader;
    ASSERT_EQ(reader.Open(dir.Path()), DirectoryStatus::Ok);
    const auto entries = ReadAll(reader);
    // Links count as what they lead to, so LINK.QOV is a File and TAXLINK a Directory, while the
    // dead link, the pipe and both dot entries are Other.
    const std::map<std::string, EntryKind> expected = {
        {".", EntryKind::Other},        {"..", EntryKind::Other},
        {"SMITH.QOV", EntryKind::File}, {"TAX", EntryKind::Directory},
        {"LINK.QOV", EntryKind::File},  {"TAXLINK", EntryKind::Directory},
        {"DEAD.QOV", EntryKind::Other}, {"PIPE.QOV", EntryKind::Other},
    };
    EXPECT_EQ(entries, expected);
    // The directory is closed after its end, and stays at its end.
    EXPECT_FALSE(reader.IsOpen());
    DirectoryEntry entry;
    EXPECT_EQ(reader.Next(entry), DirectoryStatus::End);
}

TEST(DirectoryReaderTest, MissingDirectoriesAndFilesInThePathAreNotFound) {
    ScratchDir dir;
    dir.File("SMITH.QOV");
    DirectoryReader reader;
    EXPECT_EQ(reader.Open(dir.Path("NOWHERE")), DirectoryStatus::PathNotFound);
    EXPECT_EQ(reader.Open(dir.Path("SMITH.QOV")), DirectoryStatus::PathNotFound);
    EXPECT_EQ(reader.Open(dir.Path("SMITH.QOV/X")), DirectoryStatus::PathNotFound);
    // The zero byte is built as a string of its own because a literal would end at it. Cut short
    // there, the path would name the scratch directory, which exists and would open.
    EXPECT_EQ(reader.Open(dir.Path() + std::string(1, '\0') + "X"), DirectoryStatus::PathNotFound);
    EXPECT_FALSE(reader.IsOpen());
}

TEST(DirectoryReaderTest, AnEmptyPathIsTheCurrentDirectory) {
    ScratchDir dir;
    dir.File("HERE.QOV");
    const auto previous = fs::current_path();
    // The current directory belongs to the whole process, so it is put back before the checks and
    // before the scratch directory is removed.
    fs::current_path(dir.Path());
    DirectoryReader reader;
    const auto status = reader.Open("");
    const auto entries = ReadAll(reader);
    fs::current_path(previous);
    EXPECT_EQ(status, DirectoryStatus::Ok);
    EXPECT_EQ(entries.count("HERE.QOV"), 1U);
}

// A folder is listed through a link only when the link is the user's own
// or root's: through another user's link, none of the names it leads to.
TEST(DirectoryReaderTest, AnotherUsersLinkListsNothing) {
    if (!testing::MayActAsOtherUsers()) {
        GTEST_SKIP() << testing::kNeedsRoot;
    }
    ScratchDir dir;
    // mkdtemp makes the directory for its owner alone; without this the other user could not get
    // through it to the link, whoever owned that.
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
    fs::create_directory(dir.Path("alice"));
    dir.File("alice/SMITH.QOV");
    ASSERT_TRUE(testing::GiveTo(dir.Path("alice"), testing::kAlice, testing::kAliceGroup));
    // The reader is kAlice each time; only the link's owner changes: herself, root, then kBob.
    for (const uid_t owner : {testing::kAlice, uid_t{0}, testing::kBob}) {
        SCOPED_TRACE(owner);
        fs::create_symlink("alice", dir.Path("link"));
        ASSERT_TRUE(testing::GiveTo(dir.Path("link"), owner, testing::kTeam));
        // The result is a number: 0 when the file is listed, 1 when the folder opens without it, 2
        // for access denied, 3 for any other failure. A refusal for the wrong reason thus fails
        // too.
        const auto listed = testing::ResultAsUser(testing::kAlice, [&] {
            DirectoryReader reader;
            const DirectoryStatus status = reader.Open(dir.Path("link"));
            if (status != DirectoryStatus::Ok) {
                return status == DirectoryStatus::AccessDenied ? 2 : 3;
            }
            return ReadAll(reader).count("SMITH.QOV") == 1 ? 0 : 1;
        });
        EXPECT_EQ(listed, std::optional(owner == testing::kBob ? 2 : 0));
        // The next round makes a link of the same name, which would throw if this one were still
        // there.
        fs::remove(dir.Path("link"));
    }
}

TEST(DirectoryStatusTest, ErrnoValuesMeanWhatTheSearchReports) {
    const std::map<int, DirectoryStatus> cases = {
        {ENOENT, DirectoryStatus::PathNotFound},       {ENOTDIR, DirectoryStatus::PathNotFound},
        {ENAMETOOLONG, DirectoryStatus::PathNotFound}, {EACCES, DirectoryStatus::AccessDenied},
        {EIO, DirectoryStatus::DeviceNotReady},        {ENXIO, DirectoryStatus::DeviceNotReady},
        {ENOMEDIUM, DirectoryStatus::DeviceNotReady},  {ENOMEM, DirectoryStatus::OtherFailure},
    };
    for (const auto& [error, status] : cases) {
        EXPECT_EQ(DirectoryStatusFor(error), status) << "errno " << error;
    }
}

TEST(ExecutablePathTest, IsTheRunningProgramsFileAsTheSystemSpellsIt) {
    const std::string path = ExecutablePath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), '/');
    // This is the name of the test binary, so renaming the binary means changing it here too.
    EXPECT_EQ(fs::path(path).filename(), "platform_directory_test");
    EXPECT_TRUE(fs::is_regular_file(path));
}

} // namespace
} // namespace larkspan::platform

// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "platform/errors/runtime_error.h"
#include "platform/files/file_lock.h"
#include "platform/files/files.h"
#include "tests/support/child_process.h"
#include "tests/support/other_user.h"
#include "tests/support/runtime_error_code.h"
#include "tests/support/temp_dir.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace larkspan::platform {
namespace {

namespace fs = std::filesystem;
using testing::RunTimeErrorCode;
using testing::TempDir;
using testing::WriteBytes;

// The reader every file of the program goes through (data file, settings,
// rate tables, help): what it reads and what it refuses, each at once.
TEST(ReadRegularFile, ReadsPlainFilesUpToTheLimitAndRefusesAllElse) {
    TempDir dir;
    WriteBytes(dir.File("TEN"), "0123456789");
    WriteBytes(dir.File("EMPTY"), "");
    fs::create_symlink("TEN", dir.File("LINK"));
    fs::create_symlink("GONE", dir.File("DEAD"));
    fs::create_directory(dir.File("DIR"));
    ASSERT_EQ(::mkfifo(dir.File("PIPE").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", dir.File("ZERO"));
    WriteBytes(dir.File("HUGE"), "x");
    fs::resize_file(dir.File("HUGE"), 1ULL << 30);

    struct Case {
        std::string path;
        std::size_t limit;
        std::optional<int> error; // nothing: read, giving the first ten digits or ""
    };
    const std::vector<Case> cases = {
        {dir.File("TEN"), 10, std::nullopt},
        {dir.File("TEN"), 9, errors::BadFileName}, // one byte too many
        {dir.File("EMPTY"), 10, std::nullopt},
        {dir.File("LINK"), 10, std::nullopt},
        {dir.File("NONE"), 10, errors::FileNotFound},
        {dir.File("DEAD"), 10, errors::FileNotFound},
        {dir.File("TEN") + "/X", 10, errors::PathNotFound},
        {dir.File("DIR"), 10, errors::BadFileName},
        {dir.File("PIPE"), 10, errors::BadFileName},
        {dir.File("ZERO"), 10, errors::BadFileName},
        {dir.File("HUGE"), 1 << 20, errors::BadFileName},
        {"", 10, errors::BadFileName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // In a child, so that a reader that waits or reads for ever fails the
        // case instead of hanging the tests.
        const auto result = testing::ResultInChild([&] {
            std::string content;
            auto code = RunTimeErrorCode([&] { content = ReadRegularFile(c.path, c.limit); });
            if (code) {
                return *code;
            }
            return content == "0123456789" || content.empty() ? 0 : 1;
        });
        EXPECT_EQ(result, std::optional(c.error.value_or(0)));
    }
    // Where the system refuses the open, its own error.
    InjectedFileFault refused(FileOperation::OpenForReading, EACCES, dir.File("TEN"));
    EXPECT_EQ(RunTimeErrorCode([&] { ReadRegularFile(dir.File("TEN"), 10); }),
              errors::PathFileAccess);
}

// A file whose size the system does not tell is read to its end all the
// same, up to the limit.
TEST(ReadRegularFile, TrustsTheBytesNotTheSizeTold) {
    const std::string status = ReadRegularFile("/proc/self/status", 1 << 20);
    EXPECT_NE(status.find("Name:"), std::string::npos);
    EXPECT_EQ(RunTimeErrorCode([] { ReadRegularFile("/proc/self/status", 8); }),
              errors::BadFileName);
}

// A reader that needs only the start of a file gets it from a longer one,
// without reading the rest; everything that is no regular file is refused
// as before.
TEST(ReadRegularFile, KeepingTheStartReadsALongerFileUpToTheLimit) {
    TempDir dir;
    WriteBytes(dir.File("TEN"), "0123456789");
    WriteBytes(dir.File("HUGE"), "x");
    fs::resize_file(dir.File("HUGE"), 1ULL << 30);
    fs::create_directory(dir.File("DIR"));
    constexpr BeyondLimit kKeep = BeyondLimit::KeepStart;
    EXPECT_EQ(ReadRegularFile(dir.File("TEN"), 4, kKeep), "0123");
    EXPECT_EQ(ReadRegularFile(dir.File("TEN"), 10, kKeep), "0123456789");
    EXPECT_EQ(ReadRegularFile(dir.File("TEN"), 11, kKeep), "0123456789");
    EXPECT_EQ(ReadRegularFile(dir.File("HUGE"), 3, kKeep), std::string("x\0\0", 3));
    EXPECT_EQ(ReadRegularFile("/proc/self/status", 5, kKeep), "Name:");
    EXPECT_EQ(RunTimeErrorCode([&] { ReadRegularFile(dir.File("NONE"), 4, kKeep); }),
              errors::FileNotFound);
    EXPECT_EQ(RunTimeErrorCode([&] { ReadRegularFile(dir.File("DIR"), 4, kKeep); }),
              errors::BadFileName);
}

// The words of a refusal, for the messages that name the file: what the
// name really is, and for a link to nothing, where it leads.
TEST(ReadRegularFile, ARefusalSaysWhatTheNameIs) {
    TempDir dir;
    fs::create_directory(dir.File("DIR"));
    ASSERT_EQ(::mkfifo(dir.File("PIPE").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", dir.File("ZERO"));
    fs::create_symlink("GONE", dir.File("DEAD"));
    fs::create_symlink("DIR", dir.File("DIRLINK"));
    struct Case {
        std::string name;
        std::string words;
    };
    const Case cases[] = {
        {"DIR", "it is a folder, not a file"},
        {"PIPE", "it is a named pipe, not a file"},
        {"ZERO", "it is a link to a character device, not a file"},
        {"DEAD", "it is a link to " + dir.File("GONE") + ", which does not exist"},
        {"DIRLINK/GONE", ""}, // the link is fine: the name in the folder is missing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string words = "nothing raised";
        try {
            ReadRegularFile(dir.File(c.name), 10);
        } catch (const RunTimeError& error) {
            words = error.Words();
        }
        EXPECT_EQ(words, c.words);
    }
}

// Another program's save replaces a file by a rename: one that happens
// between the look at the name and the open is no refusal; the name is
// looked at once more and the file there now is read. Replaced again at
// the second look, it is refused, saying so.
TEST(ReadRegularFile, AFileReplacedWhileItIsOpenedIsLookedAtOnceMore) {
    TempDir dir;
    WriteBytes(dir.File("TEN"), "0123456789");
    int saves = 0;
    auto save = [&] {
        WriteBytes(dir.File("NEW"), "saved " + std::to_string(++saves));
        fs::rename(dir.File("NEW"), dir.File("TEN"));
    };
    {
        const InjectedFileFault once(
            FileOperation::OpenForReading, [&] { saves == 0 ? save() : void(); }, dir.File("TEN"));
        EXPECT_EQ(ReadRegularFile(dir.File("TEN"), 10), "saved 1");
    }
    const InjectedFileFault always(FileOperation::OpenForReading, save, dir.File("TEN"));
    std::optional<RunTimeError> refused;
    try {
        ReadRegularFile(dir.File("TEN"), 10);
    } catch (const RunTimeError& error) {
        refused = error;
    }
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->Code(), errors::PathFileAccess);
    EXPECT_EQ(refused->Words(), "another program replaced it while it was read, twice");
}

// A file for the user alone is left 0600. One of the user's own that others
// could read before gets a new file in its place, so that a reader who had
// it open keeps only the old bytes; one that was private already is written
// in place as every save is.
TEST(ReplacePrivateFile, LeavesTheUsersOwnFilePrivateAndNoEarlierReaderSeesTheNewBytes) {
    TempDir dir;
    const std::string path = dir.File("out.json");
    WriteBytes(path, "old");
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    const FileDescriptor earlier(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_GE(earlier.Get(), 0);
    ReplacePrivateFile(path, "SSN: 123-45-6789");
    EXPECT_EQ(testing::ReadBytes(path), "SSN: 123-45-6789");
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600U);
    char seen[32] = {};
    const ssize_t got = ::pread(earlier.Get(), seen, sizeof seen, 0);
    EXPECT_EQ(std::string(seen, static_cast<std::size_t>(std::max<ssize_t>(got, 0))), "old");

    const ino_t before = status.st_ino;
    ReplacePrivateFile(path, "SSN: 987-65-4321");
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_ino, before) << "a private file is written in place";
    EXPECT_EQ(testing::ReadBytes(path), "SSN: 987-65-4321");
}

TEST(CreateNewFile, CreatesWholeOrNotAtAllAndNeverOverAName) {
    TempDir dir;
    CreateNewFile(dir.File("NEW"), "content", 0600);
    EXPECT_EQ(testing::ReadBytes(dir.File("NEW")), "content");
    struct stat status {};
    ASSERT_EQ(::stat(dir.File("NEW").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600U);
    EXPECT_EQ(RunTimeErrorCode([&] { CreateNewFile(dir.File("NEW"), "other", 0600); }),
              errors::PathFileAccess);
    EXPECT_EQ(testing::ReadBytes(dir.File("NEW")), "content");
    {
        InjectedFileFault full(FileOperation::Write, ENOSPC);
        EXPECT_EQ(RunTimeErrorCode([&] { CreateNewFile(dir.File("FULL"), "x", 0600); }),
                  errors::DiskFull);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
}

std::set<std::string> NamesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// A write killed while its file had a temporary name leaves that file. The
// next write of the same name removes it, in a folder a team shares: only
// names of the program's own pattern for that name, only the writer's own
// regular files with no other name, and none that a live program is writing
// now; whatever else is there is left alone, another member's files above
// all. Each way of writing does so: in place, by rename, and creating.
TEST(FileWriting, AWriteRemovesItsOwnLeftoversOfTheSameNameAndNothingElse) {
    if (!testing::MayActAsOtherUsers()) {
        GTEST_SKIP() << testing::kNeedsRoot;
    }
    using testing::kAlice;
    using testing::kBob;
    using testing::kTeam;
    struct Write {
        const char* what;
        const char* name;
        bool exists;
        const char* bytes;
    };
    const Write writes[] = {
        {"a save in place", "SMITH.QOV", true, "new"},
        {"a save that changes the length", "SMITH.QOV", true, "longer"},
        {"a creation", "NEW.QOV", false, "new"},
    };
    for (const Write& w : writes) {
        SCOPED_TRACE(w.what);
        TempDir dir;
        ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
        const fs::path team = dir.Path() / "team";
        fs::create_directory(team);
        ASSERT_TRUE(testing::GiveTo(team.string(), 0, kTeam));
        ASSERT_EQ(::chmod(team.c_str(), 02770), 0);
        const std::string name = w.name;
        auto put = [&](const std::string& file, uid_t owner) {
            WriteBytes((team / file).string(), "123-45-6789");
            ASSERT_TRUE(testing::GiveTo((team / file).string(), owner, kTeam));
            ASSERT_EQ(::chmod((team / file).c_str(), 0660), 0);
        };
        if (w.exists) {
            put(name, kAlice);
            ASSERT_EQ(::truncate((team / name).c_str(), 3), 0);
        }
        const std::string leftover = "." + name + ".Ab3dE5gH";
        put(leftover, kAlice);
        put("." + name + ".Zz9yY8xX", kBob);    // another member's
        put("." + name + ".short", kAlice);     // not the program's pattern
        put("." + name + ".Ab3dE5gH9", kAlice); // one letter too many
        put("." + name + ".Ab3d-5gH", kAlice);  // not a letter or digit
        put(".JONES.QOV.Ab3dE5gH", kAlice);     // another file's
        put("." + name + ".Qq1wW2eE", kAlice);  // with a second name
        fs::create_hard_link(team / ("." + name + ".Qq1wW2eE"), team / "KEPT.QOV");
        fs::create_symlink(name, team / ("." + name + ".Lk5jH4gF")); // no regular file
        ASSERT_TRUE(testing::GiveTo((team / ("." + name + ".Lk5jH4gF")).string(), kAlice, kTeam));
        put("." + name + ".Mn7bV6cX", kAlice); // being written by a program that lives
        const FileDescriptor writing(::open((team / ("." + name + ".Mn7bV6cX")).c_str(), O_RDWR));
        ASSERT_EQ(FileLock::LockForWriting(writing.Get()), 0);
        std::set<std::string> expected = NamesIn(team);
        expected.erase(leftover);
        expected.insert(name);

        const auto code = testing::ResultAsUser(kAlice, [&] {
            return RunTimeErrorCode([&] {
                       if (w.exists) {
                           ReplaceFile((team / name).string(), w.bytes, 0600);
                       } else {
                           CreateNewFile((team / name).string(), w.bytes, 0600);
                       }
                   })
                .value_or(0);
        });
        EXPECT_EQ(code, std::optional(0));
        EXPECT_EQ(testing::ReadBytes((team / name).string()), w.bytes);
        EXPECT_EQ(NamesIn(team), expected);
    }
}

} // namespace
} // namespace larkspan::platform

// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "platform/files/working_folder.h"
#include "tests/support/child_process.h"
#include "tests/support/other_user.h"
#include "tests/support/temp_dir.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace larkspan::platform {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

constexpr const char* kSettings = "QOV90.CFG";

// A current directory, a home and an installed copy of the program's files.
class WorkingFolderTest : public ::testing::Test {
protected:
    // The own folder is named in places but not created, so the first call in a test acts as a
    // first start unless the test makes the folder itself. The settings file is left out of the
    // current directory for the same reason: it would be chosen at once.
    WorkingFolderTest() {
        fs::create_directories(current());
        fs::create_directories(installed());
        WriteBytes((installed() / kSettings).string(), "0,1,\"\",0,1,\"\"\r\n");
        WriteBytes((installed() / "MACRS.TBL").string(), "table\n");
        WriteBytes((installed() / "QOVE90.HLP").string(), "help\n");
        places.current = current();
        places.own = own();
        // The first candidate does not exist, so tests that need the installed files also prove
        // that the search goes on to the next one.
        places.installed = {dir.Path() / "nowhere", installed()};
    }
    fs::path current() const { return dir.Path() / "work"; }
    fs::path installed() const { return dir.Path() / "usr" / "share" / "larkspan"; }
    fs::path own() const { return dir.Path() / "home" / ".local" / "share" / "larkspan"; }

    TempDir dir;
    FolderPlaces places;
};

TEST_F(WorkingFolderTest, SettingsInTheCurrentDirectoryKeepItThere) {
    WriteBytes((current() / kSettings).string(), "1,1,\"\",0,1,\"\"\r\n");
    const WorkingFolder folder = ChooseWorkingFolder(places, kSettings);
    EXPECT_EQ(folder.path, current());
    EXPECT_EQ(folder.notice, "");
    EXPECT_EQ(folder.problem, "");
    // Choosing the current directory must not create the own folder as a side effect.
    EXPECT_FALSE(fs::exists(own()));
}

TEST_F(WorkingFolderTest, FirstStartMakesTheOwnFolderPrivateAndFillsIt) {
    const WorkingFolder folder = ChooseWorkingFolder(places, kSettings);
    EXPECT_EQ(folder.path, own());
    EXPECT_NE(folder.notice.find(own().string()), std::string::npos) << folder.notice;
    EXPECT_EQ(folder.problem, "");
    // The word struct is needed because the function stat hides the type of the same name.
    struct stat info {};
    ASSERT_EQ(stat(own().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700U);
    for (const char* name : {kSettings, "MACRS.TBL", "QOVE90.HLP"}) {
        EXPECT_EQ(ReadBytes((own() / name).string()), ReadBytes((installed() / name).string()))
            << name;
    }
    // No temporary file is left beside them.
    EXPECT_EQ(std::distance(fs::directory_iterator(own()), fs::directory_iterator()), 3);
}

// Every folder the first start makes on the way to the own folder is the
// user's alone, whatever the umask: home/.local/share are made 0700 too.
TEST_F(WorkingFolderTest, FoldersMadeAboveTheOwnFolderArePrivateUnderAnyUmask) {
    // Home exists beforehand, so the folders to be made start at .local and home's own mode is not
    // checked.
    fs::create_directory(dir.Path() / "home");
    // With a umask of 0 nothing is masked off, so a folder made with the usual 0777 would stay
    // open to everyone and fail the check. The old value is put back before the first assertion,
    // since a failing ASSERT returns early and would leave the whole test process with umask 0.
    const mode_t umaskBefore = ::umask(0);
    const WorkingFolder folder = ChooseWorkingFolder(places, kSettings);
    ::umask(umaskBefore);
    ASSERT_EQ(folder.path, own()) << folder.problem;
    for (const fs::path& made :
         {dir.Path() / "home" / ".local", dir.Path() / "home" / ".local" / "share", own()}) {
        struct stat info {};
        ASSERT_EQ(stat(made.c_str(), &info), 0);
        // The wider mask also covers the setuid, setgid and sticky bits, which must be clear.
        EXPECT_EQ(info.st_mode & 07777, 0700U) << made;
    }
}

TEST_F(WorkingFolderTest, LaterStartsKeepTheSettingsAndRefreshTheTables) {
    ChooseWorkingFolder(places, kSettings);
    // These settings differ from the installed ones, so copying the installed file over them again
    // would show.
    WriteBytes((own() / kSettings).string(), "1,0,\"DATA\\\",1,2,\"\"\r\n");
    WriteBytes((installed() / "MACRS.TBL").string(), "a newer table\n");
    // This table was not there at the first start, so a refresh has to add new files as well as
    // replace old ones.
    WriteBytes((installed() / "ACRS.TBL").string(), "one more\n");

    const WorkingFolder again = ChooseWorkingFolder(places, kSettings);
    EXPECT_EQ(again.path, own());
    EXPECT_EQ(again.notice, ""); // said only when the folder was made
    EXPECT_EQ(ReadBytes((own() / kSettings).string()), "1,0,\"DATA\\\",1,2,\"\"\r\n");
    EXPECT_EQ(ReadBytes((own() / "MACRS.TBL").string()), "a newer table\n");
    EXPECT_EQ(ReadBytes((own() / "ACRS.TBL").string()), "one more\n");
}

TEST_F(WorkingFolderTest, AFolderTheUserMadeKeepsItsMode) {
    fs::create_directories(own());
    // This is mode 0750, chosen apart from 0700 so that tightening an existing folder would be
    // noticed.
    fs::permissions(own(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    const WorkingFolder folder = ChooseWorkingFolder(places, kSettings);
    EXPECT_EQ(folder.path, own());
    EXPECT_EQ(folder.notice, "");
    EXPECT_EQ(fs::status(own()).permissions() & fs::perms::all,
              fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    // The folder existed but was empty, so it is still filled, without a notice.
    EXPECT_TRUE(fs::exists(own() / kSettings));
}

TEST_F(WorkingFolderTest, WithoutAnInstalledCopyAFilledOwnFolderStillServes) {
    ChooseWorkingFolder(places, kSettings);
    // The own folder already holds the settings from the first call, which is enough to choose it
    // with nothing to copy from.
    places.installed.clear();
    EXPECT_EQ(ChooseWorkingFolder(places, kSettings).path, own());
}

// The cases where the program stays in the current directory and reports
// the missing settings file there, as it always has.
TEST_F(WorkingFolderTest, NeitherFolderCanBeHad) {
    {
        SCOPED_TRACE("no installed copy, an empty own folder");
        // Each block alters its own copy of places, so the cases do not affect one another.
        FolderPlaces none = places;
        none.installed.clear();
        const WorkingFolder folder = ChooseWorkingFolder(none, kSettings);
        EXPECT_EQ(folder.path, current());
        EXPECT_NE(folder.problem.find("no installed copy"), std::string::npos) << folder.problem;
        // With nothing to fill it from, the own folder must not be left behind empty.
        EXPECT_FALSE(fs::exists(own()));
    }
    {
        SCOPED_TRACE("no home at all");
        FolderPlaces homeless = places;
        homeless.own.reset();
        const WorkingFolder folder = ChooseWorkingFolder(homeless, kSettings);
        EXPECT_EQ(folder.path, current());
        // Having no own folder to try is not reported as a problem, unlike the cases before and
        // after.
        EXPECT_EQ(folder.problem, "");
    }
    {
        SCOPED_TRACE("the own folder's place runs through a regular file");
        WriteBytes((dir.Path() / "file").string(), "");
        FolderPlaces blocked = places;
        // A path below a regular file cannot be created whatever the permissions, so this case
        // fails the same way when the tests run as root.
        blocked.own = dir.Path() / "file" / "larkspan";
        const WorkingFolder folder = ChooseWorkingFolder(blocked, kSettings);
        EXPECT_EQ(folder.path, current());
        EXPECT_NE(folder.problem.find("cannot prepare"), std::string::npos) << folder.problem;
    }
}

// The own folder is worked in only when nobody but the user (and root)
// can change what it holds: it and every folder above it are the user's or
// root's, reached through no one else's link, and written by no one else,
// neither all users nor a group with other members; a sticky folder of
// root's (as /tmp) may be above it. Otherwise the program stays where it
// was started, says which folder and why, and makes and reads nothing
// there. Alice (in her own group and the team) starts it; the cases are
// built as root.
TEST_F(WorkingFolderTest, AnOwnFolderOthersCouldChangeIsRefusedSayingWhichAndWhy) {
    if (!testing::MayActAsOtherUsers()) {
        GTEST_SKIP() << testing::kNeedsRoot;
    }
    using testing::kAlice;
    using testing::kAliceGroup;
    using testing::kBob;
    struct Case {
        const char* what;
        const char* own;      // below the test's folder
        const char* refusing; // the folder the reason names; empty: the own folder is used
        const char* why;
    };
    const Case cases[] = {
        {"Bob's folder for all in root's sticky folder", "sticky/bob/larkspan", "sticky/bob",
         "belongs to user"},
        {"Bob made her larkspan/ for all", "sticky/larkspan", "sticky/larkspan", "belongs to user"},
        {"hers, in a folder for all without the sticky bit", "open/larkspan", "open",
         "can be written by all users and is no sticky folder of root's"},
        {"hers, writable by all", "mine/wide/larkspan", "mine/wide/larkspan",
         "can be written by all users"},
        {"hers, in the team's folder", "team/larkspan", "team",
         "can be written by the group 4100, which has members other than you"},
        {"not made yet, below a folder of Bob's", "bobs/new/larkspan", "bobs", "belongs to user"},
        {"through Bob's link to her folder", "bobslink/larkspan", "bobslink", "is a link of user"},
        {"hers, in root's sticky folder", "sticky/larkspan-mine", "", ""},
        {"hers and her own group's", "mine/group/larkspan", "", ""},
        {"not made yet, below her own folder", "mine/new/larkspan", "", ""},
        {"through her own link", "mylink/larkspan", "", ""},
    };
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
    auto folder = [&](const std::string& name, uid_t owner, gid_t group, mode_t mode) {
        fs::create_directories(dir.Path() / name);
        ASSERT_TRUE(testing::GiveTo((dir.Path() / name).string(), owner, group));
        ASSERT_EQ(::chmod((dir.Path() / name).c_str(), mode), 0);
    };
    auto link = [&](const std::string& name, const std::string& target, uid_t owner) {
        fs::create_symlink(dir.Path() / target, dir.Path() / name);
        ASSERT_TRUE(testing::GiveTo((dir.Path() / name).string(), owner, owner));
    };
    for (const fs::path& up : {dir.Path() / "usr", dir.Path() / "usr" / "share", installed()}) {
        ASSERT_EQ(::chmod(up.c_str(), 0755), 0);
    }
    folder("sticky", 0, 0, 01777);
    folder("sticky/bob", kBob, testing::kBobGroup, 0777);
    folder("sticky/bob/larkspan", kAlice, kAliceGroup, 0700);
    folder("sticky/larkspan", kBob, testing::kBobGroup, 0777);
    folder("sticky/larkspan-mine", kAlice, kAliceGroup, 0700);
    folder("open", 0, 0, 0777);
    folder("open/larkspan", kAlice, kAliceGroup, 0700);
    folder("mine", kAlice, kAliceGroup, 0755);
    folder("mine/wide/larkspan", kAlice, kAliceGroup, 0777);
    folder("mine/group/larkspan", kAlice, kAliceGroup, 0775);
    ASSERT_TRUE(testing::GiveTo((dir.Path() / "mine/wide").string(), kAlice, kAliceGroup));
    ASSERT_TRUE(testing::GiveTo((dir.Path() / "mine/group").string(), kAlice, kAliceGroup));
    folder("team", 0, testing::kTeam, 02770);
    folder("team/larkspan", kAlice, kAliceGroup, 0700);
    folder("bobs", kBob, testing::kBobGroup, 0777);
    folder("herfolder", kAlice, kAliceGroup, 0700);
    link("bobslink", "herfolder", kBob);
    link("mylink", "herfolder", kAlice);
    // What another user put there beforehand is never read.
    for (const char* planted : {"sticky/larkspan", "open/larkspan", "team/larkspan"}) {
        WriteBytes((dir.Path() / planted / kSettings).string(), "1,1,\"/tmp/\",0,1,\"\"\r\n");
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FolderPlaces alice = places;
        alice.own = dir.Path() / c.own;
        const bool refused = *c.refusing != '\0';
        const std::string expected = refused ? "will not work in " + alice.own->string() + ": " +
                                                   (dir.Path() / c.refusing).string() + " " + c.why
                                             : std::string();
        const auto result = testing::ResultAsUser(kAlice, [&] {
            const WorkingFolder chosen = ChooseWorkingFolder(alice, kSettings);
            if (chosen.problem.rfind(expected, 0) != 0) {
                std::fprintf(stderr, "problem: %s\n", chosen.problem.c_str());
                return 1;
            }
            return chosen.path == (refused ? current() : *alice.own) ? 0 : 2;
        });
        EXPECT_EQ(result, std::optional(0));
        if (refused) {
            EXPECT_FALSE(fs::exists(*alice.own / "MACRS.TBL"));
        }
    }
    {
        SCOPED_TRACE("started in a folder for all that holds the settings: worked in as ever");
        FolderPlaces there = places;
        there.current = dir.Path() / "open";
        WriteBytes((there.current / kSettings).string(), "0,1,\"\",0,1,\"\"\r\n");
        const auto result = testing::ResultAsUser(kAlice, [&] {
            const WorkingFolder chosen = ChooseWorkingFolder(there, kSettings);
            return chosen.path == there.current && chosen.problem.empty() ? 0 : 1;
        });
        EXPECT_EQ(result, std::optional(0));
    }
}

// A settings file here that cannot be used (a named pipe, a folder) is
// reported here, as a damaged one is, never passed over for the own
// folder's; so is one in a current directory that cannot be named.
TEST_F(WorkingFolderTest, ASettingsFileHereThatCannotBeUsedKeepsTheProgramHere) {
    const std::string settings = (current() / kSettings).string();
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* unnamed; // why the current directory has no name
    };
    const Case cases[] = {
        {"a named pipe", [&] { ASSERT_EQ(::mkfifo(settings.c_str(), 0600), 0); }, ""},
        {"a folder", [&] { fs::create_directory(settings); }, ""},
        {"no settings file, the current directory without a name", [] {}, "No such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        FolderPlaces here = places;
        here.currentUnnamed = c.unnamed;
        const WorkingFolder folder = ChooseWorkingFolder(here, kSettings);
        EXPECT_EQ(folder.path, current());
        EXPECT_FALSE(fs::exists(own()));
        if (*c.unnamed != '\0') {
            EXPECT_EQ(folder.problem, "the current folder cannot be named (No such file), so the "
                                      "program does not leave it for " +
                                          own().string());
        }
        fs::remove(settings);
    }
}

// The settings file is looked for in the current directory itself, not by
// its name: in a folder deeper than a path can name (more than 4096
// bytes), the program still works where it was started.
TEST_F(WorkingFolderTest, TheSettingsFileIsFoundHereHoweverDeepHereIs) {
    const auto result = testing::ResultInChild([&] {
        if (::chdir(current().c_str()) != 0) {
            return 10;
        }
        const std::string part(200, 'd');
        for (int depth = 0; depth < 25; ++depth) {
            if (::mkdir(part.c_str(), 0700) != 0 || ::chdir(part.c_str()) != 0) {
                return 11;
            }
        }
        WriteBytes(kSettings, "0,1,\"\",0,1,\"\"\r\n");
        // The own folder this process would otherwise go to.
        ::setenv("XDG_DATA_HOME", own().parent_path().c_str(), 1);
        struct stat here {};
        struct stat after {};
        std::FILE* err = std::tmpfile();
        if (err == nullptr || ::stat(".", &here) != 0) {
            return 12;
        }
        EnterWorkingFolder(kSettings, err);
        const bool stayed =
            ::stat(".", &after) == 0 && after.st_dev == here.st_dev && after.st_ino == here.st_ino;
        const bool nothingSaid = std::ftell(err) == 0;
        return stayed && nothingSaid && !fs::exists(own()) ? 0 : 1;
    });
    EXPECT_EQ(result, std::optional(0));
}

} // namespace
} // namespace larkspan::platform

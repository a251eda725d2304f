#include "platform/files/working_folder.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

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
    WorkingFolderTest() {
        fs::create_directories(current());
        fs::create_directories(installed());
        WriteBytes((installed() / kSettings).string(), "0,1,\"\",0,1,\"\"\r\n");
        WriteBytes((installed() / "MACRS.TBL").string(), "table\n");
        WriteBytes((installed() / "QOVE90.HLP").string(), "help\n");
        places.current = current();
        places.own = own();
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
    EXPECT_FALSE(fs::exists(own()));
}

TEST_F(WorkingFolderTest, FirstStartMakesTheOwnFolderPrivateAndFillsIt) {
    const WorkingFolder folder = ChooseWorkingFolder(places, kSettings);
    EXPECT_EQ(folder.path, own());
    EXPECT_NE(folder.notice.find(own().string()), std::string::npos) << folder.notice;
    EXPECT_EQ(folder.problem, "");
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
    fs::create_directory(dir.Path() / "home");
    const mode_t umaskBefore = ::umask(0);
    const WorkingFolder folder = ChooseWorkingFolder(places, kSettings);
    ::umask(umaskBefore);
    ASSERT_EQ(folder.path, own()) << folder.problem;
    for (const fs::path& made :
         {dir.Path() / "home" / ".local", dir.Path() / "home" / ".local" / "share", own()}) {
        struct stat info {};
        ASSERT_EQ(stat(made.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0700U) << made;
    }
}

TEST_F(WorkingFolderTest, LaterStartsKeepTheSettingsAndRefreshTheTables) {
    ChooseWorkingFolder(places, kSettings);
    WriteBytes((own() / kSettings).string(), "1,0,\"DATA\\\",1,2,\"\"\r\n");
    WriteBytes((installed() / "MACRS.TBL").string(), "a newer table\n");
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
    fs::permissions(own(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    const WorkingFolder folder = ChooseWorkingFolder(places, kSettings);
    EXPECT_EQ(folder.path, own());
    EXPECT_EQ(folder.notice, "");
    EXPECT_EQ(fs::status(own()).permissions() & fs::perms::all,
              fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    EXPECT_TRUE(fs::exists(own() / kSettings));
}

TEST_F(WorkingFolderTest, WithoutAnInstalledCopyAFilledOwnFolderStillServes) {
    ChooseWorkingFolder(places, kSettings);
    places.installed.clear();
    EXPECT_EQ(ChooseWorkingFolder(places, kSettings).path, own());
}

// The cases where the program stays in the current directory and reports
// the missing settings file there, as it always has.
TEST_F(WorkingFolderTest, NeitherFolderCanBeHad) {
    {
        SCOPED_TRACE("no installed copy, an empty own folder");
        FolderPlaces none = places;
        none.installed.clear();
        const WorkingFolder folder = ChooseWorkingFolder(none, kSettings);
        EXPECT_EQ(folder.path, current());
        EXPECT_NE(folder.problem.find("no installed copy"), std::string::npos) << folder.problem;
        EXPECT_FALSE(fs::exists(own()));
    }
    {
        SCOPED_TRACE("no home at all");
        FolderPlaces homeless = places;
        homeless.own.reset();
        const WorkingFolder folder = ChooseWorkingFolder(homeless, kSettings);
        EXPECT_EQ(folder.path, current());
        EXPECT_EQ(folder.problem, "");
    }
    {
        SCOPED_TRACE("the own folder's place runs through a regular file");
        WriteBytes((dir.Path() / "file").string(), "");
        FolderPlaces blocked = places;
        blocked.own = dir.Path() / "file" / "larkspan";
        const WorkingFolder folder = ChooseWorkingFolder(blocked, kSettings);
        EXPECT_EQ(folder.path, current());
        EXPECT_NE(folder.problem.find("cannot prepare"), std::string::npos) << folder.problem;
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
        FolderPlaces deep = PlacesOfThisProcess();
        deep.own = places.own;
        deep.installed = places.installed;
        const WorkingFolder folder = ChooseWorkingFolder(deep, kSettings);
        return folder.path == "." && folder.problem.empty() && !fs::exists(own()) ? 0 : 1;
    });
    EXPECT_EQ(result, std::optional(0));
}

} // namespace
} // namespace larkspan::platform

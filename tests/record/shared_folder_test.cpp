// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
// Data files in a folder a team shares, and data files that are not the
// user's own: links another user planted, files of other owners and modes,
// folders the user may not write, and saves killed half way.

#include "platform/errors/runtime_error.h"
#include "record/tax_file.h"
#include "tests/support/held_file.h"
#include "tests/support/kill_trials.h"
#include "tests/support/other_user.h"
#include "tests/support/runtime_error_code.h"
#include "tests/support/temp_dir.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace larkspan::record {
namespace {

namespace fs = std::filesystem;
namespace errors = platform::errors;
using testing::kAlice;
using testing::kBob;
using testing::kTeam;
using testing::ReadBytes;
using testing::ResultAsUser;
using testing::RunTimeErrorCode;
using testing::WriteBytes;

TaxRecord WithRent(float rent) {
    TaxRecord r;
    FreshTaxRecord(r);
    r.LastName = "SMITH               ";
    r.Ssn = "123456789";
    r.Rent = rent;
    return r;
}

std::string Bytes(const TaxRecord& record) {
    const RecordBytes bytes = PackTaxRecord(record);
    return {bytes.begin(), bytes.end()};
}

// The code a load or save raises in the child, 0 when it raises none.
int CodeOf(const std::function<void()>& action) {
    return RunTimeErrorCode(action).value_or(0);
}

int LoadAs(uid_t user, const std::string& path) {
    return ResultAsUser(user,
                        [&] {
                            TaxRecord r;
                            return CodeOf([&] { TaxFile::OpenTaxFile(path).ReadTaxRecord(r); });
                        })
        .value_or(-1);
}

int SaveAs(uid_t user, const std::string& path, const TaxRecord& record) {
    return ResultAsUser(
               user,
               [&] { return CodeOf([&] { TaxFile::OpenTaxFile(path).WriteTaxRecord(record); }); })
        .value_or(-1);
}

struct Look {
    std::string bytes;
    mode_t mode = 0;
    uid_t owner = 0;
    gid_t group = 0;
    friend bool operator==(const Look&, const Look&) = default;
    friend void PrintTo(const Look& look, std::ostream* out) {
        *out << look.bytes.size() << " bytes (rent "
             << (look.bytes.size() >= kRecordLength
                     ? std::to_string(static_cast<int>(TaxRecordFromFileBytes(look.bytes).Rent))
                     : std::string("-"))
             << "), mode " << std::oct << look.mode << std::dec << ", owner " << look.owner
             << ", group " << look.group;
    }
};

Look LookAt(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        return {};
    }
    return {ReadBytes(path), status.st_mode & 07777, status.st_uid, status.st_gid};
}

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// alice/ is Alice's own (0700) and holds her REAL.QOV; shared/ is the
// team's (2770, as a group shares a folder), where anyone of the team can
// put a link.
class SharedFolder : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testing::MayActAsOtherUsers()) {
            GTEST_SKIP() << testing::kNeedsRoot;
        }
        ASSERT_EQ(::chmod(dir_.Path().c_str(), 0755), 0);
        Folder("alice", kAlice, testing::kAliceGroup, 0700);
        Folder("shared", 0, kTeam, 02770);
        Put("alice/REAL.QOV", Bytes(WithRent(1)), kAlice, testing::kAliceGroup, 0600);
    }

    void Folder(const std::string& name, uid_t owner, gid_t group, mode_t mode) {
        fs::create_directory(dir_.File(name));
        ASSERT_TRUE(testing::GiveTo(dir_.File(name), owner, group));
        ASSERT_EQ(::chmod(dir_.File(name).c_str(), mode), 0);
    }

    void Put(const std::string& name, const std::string& bytes, uid_t owner, gid_t group,
             mode_t mode) {
        WriteBytes(dir_.File(name), bytes);
        ASSERT_TRUE(testing::GiveTo(dir_.File(name), owner, group));
        ASSERT_EQ(::chmod(dir_.File(name).c_str(), mode), 0);
    }

    void Link(const std::string& name, const std::string& target, uid_t owner) {
        fs::create_symlink(target, dir_.File(name));
        ASSERT_TRUE(testing::GiveTo(dir_.File(name), owner, kTeam));
    }

    testing::TempDir dir_;
};

// A link is followed only when it is the user's own or root's, for loading
// and for saving alike; through anyone else's link nothing is read and
// nothing is written, whether the link is the data file's own name or a
// folder on the way to it, and whoever runs the program, root included.
TEST_F(SharedFolder, LinksAreFollowedOnlyWhenTheyAreTheUsersOwnOrRoots) {
    struct Case {
        const char* what;
        uid_t linkOwner;
        bool folderLink; // the link is a folder on the way, not the file's name
        uid_t runner;
        int code; // of the load and of the save
    };
    const Case cases[] = {
        {"Alice's own link", kAlice, false, kAlice, 0},
        {"root's link", 0, false, kAlice, 0},
        {"Bob's link", kBob, false, kAlice, errors::PathFileAccess},
        {"Alice's own folder link", kAlice, true, kAlice, 0},
        {"Bob's folder link", kBob, true, kAlice, errors::PathFileAccess},
        {"Bob's link, root running", kBob, false, 0, errors::PathFileAccess},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path =
            c.folderLink ? dir_.File("shared/YEAR/REAL.QOV") : dir_.File("shared/SMITH.QOV");
        if (c.folderLink) {
            Link("shared/YEAR", "../alice", c.linkOwner);
        } else {
            Link("shared/SMITH.QOV", "../alice/REAL.QOV", c.linkOwner);
        }
        const Look before = LookAt(dir_.File("alice/REAL.QOV"));

        EXPECT_EQ(LoadAs(c.runner, path), c.code);
        EXPECT_EQ(SaveAs(c.runner, path, WithRent(2)), c.code);
        const Look after = LookAt(dir_.File("alice/REAL.QOV"));
        if (c.code == 0) {
            EXPECT_EQ(after.bytes, Bytes(WithRent(2)));
            EXPECT_EQ(after.mode, before.mode);
            EXPECT_EQ(after.owner, before.owner);
        } else {
            EXPECT_EQ(after, before);
        }
        EXPECT_TRUE(fs::is_symlink(c.folderLink ? dir_.File("shared/YEAR")
                                                : dir_.File("shared/SMITH.QOV")));
        EXPECT_EQ(Names(dir_.File("alice")), std::vector<std::string>{"REAL.QOV"});
        fs::remove(c.folderLink ? dir_.File("shared/YEAR") : dir_.File("shared/SMITH.QOV"));
        Put("alice/REAL.QOV", before.bytes, kAlice, testing::kAliceGroup, 0600);
    }
}

// A save changes the record and nothing else: a file the user may not
// write is refused and stays as it was; a saved file keeps its mode, owner
// and group, whoever saves it and whoever owns it; a file the user may
// write is saved in a folder the user may not write to.
TEST_F(SharedFolder, ASaveChangesNothingButTheRecord) {
    struct Case {
        const char* what;
        const char* folder;
        uid_t owner;
        gid_t group;
        mode_t mode;
        uid_t saver;
        int code;
    };
    Folder("mine", kAlice, testing::kAliceGroup, 0700);
    Folder("sticky", kBob, testing::kBobGroup, 01777);
    const Case cases[] = {
        {"Alice's own file she made read-only", "mine", kAlice, testing::kAliceGroup, 0400, kAlice,
         errors::PathFileAccess},
        {"Alice's file for the team, saved by root", "shared", kAlice, kTeam, 0640, 0, 0},
        {"Alice's file for the team, saved by her", "shared", kAlice, kTeam, 0640, kAlice, 0},
        {"Bob's file for the team, saved by Alice", "shared", kBob, kTeam, 0660, kAlice, 0},
        {"Bob's file for the team she may only read", "shared", kBob, kTeam, 0640, kAlice,
         errors::PathFileAccess},
        {"Bob's file in a sticky folder, saved by Alice", "sticky", kBob, kTeam, 0666, kAlice, 0},
        {"Alice's file in a folder she may not write", "mine", kAlice, testing::kAliceGroup, 0600,
         kAlice, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = std::string(c.folder) + "/SMITH.QOV";
        Put(name, Bytes(WithRent(1)), c.owner, c.group, c.mode);
        const bool readOnlyFolder = std::string(c.what).find("may not write") != std::string::npos;
        if (readOnlyFolder) {
            ASSERT_EQ(::chmod(dir_.File(c.folder).c_str(), 0500), 0);
        }
        const Look before = LookAt(dir_.File(name));

        EXPECT_EQ(SaveAs(c.saver, dir_.File(name), WithRent(2)), c.code);
        Look expected = before;
        if (c.code == 0) {
            expected.bytes = Bytes(WithRent(2));
        }
        EXPECT_EQ(LookAt(dir_.File(name)), expected);
        EXPECT_EQ(Names(dir_.File(c.folder)), std::vector<std::string>{"SMITH.QOV"});
        if (readOnlyFolder) {
            ASSERT_EQ(::chmod(dir_.File(c.folder).c_str(), 0700), 0);
        }
        fs::remove(dir_.File(name));
    }
}

// Saves and creations killed at any moment leave the old record or the new
// one, and no other file: no temporary file holding a social security
// number is ever left beside the data files.
TEST_F(SharedFolder, ACrashLeavesTheOldOrTheNewFileAndNothingElse) {
    const std::string folder = dir_.File("shared");
    const std::string smith = folder + "/SMITH.QOV";
    const std::vector<std::string> records = {Bytes(WithRent(1)), Bytes(WithRent(2))};
    int left = 0;
    testing::KillTrials(
        200, std::chrono::microseconds(3000),
        [&](int round) {
            (void)RunTimeErrorCode([&] {
                if (round % 2 == 0) {
                    TaxFile::OpenTaxFile(smith).WriteTaxRecord(
                        WithRent(static_cast<float>(1 + (round / 2) % 2)));
                } else {
                    TaxFile::OpenTaxFile(folder + "/N" + std::to_string(round) + ".QOV")
                        .WriteNewTaxRecord(WithRent(1));
                }
            });
        },
        [&](int trial) {
            for (const std::string& name : Names(folder)) {
                const std::string file = (fs::path(folder) / name).string();
                const std::string bytes = ReadBytes(file);
                const bool dataFile =
                    name.size() > 4 && name.ends_with(".QOV") && name.front() != '.' &&
                    std::find(records.begin(), records.end(), bytes) != records.end();
                if (!dataFile) {
                    ADD_FAILURE() << "trial " << trial << " left " << name << " (" << bytes.size()
                                  << " bytes)";
                    ++left;
                }
                if (name != "SMITH.QOV") {
                    fs::remove(file);
                }
            }
        });
    EXPECT_EQ(left, 0);
}

// One editor per taxpayer: while another program holds a data file, this
// one can neither hold it nor save it ("in use", and the file is as it
// was), but may load it (printing needs no hold); once the other lets go,
// both work. Two holds in one program exclude each other as well.
TEST_F(SharedFolder, AFileAnotherProgramHoldsIsInUseForHoldingAndSavingNotForLoading) {
    const std::string path = dir_.File("alice/REAL.QOV");
    const std::string before = ReadBytes(path);
    {
        const testing::HeldByAnotherProgram other(path);
        ASSERT_TRUE(other.Holding());
        EXPECT_EQ(CodeOf([&] { (void)TaxFile::OpenTaxFile(path).HoldForEditing(); }),
                  errors::FileInUse);
        EXPECT_EQ(CodeOf([&] { TaxFile::OpenTaxFile(path).WriteTaxRecord(WithRent(2)); }),
                  errors::FileInUse);
        EXPECT_EQ(ReadBytes(path), before);
        TaxRecord loaded;
        EXPECT_EQ(CodeOf([&] { TaxFile::OpenTaxFile(path).ReadTaxRecord(loaded); }), 0);
        EXPECT_EQ(loaded, WithRent(1));
    }
    platform::FileLock held = TaxFile::OpenTaxFile(path).HoldForEditing();
    EXPECT_EQ(CodeOf([&] { (void)TaxFile::OpenTaxFile(path).HoldForEditing(); }),
              errors::FileInUse);
    EXPECT_EQ(CodeOf([&] { TaxFile::OpenTaxFile(path).WriteTaxRecord(WithRent(2), &held); }), 0);
    EXPECT_EQ(ReadBytes(path), Bytes(WithRent(2)));
}

// A save that replaces the file (one with a second name, which keeps the
// old record) moves the hold to the new file before the new file has its
// name: no other program can take it in between, or after.
TEST_F(SharedFolder, TheHoldMovesWithTheFileASaveReplaces) {
    const std::string path = dir_.File("alice/REAL.QOV");
    fs::create_hard_link(path, dir_.File("alice/BACKUP.QOV"));
    platform::FileLock held = TaxFile::OpenTaxFile(path).HoldForEditing();
    TaxFile::OpenTaxFile(path).WriteTaxRecord(WithRent(2), &held);
    EXPECT_EQ(ReadBytes(dir_.File("alice/BACKUP.QOV")), Bytes(WithRent(1)));
    EXPECT_EQ(held.Identity(), platform::IdentityOf(path));
    const testing::HeldByAnotherProgram other(path);
    EXPECT_FALSE(other.Holding());
}

} // namespace
} // namespace larkspan::record

// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "platform/errors/runtime_error.h"
#include "platform/files/files.h"
#include "record/record_fields.h"
#include "record/tax_file.h"
#include "tests/support/child_process.h"
#include "tests/support/runtime_error_code.h"
#include "tests/support/temp_dir.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace larkspan::record {
namespace {

namespace fs = std::filesystem;
using larkspan::testing::RunTimeErrorCode;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

std::string SingleBytes(float value) {
    auto bits = std::bit_cast<std::uint32_t>(value);
    std::string out;
    for (int i = 0; i < 4; ++i) {
        out += static_cast<char>((bits >> (8 * i)) & 0xFF);
    }
    return out;
}

TaxRecord Load(const std::string& path) {
    TaxRecord record;
    TaxFile::OpenTaxFile(path).ReadTaxRecord(record);
    return record;
}

void Save(const std::string& path, const TaxRecord& record) {
    TaxFile::OpenTaxFile(path).WriteTaxRecord(record);
}

// A record with every field set to something of its own, so that a field
// packed into the wrong place shows.
TaxRecord Sample() {
    TaxRecord r;
    r.OfficeArea = 250.5F;
    r.HomeArea = 1800;
    r.InServiceDate = "061584";
    r.MortgageInterest = 6000.25F;
    r.PropertyTax = 1500;
    r.Insurance = 400;
    r.GasUtilities = 600;
    r.ElectricUtilities = 900;
    r.OtherUtilities = 300;
    r.Maintenance = 200;
    r.BusinessExpenses = 2000;
    r.GrossProfit = 40000;
    r.CostBasis = 85000;
    r.WeeksPerYear = 50;
    r.HoursPerWeek = 40;
    r.Rent = 0.01F;
    r.CasualtyLosses = 12;
    r.IndirectCarryForward = 150;
    r.DepreciationCarryForward = 100;
    r.LastName = "SMITH               ";
    r.MiddleInitial = "Q";
    r.FirstName = "JOHN           ";
    r.Ssn = "123456789";
    r.StraightLine = 1;
    r.DaycareProvider = 1;
    r.Form2106Filer = -1;
    r.LifePeriod = 35;
    r.NoDepreciation = 0;
    return r;
}

TEST(TaxRecordLayout, FreshRecordBytes) {
    TaxRecord fresh;
    fresh.LastName = "leftover";
    FreshTaxRecord(fresh);
    RecordBytes bytes = PackTaxRecord(fresh);
    std::string expected = SingleBytes(10.0F) + SingleBytes(100.0F) + "000000";
    expected += std::string(78 - expected.size(), '\0');
    expected += std::string(45, ' ');
    expected += std::string(20, '\0');
    ASSERT_EQ(expected.size(), kRecordLength);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);
}

TEST(TaxRecordLayout, EveryFieldAtItsOffset) {
    RecordBytes b = PackTaxRecord(Sample());
    auto single = [&](std::size_t offset) {
        float v = 0;
        std::uint32_t bits = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            bits |= static_cast<std::uint32_t>(b[offset + i]) << (8 * i);
        }
        std::memcpy(&v, &bits, 4);
        return v;
    };
    auto text = [&](std::size_t offset, std::size_t width) {
        return std::string(reinterpret_cast<const char*>(&b[offset]), width);
    };
    EXPECT_EQ(single(0), 250.5F);
    EXPECT_EQ(single(4), 1800.0F);
    EXPECT_EQ(text(8, 6), "061584");
    EXPECT_EQ(single(14), 6000.25F);
    EXPECT_EQ(single(22), 400.0F); // insurance before the utilities
    EXPECT_EQ(single(26), 600.0F); // gas
    EXPECT_EQ(single(30), 900.0F); // electric
    EXPECT_EQ(single(46), 40000.0F);
    EXPECT_EQ(single(54), 50.0F); // weeks before hours
    EXPECT_EQ(single(58), 40.0F);
    EXPECT_EQ(single(74), 100.0F);
    EXPECT_EQ(text(78, 20), "SMITH               ");
    EXPECT_EQ(text(98, 1), "Q");
    EXPECT_EQ(text(99, 15), "JOHN           ");
    EXPECT_EQ(text(114, 9), "123456789");
    EXPECT_EQ(single(123), 1.0F);
    EXPECT_EQ(single(127), 1.0F);
    EXPECT_EQ(single(131), -1.0F);
    EXPECT_EQ(single(135), 35.0F);
    EXPECT_EQ(single(139), 0.0F);
}

// A field is found by its JSON key and by its member, and it is the field
// whose bytes the member's single is read from.
TEST(TaxRecordLayout, EachFieldIsFoundByItsKeyAndItsMember) {
    const RecordBytes bytes = PackTaxRecord(Sample());
    for (const RecordField& field : kRecordFields) {
        EXPECT_EQ(FindRecordField(field.jsonKey), &field) << field.jsonKey;
        EXPECT_EQ(&RecordFieldOf(field.member), &field) << field.jsonKey;
    }
    EXPECT_EQ(StoredSingle(bytes, &TaxRecord::Form2106Filer), -1.0F);
    EXPECT_EQ(StoredSingle(bytes, &TaxRecord::WeeksPerYear), 50.0F);
    EXPECT_EQ(RecordFieldOf(&TaxRecord::Ssn).offset, 114U);
    for (const char* unknown : {"", "Rent", "ssn ", "format"}) {
        EXPECT_EQ(FindRecordField(std::string_view(unknown)), nullptr) << unknown;
    }
}

TEST(TaxRecordLayout, TextsArePaddedAndCutToTheirWidth) {
    TaxRecord r;
    r.FirstName = "ABCDEFGHIJKLMNOP"; // 16 characters: the 16th is never stored
    r.LastName = "JO";
    TaxRecord back = UnpackTaxRecord(PackTaxRecord(r));
    EXPECT_EQ(back.FirstName, "ABCDEFGHIJKLMNO");
    EXPECT_EQ(back.LastName, "JO                  ");
}

TEST(TaxFile, SavedRecordLoadsBackAndResavesByteForByte) {
    TempDir dir;
    std::string path = dir.File("SMITH.QOV");
    Save(path, Sample());
    std::string first = ReadBytes(path);
    ASSERT_EQ(first.size(), kRecordLength);

    TaxRecord loaded = Load(path);
    EXPECT_EQ(loaded, Sample());
    EXPECT_EQ(loaded.Form2106Filer, -1);
    Save(path, loaded);
    EXPECT_EQ(ReadBytes(path), first);
}

TEST(TaxFile, DataFileIsReadableByItsOwnerOnly) {
    TempDir dir;
    std::string path = dir.File("NEW.QOV");
    ::umask(0);
    Save(path, Sample());
    ::umask(022);
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600U);
}

TEST(TaxFile, FileNameIsDataPathNameAndExtension) {
    EXPECT_EQ(DataFileName("", "SMITH"), "SMITH.QOV");
    EXPECT_EQ(DataFileName("TAX\\1990\\", "SMITH"), "TAX/1990/SMITH.QOV");
    EXPECT_EQ(DataFileName("/srv/tax/", "AB"), "/srv/tax/AB.QOV");
}

// A DataPath that names an existing folder is that folder, with or without
// its final separator; one that names no folder is put in front of the
// name as it is, nothing between them.
TEST(TaxFile, ADataPathThatIsAFolderNeedsNoSeparator) {
    TempDir dir;
    fs::create_directory(dir.File("TAX"));
    WriteBytes(dir.File("q"), "a file, not a folder");
    const std::string folder = dir.Path().string();
    EXPECT_EQ(DataFileName(folder, "AB"), folder + "/AB.QOV");
    EXPECT_EQ(DataFileName(folder + "/TAX", "AB"), folder + "/TAX/AB.QOV");
    EXPECT_EQ(DataFileName(folder + "\\TAX", "AB"), folder + "/TAX/AB.QOV");
    EXPECT_EQ(DataFileName(folder + "/TAX/", "AB"), folder + "/TAX/AB.QOV");
    EXPECT_EQ(DataFileName(folder + "/q", "AB"), folder + "/qAB.QOV");
    EXPECT_EQ(DataFileName(folder + "/none", "AB"), folder + "/noneAB.QOV");
    EXPECT_EQ(DataFilePrefix(folder + "/TAX"), folder + "/TAX/");
}

// As on DOS, a name opens the file whatever the case of its letters; where
// several differ only in case the capitals win; with none, the name is the
// capitals a new file gets.
TEST(TaxFile, FileNameFindsTheFileWhateverItsCase) {
    struct Case {
        std::vector<std::string> present;
        std::string opened;
    };
    const std::vector<Case> cases = {
        {{}, "SMITH.QOV"},
        {{"smith.qov"}, "smith.qov"},
        {{"Smith.Qov", "smith.qov"}, "Smith.Qov"},
        {{"smith.qov", "SMITH.QOV", "Smith.QOV"}, "SMITH.QOV"},
        {{"SMITHY.QOV", "smith.qo"}, "SMITH.QOV"}, // only the same name in another case
    };
    for (const Case& c : cases) {
        TempDir dir;
        for (const auto& name : c.present) {
            WriteBytes(dir.File(name), name);
        }
        EXPECT_EQ(DataFileName(dir.Path().string() + "/", "SMITH"), dir.File(c.opened))
            << ::testing::PrintToString(c.present);
    }
}

TEST(TaxFile, OnlyDosFileNamesBecomePaths) {
    for (const char* good : {"SMITH", "A", "12345678", "O'NEIL", "X-1_{}~!"}) {
        SCOPED_TRACE(good);
        EXPECT_TRUE(IsDosFileName(good));
        EXPECT_EQ(DataFileName("", good), std::string(good) + ".QOV");
    }
    for (const char* bad :
         {"",    "123456789", "../ETC", "A/B", "A\\B", "A B", "C:X", "A*",  "A?",  "A\"B",
          "A+B", "A,B",       "A;B",    "A<B", "A=B",  "A>B", "[A]", "A|B", "A.B", "A\tB"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(IsDosFileName(bad));
        EXPECT_EQ(RunTimeErrorCode([&] { DataFileName("", bad); }), platform::errors::BadFileName);
    }
}

TEST(TaxFile, MissingFileIsFileNotFoundAndIsNotCreated) {
    TempDir dir;
    std::string path = dir.File("NONE.QOV");
    EXPECT_EQ(RunTimeErrorCode([&] { Load(path); }), platform::errors::FileNotFound);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(TaxFile, ShortFileIsInputPastEndAndStaysAsItWas) {
    TempDir dir;
    std::string path = dir.File("SHORT.QOV");
    WriteBytes(path, std::string(100, 'x'));
    TaxRecord inMemory = Sample();
    EXPECT_EQ(RunTimeErrorCode([&] { TaxFile::OpenTaxFile(path).ReadTaxRecord(inMemory); }),
              platform::errors::InputPastEnd);
    EXPECT_EQ(inMemory, Sample()); // the record in memory is left as it was
    EXPECT_EQ(ReadBytes(path), std::string(100, 'x'));
}

TEST(TaxFile, DamagedNumbersLoadSafely) {
    RecordBytes bytes = PackTaxRecord(Sample());
    auto put = [&](std::size_t offset, float value) {
        std::string s = SingleBytes(value);
        std::memcpy(&bytes[offset], s.data(), 4);
    };
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    put(0, nan);     // OfficeArea
    put(4, -inf);    // HomeArea
    put(46, inf);    // GrossProfit
    put(123, 1e9F);  // StraightLine: beyond a 16-bit integer
    put(127, -1e9F); // DaycareProvider
    put(131, nan);   // Form2106Filer
    put(135, 34.5F); // LifePeriod: halves round to even
    put(139, 0.6F);  // NoDepreciation
    TaxRecord r = UnpackTaxRecord(bytes);
    EXPECT_EQ(r.OfficeArea, 0.0F);
    EXPECT_EQ(r.HomeArea, 0.0F);
    EXPECT_EQ(r.GrossProfit, 0.0F);
    EXPECT_EQ(r.StraightLine, 32767);
    EXPECT_EQ(r.DaycareProvider, -32768);
    EXPECT_EQ(r.Form2106Filer, 0);
    EXPECT_EQ(r.LifePeriod, 34);
    EXPECT_EQ(r.NoDepreciation, 1);
    EXPECT_EQ(r.MortgageInterest, 6000.25F); // sound fields load as they are
}

TEST(TaxFile, LongerFileKeepsWhatFollowsRecordOne) {
    TempDir dir;
    std::string path = dir.File("LONG.QOV");
    RecordBytes bytes = PackTaxRecord(Sample());
    WriteBytes(path, std::string(bytes.begin(), bytes.end()) + "TRAILER");
    TaxRecord r = Load(path);
    r.Rent = 99;
    Save(path, r);
    std::string after = ReadBytes(path);
    EXPECT_EQ(after.size(), kRecordLength + 7);
    EXPECT_EQ(after.substr(kRecordLength), "TRAILER");
    EXPECT_EQ(Load(path).Rent, 99.0F);
}

TEST(TaxFile, SaveThroughARegularFileFailsAndChangesNothing) {
    TempDir dir;
    std::string blocker = dir.File("NOTADIR");
    WriteBytes(blocker, "plain file");
    EXPECT_EQ(RunTimeErrorCode([&] { Save(blocker + "/SMITH.QOV", Sample()); }),
              platform::errors::PathNotFound);
    EXPECT_EQ(ReadBytes(blocker), "plain file");
}

TEST(TaxFile, SaveIntoAMissingDirectoryIsPathNotFound) {
    TempDir dir;
    EXPECT_EQ(RunTimeErrorCode([&] { Save(dir.File("NODIR/SMITH.QOV"), Sample()); }),
              platform::errors::PathNotFound);
}

// A disk that fills up during a save or a creation: the file size limit
// makes every write past 64 bytes fail as a full disk would (SIGXFSZ
// ignored, so that the write fails instead of ending the program), in a
// child process so that the limit ends with it. An injected ENOSPC does the
// same for a disk that is really full. Either way the old file is as it
// was, and no temporary file is left beside it or beside a link's target.
TEST(TaxFile, FullDiskDuringSaveOrCreationLeavesEveryFileAsItWas) {
    struct Case {
        const char* what;
        bool byFileSizeLimit;
        std::function<void(const std::string&)> write;
    };
    TaxRecord changed = Sample();
    changed.GrossProfit = 1;
    const std::vector<Case> cases = {
        {"save, file size limit", true, [&](const std::string& p) { Save(p, changed); }},
        {"save, disk full", false, [&](const std::string& p) { Save(p, changed); }},
        {"save through a link, file size limit", true,
         [&](const std::string& p) { Save(p + ".LNK", changed); }},
        {"creation, file size limit", true,
         [&](const std::string& p) {
             TaxFile::OpenTaxFile(p + ".NEW").WriteNewTaxRecord(changed);
         }},
        {"creation, disk full", false,
         [&](const std::string& p) {
             TaxFile::OpenTaxFile(p + ".NEW").WriteNewTaxRecord(changed);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir.File("SMITH.QOV");
        Save(path, Sample());
        std::filesystem::create_symlink(path, path + ".LNK");
        const std::string before = ReadBytes(path);
        const auto code = testing::ResultInChild([&] {
            if (c.byFileSizeLimit) {
                ::signal(SIGXFSZ, SIG_IGN);
                rlimit limit{64, 64};
                ::setrlimit(RLIMIT_FSIZE, &limit);
                return RunTimeErrorCode([&] { c.write(path); }).value_or(0);
            }
            platform::InjectedFileFault full(platform::FileOperation::Write, ENOSPC);
            return RunTimeErrorCode([&] { c.write(path); }).value_or(0);
        });
        EXPECT_EQ(code, std::optional(platform::errors::DiskFull));
        EXPECT_EQ(ReadBytes(path), before);
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"SMITH.QOV", "SMITH.QOV.LNK"}));
    }
}

// Root reads every file; the refusal another user's file meets is injected.
TEST(TaxFile, AFileThatMayNotBeReadIsAnAccessErrorAndIsKept) {
    TempDir dir;
    std::string path = dir.File("SMITH.QOV");
    RecordBytes bytes = PackTaxRecord(Sample());
    const std::string before = std::string(bytes.begin(), bytes.end()) + "TRAILER";
    WriteBytes(path, before);
    platform::InjectedFileFault refused(platform::FileOperation::OpenForReading, EACCES, path);
    TaxRecord inMemory;
    EXPECT_EQ(RunTimeErrorCode([&] { TaxFile::OpenTaxFile(path).ReadTaxRecord(inMemory); }),
              platform::errors::PathFileAccess);
    EXPECT_EQ(inMemory, TaxRecord{});
    // A save may not drop what it cannot read: the file stays whole.
    EXPECT_EQ(RunTimeErrorCode([&] { Save(path, Sample()); }), platform::errors::PathFileAccess);
    EXPECT_EQ(ReadBytes(path), before);
}

// Creating a data file never replaces anything that has the name, not even
// a link to nothing; one that may not even be looked at is not created over.
TEST(TaxFile, CreationNeverReplacesWhatHasTheName) {
    TempDir dir;
    WriteBytes(dir.File("TAKEN.QOV"), "someone's file");
    std::filesystem::create_symlink(dir.File("GONE"), dir.File("DEAD.QOV"));
    for (const char* name : {"TAKEN.QOV", "DEAD.QOV"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(RunTimeErrorCode(
                      [&] { TaxFile::OpenTaxFile(dir.File(name)).WriteNewTaxRecord(Sample()); }),
                  platform::errors::PathFileAccess);
    }
    EXPECT_EQ(ReadBytes(dir.File("TAKEN.QOV")), "someone's file");
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("DEAD.QOV")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("GONE")));
    // The new file, where the name was free: the record and nothing else.
    TaxFile::OpenTaxFile(dir.File("NEW.QOV")).WriteNewTaxRecord(Sample());
    EXPECT_EQ(Load(dir.File("NEW.QOV")), Sample());
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        ++files;
    }
    EXPECT_EQ(files, 3);
}

// What is no data file of ours is refused at once with the error of a bad
// file, by a load and by a save alike, and left as it was: no wait on a pipe,
// no endless read of a device, no file read whole however big it is.
TEST(TaxFile, WhatIsNoDataFileIsRefusedAtOnceAndLeftAlone) {
    TempDir dir;
    const std::string path = dir.File("ODD.QOV");
    RecordBytes bytes = PackTaxRecord(Sample());
    const std::string record(bytes.begin(), bytes.end());
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    const std::vector<Case> cases = {
        {"a named pipe", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
        {"a link to /dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", path); }},
        {"a directory", [&] { std::filesystem::create_directory(path); }},
        {"a record and more than the kept tail",
         [&] {
             WriteBytes(path, record);
             std::filesystem::resize_file(path, kMostDataFileBytes + 1);
         }},
        {"a record and a gigabyte",
         [&] {
             WriteBytes(path, record);
             std::filesystem::resize_file(path, 1ULL << 30);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        const auto status = std::filesystem::symlink_status(path);
        const auto size =
            std::filesystem::is_regular_file(status) ? std::filesystem::file_size(path) : 0;
        const auto loaded = testing::ResultInChild([&] {
            TaxRecord r;
            return RunTimeErrorCode([&] { TaxFile::OpenTaxFile(path).ReadTaxRecord(r); })
                .value_or(0);
        });
        EXPECT_EQ(loaded, std::optional(platform::errors::BadFileName));
        const auto saved = testing::ResultInChild(
            [&] { return RunTimeErrorCode([&] { Save(path, Sample()); }).value_or(0); });
        EXPECT_EQ(saved, std::optional(platform::errors::BadFileName));
        EXPECT_EQ(std::filesystem::symlink_status(path).type(), status.type());
        if (std::filesystem::is_regular_file(status)) {
            EXPECT_EQ(std::filesystem::file_size(path), size);
        }
        std::filesystem::remove(path);
        EXPECT_TRUE(std::filesystem::is_empty(dir.Path())); // no temporary file left
    }
}

TEST(TaxFile, ATailUpToTheLimitIsKept) {
    TempDir dir;
    const std::string path = dir.File("LONG.QOV");
    RecordBytes bytes = PackTaxRecord(Sample());
    const std::string tail(kMostKeptTail, 't');
    WriteBytes(path, std::string(bytes.begin(), bytes.end()) + tail);
    TaxRecord r = Load(path);
    r.Rent = 7;
    Save(path, r);
    EXPECT_EQ(Load(path).Rent, 7.0F);
    EXPECT_EQ(ReadBytes(path).substr(kRecordLength), tail);
}

// A data file that is a symbolic link is saved into the file it leads to,
// still by a replacing rename, beside that file; the link stays a link.
TEST(TaxFile, SaveThroughSymbolicLinksGoesIntoTheirTarget) {
    TempDir dir;
    std::filesystem::create_directory(dir.File("data"));
    std::filesystem::create_directory(dir.File("store"));
    const std::string target = dir.File("store/REAL.QOV");
    RecordBytes bytes = PackTaxRecord(Sample());
    WriteBytes(target, std::string(bytes.begin(), bytes.end()) + "TRAILER");
    std::filesystem::create_symlink("../store/REAL.QOV", dir.File("data/VIA.QOV"));
    std::filesystem::create_symlink("VIA.QOV", dir.File("data/SMITH.QOV")); // a link to a link
    const std::string path = dir.File("data/SMITH.QOV");

    TaxRecord r = Load(path);
    r.Rent = 55;
    Save(path, r);
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_EQ(std::filesystem::read_symlink(path), "VIA.QOV");
    EXPECT_EQ(std::filesystem::read_symlink(dir.File("data/VIA.QOV")), "../store/REAL.QOV");
    EXPECT_EQ(Load(target).Rent, 55.0F);
    EXPECT_EQ(ReadBytes(target).substr(kRecordLength), "TRAILER");
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    Save(path, r);
    struct stat status {};
    ASSERT_EQ(::stat(target.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640U); // the target's mode is kept
    // Nothing else appeared beside the links or the target.
    auto count = [](const std::string& folder) {
        return std::distance(std::filesystem::directory_iterator(folder),
                             std::filesystem::directory_iterator());
    };
    EXPECT_EQ(count(dir.File("data")), 2);
    EXPECT_EQ(count(dir.File("store")), 1);
}

// A link whose file is gone is not followed into creating that file.
TEST(TaxFile, SaveThroughALinkToNothingCreatesNothing) {
    TempDir dir;
    std::filesystem::create_symlink(dir.File("GONE.QOV"), dir.File("SMITH.QOV"));
    EXPECT_TRUE(RunTimeErrorCode([&] { Save(dir.File("SMITH.QOV"), Sample()); }).has_value());
    EXPECT_FALSE(std::filesystem::exists(dir.File("GONE.QOV")));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("SMITH.QOV")));
}

// A file with a second hard link (a backup made with links, say) is saved as
// any save replaces a file: this name gets the new record, the other keeps
// the old one, exactly as a copy would.
TEST(TaxFile, SaveOfAHardLinkedFileLeavesItsOtherNameAsItWas) {
    TempDir dir;
    const std::string path = dir.File("SMITH.QOV");
    Save(path, Sample());
    const std::string before = ReadBytes(path);
    std::filesystem::create_hard_link(path, dir.File("BACKUP.QOV"));
    TaxRecord r = Sample();
    r.Rent = 12;
    Save(path, r);
    EXPECT_EQ(Load(path).Rent, 12.0F);
    EXPECT_EQ(ReadBytes(dir.File("BACKUP.QOV")), before);
}

} // namespace
} // namespace larkspan::record

// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "config/settings_file.h"
#include "platform/errors/runtime_error.h"
#include "platform/files/files.h"
#include "tests/support/child_process.h"
#include "tests/support/kill_trials.h"
#include "tests/support/other_user.h"
#include "tests/support/runtime_error_code.h"
#include "tests/support/temp_dir.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace larkspan::config {
namespace {

using core::Settings;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// Takes the six values in the order they stand in the file, so a call can be compared with its
// line item by item.
Settings Make(std::int16_t mono, std::int16_t noSnow, std::string path, std::int16_t pause,
              std::int16_t port, std::string suffix) {
    Settings s;
    s.Monochrome = mono;
    s.NoSnowSuppression = noSnow;
    s.DataPath = std::move(path);
    s.PrinterPause = pause;
    s.PrinterPort = port;
    s.VersionSuffix = std::move(suffix);
    return s;
}

TEST(SettingsFile, ShippedFileHoldsTheDefaultLine) {
    std::string shipped = ReadBytes(std::string(LARKSPAN_SOURCE_DIR) + "/data/QOV90.CFG");
    EXPECT_EQ(shipped, "0,1,\"\",0,1,\"\"\r\n");
    EXPECT_EQ(ParseSettings(shipped), Make(0, 1, "", 0, 1, ""));
    EXPECT_EQ(FormatSettings(Make(0, 1, "", 0, 1, "")), shipped);
}

TEST(SettingsFile, WrittenFileReadsBackWholeWithCommaInDataPath) {
    TempDir dir;
    std::string path = dir.File(kSettingsFileName);
    // The comma inside the path must not end item 3, and the blanks at both ends of the suffix
    // must survive, which the quotes around texts make possible.
    Settings s = Make(1, 0, "C:\\TAX,1990\\", 1, 3, " .2B, beta ");
    WriteSettingsFile(path, s);
    std::string first = ReadBytes(path);
    EXPECT_EQ(first, "1,0,\"C:\\TAX,1990\\\",1,3,\" .2B, beta \"\r\n");
    EXPECT_EQ(ReadSettingsFile(path), s); // VersionSuffix back byte for byte
    WriteSettingsFile(path, ReadSettingsFile(path));
    EXPECT_EQ(ReadBytes(path), first); // the same settings give the same file
}

TEST(SettingsFile, NegativeIntegersAreWrittenWithoutBlanks) {
    EXPECT_EQ(FormatSettings(Make(-1, -32768, "", 0, 2, "")), "-1,-32768,\"\",0,2,\"\"\r\n");
    EXPECT_EQ(ParseSettings("-1,1,\"\",0,1,\"\"\r\n").Monochrome, -1);
}

TEST(SettingsFile, ReaderTakesTheLayoutsOtherEditorsWrite) {
    struct Case {
        const char* content;
        Settings expected;
    };
    // An item may end at a comma or a bare CR, and reading stops after item 6, so the text behind
    // the first line is ignored. Blanks around a quoted text or after an unquoted one are dropped,
    // those inside quotes stay. The port 1.6 becomes 2.
    const Case cases[] = {
        {"0,1,\"\",0,1,\"\"", Make(0, 1, "", 0, 1, "")},                        // no line end
        {"0,1,\"\",0,1,\"\"\n", Make(0, 1, "", 0, 1, "")},                      // LF only
        {"0\r1\r\"D:\\\"\r0\r2\r\"X\"\r", Make(0, 1, "D:\\", 0, 2, "X")},       // CR between items
        {"  1,  0,  \"A B\" , 1 , 2 ,\"S\"\r\n", Make(1, 0, "A B", 1, 2, "S")}, // blanks around
        {"0,1,DATA\\,0,1,.2B  \r\n", Make(0, 1, "DATA\\", 0, 1, ".2B")},        // unquoted texts
        {"0,1,\"\",0,1,\"\"\r\nanything after, 7, \"x\"\r\n", Make(0, 1, "", 0, 1, "")},
        {"0,1,\"\",0,1.6,\"\"\r\n", Make(0, 1, "", 0, 2, "")}, // a number rounds
        // The byte-order mark some editors put first.
        {"\xEF\xBB\xBF"
         "1,1,\"\",0,1,\"\"\r\n",
         Make(1, 1, "", 0, 1, "")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        EXPECT_EQ(ParseSettings(c.content), c.expected);
    }
}

TEST(SettingsFile, UnreadableFilesNameWhatIsWrong) {
    struct Case {
        const char* content;
        const char* message;
    };
    // The item number tells where reading stopped: 0,1,"",0,1 has five items, so the file ends
    // before item 6. 99999 is a number but more than the 32767 a 16-bit setting holds, so it is
    // out of range, as is 1e999. Hex, nan and inf are refused as no numbers, although the C
    // library's strtod accepts them.
    const Case cases[] = {
        {"", "ends before item 1"},
        {"0,1,\"\",0,1\r\n", "ends before item 6 (VersionSuffix)"},
        {"0,1,\"\",yes,1,\"\"\r\n", "item 4 (PrinterPause) is not a number"},
        {"0,,\"\",0,1,\"\"\r\n", "item 2 (NoSnowSuppression) is empty"},
        {"0,1,\"\",0,1x,\"\"\r\n", "item 5 (PrinterPort) is not a number"},
        {"0x1,1,\"\",0,1,\"\"\r\n", "item 1 (Monochrome) is not a number"},
        {"99999,1,\"\",0,1,\"\"\r\n", "item 1 (Monochrome) is out of range"},
        {"nan,1,\"\",0,1,\"\"\r\n", "item 1 (Monochrome) is not a number"},
        {"0,inf,\"\",0,1,\"\"\r\n", "item 2 (NoSnowSuppression) is not a number"},
        {"0,1,\"\",0,1e999,\"\"\r\n", "item 5 (PrinterPort) is out of range"},
        // Texts the file could not hold if written back.
        {"0,1,DA\"TA\\,0,1,\"\"\r\n", "item 3 (DataPath) holds a double quote"},
        {"0,1,\"\",0,1,.2\"B\r\n", "item 6 (VersionSuffix) holds a double quote"},
        // A mark anywhere but first is no mark.
        {"0,\xEF\xBB\xBF"
         "1,\"\",0,1,\"\"\r\n",
         "item 2 (NoSnowSuppression) is not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        try {
            ParseSettings(c.content);
            // Reached only when the call returned; without it a file read by mistake would pass
            // the test.
            ADD_FAILURE() << "read without complaint";
        } catch (const SettingsFileError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

// A message quotes the file's bytes so that they can neither drive the
// terminal nor cut the message short.
TEST(SettingsFile, AMessageShowsTheFilesOddBytesEscaped) {
    struct Case {
        // A std::string rather than a C string, since one case has a zero byte in the middle.
        std::string content;
        const char* message;
    };
    // The length 17 is given because the constructor would otherwise stop at the zero byte after
    // the 7. The control bytes, 0x7f and 0xe9 come out as \x and two hex digits, while the double
    // quote in the last case is shown as it is.
    const Case cases[] = {
        {"0,1,\"\",\x1b]2;owned\x07,1,\"\"\r\n",
         "item 4 (PrinterPause) is not a number: \"\\x1b]2;owned\\x07\""},
        {std::string("0,1,\"\",7\0x,1,\"\"\r\n", 17),
         "item 4 (PrinterPause) is not a number: \"7\\x00x\""},
        {"0,1,\"\",0,1,\xe9\"\x7f\r\n",
         "item 6 (VersionSuffix) holds a double quote, which the file cannot keep: "
         "\"\\xe9\"\\x7f\""},
    };
    for (const Case& c : cases) {
        try {
            ParseSettings(c.content);
            ADD_FAILURE() << "read without complaint: " << c.content;
        } catch (const SettingsFileError& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}

TEST(SettingsFile, MissingFileIsReportedAsMissing) {
    TempDir dir;
    try {
        ReadSettingsFile(dir.File(kSettingsFileName));
        ADD_FAILURE() << "a missing file was read";
    } catch (const SettingsFileError& error) {
        EXPECT_NE(std::string(error.what()).find("no such file"), std::string::npos);
    }
}

// Whatever the name leads to, start-up gets its plain message at once: no
// wait on a pipe, no reading of an endless device or a huge file.
TEST(SettingsFile, WhatIsNoSettingsFileIsReportedNeverReadWhole) {
    TempDir dir;
    const std::string path = dir.File(kSettingsFileName);
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"a named pipe", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
        {"a link to /dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", path); }},
        {"a directory", [&] { std::filesystem::create_directory(path); }},
        {"a file of a gigabyte",
         [&] {
             WriteBytes(path, "0,1,\"\",0,1,\"\"\r\n");
             // Grows the file to 2^30 bytes behind a correct first line: a good beginning must not
             // be enough to have it accepted.
             std::filesystem::resize_file(path, 1ULL << 30);
         }},
    };
    for (const auto& [what, make] : cases) {
        SCOPED_TRACE(what);
        make();
        // Runs in a child process, so a read that hangs or crashes cannot take the test run with
        // it. The child answers 1 for the expected message, 3 for another settings message, 2 for
        // a different exception and 0 when the file was read.
        const auto result = testing::ResultInChild([&] {
            try {
                ReadSettingsFile(path);
            } catch (const SettingsFileError& error) {
                return std::string(error.what()).find("not a plain settings file") !=
                               std::string::npos
                           ? 1
                           : 3;
            } catch (...) {
                return 2;
            }
            return 0;
        });
        EXPECT_EQ(result, std::optional(1)); // nothing: it hung or crashed
        // The next case needs the name free: mkfifo and create_symlink fail on one that exists.
        std::filesystem::remove(path);
    }
}

TEST(SettingsFile, FailedWriteLeavesTheOldFile) {
    TempDir dir;
    std::string blocker = dir.File("plain");
    WriteBytes(blocker, "x");
    try {
        WriteSettingsFile(blocker + "/" + kSettingsFileName, Make(0, 1, "", 0, 1, ""));
        ADD_FAILURE() << "write through a regular file succeeded";
    } catch (const platform::RunTimeError& error) {
        EXPECT_EQ(error.Code(), platform::errors::PathNotFound);
    }
    EXPECT_EQ(ReadBytes(blocker), "x");
}

// A settings file that is a link to a shared one is rewritten in that file;
// a full disk leaves it as it was, with no temporary file beside it.
TEST(SettingsFile, RewriteGoesThroughALinkAndFailsWhole) {
    TempDir dir;
    const std::string shared = dir.File("shared.cfg");
    const std::string path = dir.File(kSettingsFileName);
    WriteSettingsFile(shared, Make(0, 1, "", 0, 1, ""));
    // A relative link is resolved from the folder it lies in, so it finds shared.cfg whatever the
    // current directory is.
    std::filesystem::create_symlink("shared.cfg", path);
    WriteSettingsFile(path, Make(1, 1, "", 0, 2, ""));
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_EQ(ReadSettingsFile(shared), Make(1, 1, "", 0, 2, ""));
    {
        platform::InjectedFileFault full(platform::FileOperation::Write, ENOSPC);
        EXPECT_EQ(
            testing::RunTimeErrorCode([&] { WriteSettingsFile(path, Make(0, 0, "", 0, 3, "")); }),
            platform::errors::DiskFull);
    }
    EXPECT_EQ(ReadSettingsFile(path), Make(1, 1, "", 0, 2, ""));
    // The two entries are the shared file and the link; a third would be a temporary file left
    // behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              2);
}

// The settings file as a link: followed when the link is the user's own
// or root's, refused (75) for reading and for writing when another user
// put it there, and the file it leads to is left as it was.
TEST(SettingsFile, AnotherUsersLinkIsNeitherReadNorWritten) {
    if (!testing::MayActAsOtherUsers()) {
        GTEST_SKIP() << testing::kNeedsRoot;
    }
    using testing::kAlice;
    TempDir dir;
    // Lets the other users enter and write the folder. It has no sticky bit, so Linux's own rule
    // against following other users' links in shared folders does not apply, and a refusal has to
    // come from the program.
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0777), 0);
    const std::string target = dir.File("alice.cfg");
    const std::string path = dir.File(kSettingsFileName);
    WriteSettingsFile(target, Make(0, 1, "", 0, 1, ""));
    ASSERT_TRUE(testing::GiveTo(target, kAlice, testing::kAliceGroup));
    for (const uid_t owner : {kAlice, testing::kBob, uid_t{0}}) {
        SCOPED_TRACE(owner);
        std::filesystem::create_symlink(target, path);
        ASSERT_TRUE(testing::GiveTo(path, owner, testing::kTeam));
        const std::string before = ReadBytes(target);
        // 0 means the right settings were read, 1 other settings, 75 a refusal whose message holds
        // that number, and 2 another message.
        const auto read = testing::ResultAsUser(kAlice, [&] {
            try {
                return ReadSettingsFile(path) == Make(0, 1, "", 0, 1, "") ? 0 : 1;
            } catch (const SettingsFileError& error) {
                return std::string(error.what()).find("75") != std::string::npos ? 75 : 2;
            }
        });
        const auto written = testing::ResultAsUser(kAlice, [&] {
            // No error code means the write went through; it is turned into 0 so that both results
            // compare with one number.
            return testing::RunTimeErrorCode(
                       [&] { WriteSettingsFile(path, Make(1, 1, "", 0, 2, "")); })
                .value_or(0);
        });
        // Only Bob's link is refused; Alice's own and root's are followed. The same number is
        // expected from the read, which answers 75, so PathFileAccess has to be 75.
        const int refused = owner == testing::kBob ? platform::errors::PathFileAccess : 0;
        EXPECT_EQ(read, std::optional(refused));
        EXPECT_EQ(written, std::optional(refused));
        if (refused != 0) {
            EXPECT_EQ(ReadBytes(target), before);
        } else {
            EXPECT_EQ(ReadSettingsFile(target), Make(1, 1, "", 0, 2, ""));
            // Puts the old line back, since the next owner's read expects 0,1,"",0,1,"" again.
            WriteBytes(target, before);
        }
        std::filesystem::remove(path);
    }
}

// A rewrite changes the settings and nothing else: the file keeps its mode
// and owner, whoever rewrites it. Where the file can only be written in
// place (a folder the user may not write; another user's file in a sticky
// folder), a line of the same length is rewritten and one that is shorter or
// longer is refused as a settings file she may not write is, and the file
// is left as it was: one write cannot change a file's length too, and a
// crash between two steps would leave neither file.
TEST(SettingsFile, ARewriteKeepsTheFileAsItWasButForItsLine) {
    if (!testing::MayActAsOtherUsers()) {
        GTEST_SKIP() << testing::kNeedsRoot;
    }
    using testing::kAlice;
    using testing::kBob;
    const Settings before = Make(0, 1, "C:\\LONGER\\DATA\\", 0, 1, "");
    const Settings sameLength = Make(1, 1, "C:\\LONGER\\DATA\\", 0, 2, "");
    const Settings shorter = Make(1, 1, "", 0, 2, "");
    const Settings longer = Make(1, 1, "C:\\LONGER\\DATA\\1990\\", 0, 2, "");
    constexpr int kRefused = platform::errors::PathFileAccess;
    struct Case {
        const char* what;
        uid_t owner;
        mode_t mode;
        mode_t folderMode;
        uid_t writer;
        Settings written;
        int code;
    };
    const Case cases[] = {
        {"private settings", kAlice, 0600, 0700, kAlice, shorter, 0},
        {"settings for the group", kAlice, 0640, 0700, kAlice, longer, 0},
        {"rewritten by root", kAlice, 0640, 0700, 0, shorter, 0},
        {"in a folder she may not write, the same length", kAlice, 0644, 0500, kAlice, sameLength,
         0},
        {"in a folder she may not write, shorter", kAlice, 0644, 0500, kAlice, shorter, kRefused},
        {"in a folder she may not write, longer", kAlice, 0644, 0500, kAlice, longer, kRefused},
        {"Bob's in a sticky folder, the same length", kBob, 0666, 01777, kAlice, sameLength, 0},
        {"Bob's in a sticky folder, shorter", kBob, 0666, 01777, kAlice, shorter, kRefused},
        {"Bob's in a sticky folder, longer", kBob, 0666, 01777, kAlice, longer, kRefused},
        {"settings she may only read", kAlice, 0444, 0700, kAlice, sameLength, kRefused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
        const std::string folder = dir.File("program");
        const std::string path = folder + "/" + kSettingsFileName;
        std::filesystem::create_directory(folder);
        WriteSettingsFile(path, before);
        ASSERT_TRUE(testing::GiveTo(path, c.owner, testing::kTeam));
        const bool sticky = (c.folderMode & S_ISVTX) != 0;
        ASSERT_TRUE(
            testing::GiveTo(folder, sticky ? 0 : kAlice, sticky ? 0 : testing::kAliceGroup));
        ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
        ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
        const std::string bytes = ReadBytes(path);

        auto rewrite = [&] {
            return testing::RunTimeErrorCode([&] { WriteSettingsFile(path, c.written); })
                .value_or(0);
        };
        const auto code =
            c.writer == 0 ? std::optional(rewrite()) : testing::ResultAsUser(c.writer, rewrite);
        EXPECT_EQ(code, std::optional(c.code));
        struct stat status {};
        ASSERT_EQ(::stat(path.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, c.mode);
        EXPECT_EQ(status.st_uid, c.owner);
        EXPECT_EQ(status.st_gid, testing::kTeam);
        if (c.code == 0) {
            EXPECT_EQ(ReadSettingsFile(path), c.written);
        } else {
            EXPECT_EQ(ReadBytes(path), bytes);
        }
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                                std::filesystem::directory_iterator()),
                  1);
        ASSERT_EQ(::chmod(folder.c_str(), 0700), 0);
    }
}

// Rewrites killed at any moment leave the old file or the new one, byte for
// byte (a new line followed by the end of the old one reads as the new
// settings, yet is neither), and no other file once the settings are
// written again.
TEST(SettingsFile, AKilledRewriteLeavesTheOldOrTheNewSettingsAndNothingElse) {
    TempDir dir;
    const std::string path = dir.File(kSettingsFileName);
    const Settings settings[] = {Make(0, 1, "C:\\TAXES\\1990\\", 0, 1, ""),
                                 Make(1, 1, "", 1, 2, "")};
    WriteSettingsFile(path, settings[0]);
    int damaged = 0;
    testing::KillTrials(
        200, std::chrono::microseconds(3000),
        [&](int round) {
            (void)testing::RunTimeErrorCode(
                [&] { WriteSettingsFile(path, settings[(round + 1) % 2]); });
        },
        [&](int trial) {
            const std::string now = ReadBytes(path);
            const std::vector<std::string> kept = {kSettingsFileName};
            const std::vector<std::string> killed = testing::OtherNames(dir.Path(), kept, true);
            WriteSettingsFile(path, settings[0]);
            const std::vector<std::string> after = testing::OtherNames(dir.Path(), kept, false);
            if (!killed.empty() || !after.empty() ||
                (now != FormatSettings(settings[0]) && now != FormatSettings(settings[1]))) {
                ADD_FAILURE() << "trial " << trial << " left " << now.size() << " bytes, "
                              << killed.size() << " other files, " << after.size()
                              << " after the next write";
                ++damaged;
            }
            for (const std::string& name : testing::OtherNames(dir.Path(), kept, false)) {
                std::filesystem::remove(dir.Path() / name);
            }
        });
    EXPECT_EQ(damaged, 0);
}

// The reader refuses a double quote inside a text, so the writer must too; otherwise the program
// could save settings it cannot load. The refusal comes as BadFileName, and the old file stays.
TEST(SettingsFile, TextThatCannotBeReadBackIsNotWritten) {
    TempDir dir;
    std::string path = dir.File(kSettingsFileName);
    WriteSettingsFile(path, Make(0, 1, "OLD\\", 0, 1, ""));
    try {
        WriteSettingsFile(path, Make(0, 1, "A\"B", 0, 1, ""));
        ADD_FAILURE() << "a quote inside a text was written";
    } catch (const platform::RunTimeError& error) {
        EXPECT_EQ(error.Code(), platform::errors::BadFileName);
    }
    EXPECT_EQ(ReadSettingsFile(path).DataPath, "OLD\\");
}

} // namespace
} // namespace larkspan::config

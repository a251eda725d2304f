#include "config/settings_file.h"
#include "platform/runtime_error.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace larkspan::config {
namespace {

using core::Settings;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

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
    const Case cases[] = {
        {"0,1,\"\",0,1,\"\"", Make(0, 1, "", 0, 1, "")},                        // no line end
        {"0,1,\"\",0,1,\"\"\n", Make(0, 1, "", 0, 1, "")},                      // LF only
        {"0\r1\r\"D:\\\"\r0\r2\r\"X\"\r", Make(0, 1, "D:\\", 0, 2, "X")},       // CR between items
        {"  1,  0,  \"A B\" , 1 , 2 ,\"S\"\r\n", Make(1, 0, "A B", 1, 2, "S")}, // blanks around
        {"0,1,DATA\\,0,1,.2B  \r\n", Make(0, 1, "DATA\\", 0, 1, ".2B")},        // unquoted texts
        {"0,1,\"\",0,1,\"\"\r\nanything after, 7, \"x\"\r\n", Make(0, 1, "", 0, 1, "")},
        {"0,1,\"\",0,1.6,\"\"\r\n", Make(0, 1, "", 0, 2, "")}, // a number rounds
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        try {
            ParseSettings(c.content);
            ADD_FAILURE() << "read without complaint";
        } catch (const SettingsFileError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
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

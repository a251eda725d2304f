// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
// What each Configure System dialog does with its answer: the settings in
// memory and the bytes of the settings file afterwards.

#include "platform/errors/runtime_error.h"
#include "platform/files/files.h"
#include "shell/main_menu.h"
#include "tests/config/config_fixture.h"
#include "tests/support/runtime_error_code.h"

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <iterator>
#include <optional>
#include <vector>

namespace larkspan::config {
namespace {

using testing::ExpectScreen;
using namespace testing::keys;
using namespace std::chrono_literals;

constexpr Key kIdle = platform::ScriptedConsole::kIdle; // the 5 seconds pass without a key
// MessageShown and the attribute test both look for this text at row 17, column 22, so a change of
// its place has to be made in both.
constexpr std::string_view kColourMessage = "Color changes will be activated at the Main Menu.";

// The five helpers each vary one argument of MakeSettings and hold the rest at one base: 0, 1, an
// empty path, 0, 1. A row's `before` and `written` therefore differ in nothing but the field its
// dialog sets.
Settings Colours(std::int16_t monochrome) {
    return MakeSettings(monochrome, 1, "", 0, 1);
}
// The value is a negative: 0 means that snow is suppressed and 1 that it is not, so Y in the
// dialog is stored as 0.
Settings Snow(std::int16_t noSnowSuppression) {
    return MakeSettings(0, noSnowSuppression, "", 0, 1);
}
Settings Path(std::string dataPath) {
    return MakeSettings(0, 1, std::move(dataPath), 0, 1);
}
Settings Pause(std::int16_t pause) {
    return MakeSettings(0, 1, "", pause, 1);
}
Settings Port(std::int16_t port) {
    return MakeSettings(0, 1, "", 0, port);
}

// One answer given in one dialog.
struct Answer {
    const char* why;
    // In force when the menu opens. With `written` empty, this is also what the file and the
    // memory must still hold afterwards.
    Settings before;
    std::vector<Step> keys; // after the menu's digit, up to the menu again
    // The settings the rewritten file holds; nothing: the file was not rewritten.
    std::optional<Settings> written = std::nullopt;
    // Counted over the whole run, so a beep from the menu would show up here as well.
    int beeps = 0;
};

// Takes one answer through a complete run of Configure System: Give sets the settings, opens the
// dialog from the menu, plays the keys and closes the menu, then compares the file, the memory,
// the beeps and the keys left over. One state and one console serve all rows of a test.
class ConfigureSystemAnswersTest : public ConfigTest {
protected:
    // Opens the dialog of `digit`, gives the answer and leaves the menu with Esc.
    void Give(const char* digit, const Answer& answer) {
        Start(answer.before);
        // Pages, sounds and the flag outlast a row. Cleared here, a message or a beep of the row
        // before cannot pass for one of this row.
        waits.clear();
        console.ClearSounds();
        state.colourChanged = false;
        console.Type(digit);
        for (const Step& step : answer.keys) {
            Script({step});
        }
        console.Press(kEsc);
        // Together with KeysLeft this shows that the dialog closed on the expected key. Were it
        // still open, it would take the menu's Esc and Configure would return false for want of
        // keys. Were port 4 accepted, the row's own Esc would leave the menu and one key would
        // remain. ASSERT_TRUE returns from Give alone, so the caller's checks still run.
        ASSERT_TRUE(Configure());
        EXPECT_EQ(console.KeysLeft(), 0U);
        if (answer.written) {
            EXPECT_EQ(SettingsBytes(), FormatSettings(*answer.written));
            EXPECT_EQ(state.settings, *answer.written);
        } else {
            // Both sides are compared, so a value changed in memory without being written is
            // caught too.
            EXPECT_TRUE(Untouched(answer.before)) << SettingsBytes();
            EXPECT_EQ(state.settings, answer.before);
        }
        EXPECT_EQ(Beeps(), answer.beeps);
    }

    [[nodiscard]] bool MessageShown() const {
        // Goes through the recorded pages, because the message stands only during its wait and the
        // menu has closed by the time Give returns.
        for (const platform::ScreenPage& page : waits) {
            if (ExpectScreen(page, 17, 22, {std::string(kColourMessage)})) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(ConfigureSystemAnswersTest, ScreenColors) {
    // After a switch to colour, and to monochrome: the eight slots that
    // switch at once, the others as they were.
    const state::ColorMapSlots toColour{0, 1, 2, 3, 4, 7, 7, 7, 0, 15, 15, 15, 15, 15, 14, 15};
    // Slots 5, 6 and 8 to 13 are the ones carried over: here they hold their own numbers, while
    // toColour has 7, 7, 0 and five times 15 there from monochrome. The other eight switch, so
    // slot 1 becomes 0 here and 1 again in toColour.
    const state::ColorMapSlots toMonochrome{0, 0, 7, 7, 7, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 15};
    // The field opens with the letter of the mode in force, so Enter alone keeps it and kDel
    // empties it. Anything but c counts as monochrome.
    const Answer answers[] = {
        {"c while monochrome switches to colour", Colours(1), {"c", kEnter, kIdle}, Colours(0)},
        {"C while in colour changes nothing", Colours(0), {"C", kEnter}},
        {"M while in colour switches to monochrome", Colours(0), {"M", kEnter, kIdle}, Colours(1)},
        {"an empty answer selects monochrome", Colours(0), {kDel, kEnter, kIdle}, Colours(1)},
        {"any other answer selects monochrome; a key ends the wait",
         Colours(0),
         {"x", kEnter, "q"},
         Colours(1)},
        {"Tab accepts the answer as Enter does", Colours(0), {"m", kTab, kIdle}, Colours(1)},
        {"so does a function key", Colours(1), {"c", kF10, kIdle}, Colours(0)},
        {"M kept while monochrome changes nothing", Colours(1), {kEnter}},
        {"any other answer while monochrome changes nothing", Colours(1), {"z", kEnter}},
        {"Esc leaves the display as it was", Colours(1), {"c", kEsc}},
    };
    for (const Answer& answer : answers) {
        SCOPED_TRACE(answer.why);
        const state::ColorMapSlots before = state::ColorMapFor(answer.before.Monochrome);
        // The console's clock runs on from row to row, so only the difference across Give says how
        // long this row waited.
        const auto elapsed = console.Elapsed();
        Give("1", answer);
        const bool switched = answer.written.has_value();
        EXPECT_EQ(state.colourChanged, switched);
        EXPECT_EQ(MessageShown(), switched);
        if (!switched) {
            EXPECT_EQ(state.colorMap, before);
        } else {
            EXPECT_EQ(state.colorMap, answer.written->Monochrome != 0 ? toMonochrome : toColour);
        }
        // A switch alone does not mean 5 seconds: the row ending in "q" switches too, but its key
        // ends the wait at 0 s. Rows that change nothing have no wait.
        const bool waitedOut = !answer.keys.empty() && answer.keys.back() == Step{kIdle};
        EXPECT_EQ(console.Elapsed() - elapsed, waitedOut ? 5s : 0s);
    }
}

TEST_F(ConfigureSystemAnswersTest, ColourMessageInWhiteOverTheAnswerFieldsBlue) {
    struct Case {
        const char* why;
        std::int16_t monochrome;
        const char* answer;
        std::uint8_t attribute;
    };
    // Both attributes are those in force before the switch. In 0x1F the high digit 1 is blue and F
    // is white; drawn through the monochrome map, where slot 1 is 0, the message would come out as
    // 0x0F. The second row is the reverse.
    const Case cases[] = {
        {"to monochrome: the field was white on blue", 0, "m", 0x1F},
        {"to colour: the field was white on black", 1, "c", 0x0F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Start(Colours(c.monochrome));
        Script({"1", c.answer, kEnter});
        EXPECT_FALSE(Configure()); // stops in the 5-second wait
        EXPECT_TRUE(ExpectScreen(Page(), 17, 22, {std::string(kColourMessage)},
                                 {std::string(kColourMessage.size(), 'm')}, {{'m', c.attribute}}));
    }
}

TEST_F(ConfigureSystemAnswersTest, SnowSuppression) {
    // Anything but Y means off, so the emptied field and x both store 1. The file is rewritten
    // only when the value differs: n over a stored 1 leaves it alone.
    const Answer answers[] = {
        {"Y turns suppression on", Snow(1), {"y", kEnter}, Snow(0)},
        {"Y while on writes nothing", Snow(0), {kEnter}},
        {"an empty answer turns it off", Snow(0), {kDel, kEnter}, Snow(1)},
        {"any other answer turns it off", Snow(0), {"x", kEnter}, Snow(1)},
        {"N while off writes nothing", Snow(1), {"n", kEnter}},
        {"Esc leaves it as it was", Snow(1), {"y", kEsc}},
    };
    for (const Answer& answer : answers) {
        SCOPED_TRACE(answer.why);
        Give("2", answer);
    }
}

TEST_F(ConfigureSystemAnswersTest, FilePath) {
    // Fills the dialog's field exactly, with 26 letters and 4 digits; the added backslash makes 31
    // characters.
    const std::string thirty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
    // Forty characters with the closing backslash, ten more than the field shows. It can only stay
    // whole if an unedited field leaves the stored path alone.
    const std::string forty = "/home/taxpayer/documents/taxes/1990/dat\\";
    // Typing overwrites from the first cell, so X replaces the A of the long path and three blanks
    // wipe out D:\. After kIns the blank is pushed in before the C instead, and trimming takes it
    // away. What counts as a change is the trimmed and completed path, not the keys pressed.
    const Answer answers[] = {
        {"blanks around a path are dropped and the backslash added",
         Path(""),
         {"  C:\\TAX  ", kEnter},
         Path("C:\\TAX\\")},
        {"a drive letter with its colon gets the backslash",
         Path(""),
         {"A:", kEnter},
         Path("A:\\")},
        {"a path with its closing backslash is stored as typed",
         Path(""),
         {"C:\\DATA\\", kEnter},
         Path("C:\\DATA\\")},
        {"a single character is stored without a backslash", Path(""), {"A", kEnter}, Path("A")},
        {"only blanks are stored as an empty path", Path("D:\\"), {"   ", kEnter}, Path("")},
        {"a path of this system gets the backslash too",
         Path(""),
         {"/home/tax", kEnter},
         Path("/home/tax\\")},
        {"Tab accepts as Enter does", Path(""), {"B:", kTab}, Path("B:\\")},
        {"a full field becomes 31 characters", Path(""), {thirty, kEnter}, Path(thirty + "\\")},
        {"the path left as it was writes nothing", Path("C:\\DATA\\"), {kEnter}},
        {"blanks that the trimming takes away again write nothing",
         Path("C:\\DATA\\"),
         {kIns, " ", kEnter}},
        {"blanks over an empty path write nothing", Path(""), {"  ", kEnter}},
        {"a 31-character path left as shown is kept", Path(thirty + "\\"), {kEnter}},
        {"a 31-character path edited gets its backslash back",
         Path(thirty + "\\"),
         {"X", kEnter},
         Path("X" + thirty.substr(1) + "\\")},
        {"a longer path from an edited file left as shown is kept", Path(forty), {kEnter}},
        {"Esc leaves the path as it was", Path("C:\\"), {"X", kEsc}},
        {"a double quote, which the file cannot hold, beeps and asks again",
         Path("C:\\"),
         {"A\"", kEnter, kEsc},
         std::nullopt,
         1},
    };
    for (const Answer& answer : answers) {
        SCOPED_TRACE(answer.why);
        Give("3", answer);
    }
}

TEST_F(ConfigureSystemAnswersTest, LongPathsAreShownSoThatTheyStayEditable) {
    struct Case {
        std::string stored;
        std::string shown;
    };
    const Case cases[] = {
        {"", ""},
        {"C:\\TAX\\", "C:\\TAX\\"},
        {std::string(30, 'A'), std::string(30, 'A')},
        {std::string(30, 'A') + "\\", std::string(30, 'A')},          // the dialog's longest path
        {std::string(29, 'A') + "\\\\", std::string(29, 'A') + "\\"}, // one backslash comes back
        {std::string(40, 'B') + "\\", std::string(30, 'B')},          // edited by hand: cut
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(ShownDataPath(c.stored), c.shown);
        Start(Path(c.stored));
        Script({"3"});
        EXPECT_FALSE(Configure());
        // The field covers columns 29 to 58. The padding checks that the cells after the text are
        // blank; it needs `shown` to be at most 30 long, as the unsigned subtraction would wrap
        // round.
        EXPECT_TRUE(
            ExpectScreen(Page(), 16, 29, {c.shown + std::string(30 - c.shown.size(), ' ')}));
    }
}

TEST_F(ConfigureSystemAnswersTest, PrinterPagePause) {
    // The stored value has the plain sense here, 1 for on, unlike snow suppression. The field
    // offers the stored answer, so Enter alone writes nothing in either state.
    const Answer answers[] = {
        {"Y turns the pause on", Pause(0), {"y", kEnter}, Pause(1)},
        {"Y while on writes nothing", Pause(1), {kEnter}},
        {"an empty answer turns it off", Pause(1), {kDel, kEnter}, Pause(0)},
        {"any other answer turns it off", Pause(1), {"x", kEnter}, Pause(0)},
        {"N while off writes nothing", Pause(0), {kEnter}},
        {"Esc leaves it as it was", Pause(0), {"y", kEsc}},
    };
    for (const Answer& answer : answers) {
        SCOPED_TRACE(answer.why);
        Give("4", answer);
    }
}

TEST_F(ConfigureSystemAnswersTest, PrinterPorts) {
    // A refused port leaves the dialog open, so these rows need an Esc of their own besides the
    // one Give adds for the menu. In the row with 9, the same dialog goes on to take 2. Of 12 only
    // the 1 fits the field: left so, the stored 12 stays, while 45 is offered as 4 and refused.
    const Answer answers[] = {
        {"2 when the port was 1 is stored", Port(1), {"2", kEnter}, Port(2)},
        {"1 when it was 1 writes nothing", Port(1), {"1", kEnter}},
        {"3 when it was 2 is stored", Port(2), {"3", kEnter}, Port(3)},
        {"4 beeps and asks again", Port(1), {"4", kEnter, kEsc}, std::nullopt, 1},
        {"0 beeps and asks again", Port(1), {"0", kEnter, kEsc}, std::nullopt, 1},
        {"a letter beeps and asks again", Port(1), {"a", kEnter, kEsc}, std::nullopt, 1},
        {"an empty answer beeps and asks again", Port(1), {kDel, kEnter, kEsc}, std::nullopt, 1},
        {"a decimal point alone is 0", Port(1), {".", kEnter, kEsc}, std::nullopt, 1},
        {"after a refusal, 2 is stored", Port(1), {"9", kEnter, "2", kEnter}, Port(2), 1},
        {"Esc leaves the port as it was", Port(1), {"3", kEsc}},
        // A hand-edited port of two digits is offered cut to the field.
        {"12 offered as 1 and left so is no change", Port(12), {kEnter}},
        {"2 over the 1 offered for 12 is stored", Port(12), {"2", kEnter}, Port(2)},
        {"45 offered as 4 beeps and asks again", Port(45), {kEnter, kEsc}, std::nullopt, 1},
    };
    for (const Answer& answer : answers) {
        SCOPED_TRACE(answer.why);
        Give("5", answer);
    }
}

TEST_F(ConfigureSystemAnswersTest, RefusedPortRedrawsTheDialogWithTheOldPort) {
    Start(Port(2));
    // The keys run out after the refusal, so the page checked is the dialog waiting again, with
    // the stored 2 in its field and not the typed 4.
    Script({"5", "4", kEnter});
    EXPECT_FALSE(Configure());
    ASSERT_EQ(Beeps(), 1);
    EXPECT_TRUE(
        ExpectScreen(Page(), 8, 20, {shell::FrameLine("╒", "═", "╕", 51, "[ Printer Port ]")}));
    // The 34 cells of e cover columns 24 to 57; after two blanks, f falls on column 60, where the
    // answer and the cursor are.
    EXPECT_TRUE(ExpectScreen(Page(), 16, 24, {"Printer Port (enter 1, 2, or 3) ?   2"},
                             {std::string(34, 'e') + "  f"}, {{'e', 0x71}, {'f', 0x1F}},
                             testing::CursorAt{16, 60, true}));
}

// A settings file that cannot be written: its folder is a plain file.
class SettingsWriteFailureTest : public ConfigureSystemAnswersTest {
protected:
    // The path passes through a plain file as if it were a folder, so creating the settings file
    // fails whatever rights the test runs with.
    SettingsWriteFailureTest() {
        testing::WriteBytes(dir.File("plain"), "not a folder");
        settingsPath = dir.File("plain") + "/" + kSettingsFileName;
    }
};

TEST_F(SettingsWriteFailureTest, IsARunTimeErrorAndTheChangeStaysInMemory) {
    struct Case {
        const char* why;
        std::vector<Step> keys;
        Settings inMemory;
    };
    // Snow suppression is on here, 0 where the helpers have 1, so that n is a change and gets as
    // far as the write.
    const Settings before = MakeSettings(0, 0, "", 0, 1);
    const Case cases[] = {
        {"screen colours", {"1", "m", kEnter, kIdle}, MakeSettings(1, 0, "", 0, 1)},
        {"snow suppression", {"2", "n", kEnter}, MakeSettings(0, 1, "", 0, 1)},
        {"file path", {"3", "A:", kEnter}, MakeSettings(0, 0, "A:\\", 0, 1)},
        {"printer pause", {"4", "y", kEnter}, MakeSettings(0, 0, "", 1, 1)},
        {"printer port", {"5", "3", kEnter}, MakeSettings(0, 0, "", 0, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Set directly in memory, since no settings file can exist at this path. The rows share
        // one state, so each must start again from `before`.
        state.settings = before;
        for (const Step& step : c.keys) {
            Script({step});
        }
        // No Esc for the menu is scripted: the error leaves ConfigureSystem straight after the
        // answer. The new value is in memory by then, because the dialog stores it before the
        // write is tried.
        EXPECT_EQ(testing::RunTimeErrorCode([this] { ConfigureSystem(state, settingsPath); }),
                  platform::errors::PathNotFound);
        EXPECT_EQ(state.settings, c.inMemory);
        EXPECT_EQ(console.KeysLeft(), 0U);
    }
    EXPECT_TRUE(state.colourChanged); // the colours switched before the write failed
    EXPECT_EQ(testing::ReadBytes(dir.File("plain")), "not a folder");
}

// The main screen's title bar in the monochrome slots: grey on black, its
// name and date white.
const std::string kTitleBar =
    "t" + std::string(13, 'w') + std::string(55, 't') + std::string(8, 'w') + "ttt";

TEST_F(ConfigureSystemAnswersTest, FullDiskIsDiskFullAndTheOldFileStaysWhole) {
    Start(Port(1));
    // This fault strikes at the writing, when a good settings file already exists and could be
    // lost. Afterwards the memory has port 2 and the file still port 1.
    platform::InjectedFileFault full(platform::FileOperation::Write, ENOSPC, settingsPath);
    Script({"5", "2", kEnter});
    EXPECT_EQ(testing::RunTimeErrorCode([this] { ConfigureSystem(state, settingsPath); }),
              platform::errors::DiskFull);
    EXPECT_EQ(state.settings, Port(2));
    EXPECT_TRUE(Untouched(Port(1)));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              1); // no temporary file left beside it
}

// Configure System as item 4 of the main menu.
class ConfigureFromMainMenuTest : public ConfigTest {
protected:
    // False means that the script ended while the main menu was waiting for a key; Page then shows
    // that last picture.
    bool RunMainMenu() {
        return RunsToItsEnd([this] { shell::RunMainMenu(state, functions); });
    }
    shell::MenuFunctions functions;
};

TEST_F(ConfigureFromMainMenuTest, MonochromeRedrawsTheMainScreenAndRewritesTheFile) {
    // ConfigureSystem gets no path below, so the working directory decides where the file goes.
    // This object has to live until the run is over.
    testing::ChangeDirectory here(dir.Path());
    functions.configureSystem = [](state::ProgramState& s) { ConfigureSystem(s); };
    Start(Colours(0));
    // 4 opens Configure System and 1 its colour dialog. The Esc goes back to the main menu, which
    // redraws and waits with no key left.
    Script({"4", "1", "m", kEnter, kIdle, kEsc});
    EXPECT_FALSE(RunMainMenu());
    EXPECT_EQ(SettingsBytes(), FormatSettings(Colours(1)));
    EXPECT_FALSE(state.colourChanged); // drawn anew
    // The title bar grey on black, the menu and its bar black on grey, the
    // green bar grey; the dark grey panel keeps its slot until the next start.
    const testing::AttrLegend legend{{'t', 0x07}, {'w', 0x0F}, {'m', 0x70}, {'p', 0x87}};
    EXPECT_TRUE(ExpectScreen(Page(), 1, 1, {}, {kTitleBar}, legend));
    EXPECT_TRUE(ExpectScreen(Page(), 4, 2, {}, {"p       mmmmmmmmmmmmmmmmmmmmmmmmmmmmm"}, legend));
    EXPECT_TRUE(
        ExpectScreen(Page(), 5, 13, {" 1 - Print Input Form "}, {std::string(22, 'm')}, legend));
    EXPECT_TRUE(ExpectScreen(Page(), 24, 1, {}, {std::string(80, 'm')}, legend));
}

TEST_F(ConfigureFromMainMenuTest, FailedRewriteShowsThePathErrorAndTheNewColours) {
    testing::WriteBytes(dir.File("plain"), "not a folder");
    functions.configureSystem = [this](state::ProgramState& s) {
        ConfigureSystem(s, dir.File("plain") + "/" + kSettingsFileName);
    };
    Start(Colours(0));
    // The last Enter answers the error report, so the final page is the main menu again and the
    // one before it is the report.
    Script({"4", "1", "m", kEnter, kIdle, kEnter});
    EXPECT_FALSE(RunMainMenu());
    // Stops the test when there are fewer than two pages, as the unsigned index below would wrap
    // round.
    ASSERT_GE(waits.size(), 2U);
    const platform::ScreenPage& report = waits[waits.size() - 2];
    EXPECT_TRUE(ExpectScreen(report, 12, 16, {"Path/File Access Error,"}));
    EXPECT_TRUE(ExpectScreen(report, 13, 16, {"   or Path Not Found."}));
    EXPECT_EQ(state.settings.Monochrome, 1);
    EXPECT_TRUE(ExpectScreen(Page(), 1, 1, {}, {kTitleBar}, {{'t', 0x07}, {'w', 0x0F}}));
}

} // namespace
} // namespace larkspan::config

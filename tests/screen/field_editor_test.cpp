#include "platform/scripted_console.h"
#include "screen/field_editor.h"
#include "screen/video.h"
#include "tests/support/screen_expect.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace larkspan::screen {
namespace {

namespace keys = platform::keys;
using platform::CursorShape;
using platform::ScriptedConsole;
using platform::Sound;
using testing::CursorAt;
using testing::ExpectScreen;
using testing::FillPage;

constexpr int kRow = 5;
constexpr int kColumn = 10;
constexpr int kForeground = 15;
constexpr int kBackground = 1;
constexpr std::uint8_t kFieldAttribute = 0x1F;
constexpr std::uint8_t kBackdrop = 0x47;

const Key kRight = keys::Ext(keys::Right);
const Key kLeft = keys::Ext(keys::Left);
const Key kDel = keys::Ext(keys::Del);
const Key kIns = keys::Ext(keys::Ins);
const Key kBackspace = keys::Char(keys::Backspace);
const Key kEnter = keys::Char(keys::Enter);
const Key kEsc = keys::Char(keys::Esc);
const Key kTab = keys::Char(keys::Tab);

std::vector<Sound> ErrorSounds(int times) {
    std::vector<Sound> sounds;
    for (int i = 0; i < times; ++i) {
        sounds.push_back({Sound::Kind::Tone, 1000, 1});
        sounds.push_back({Sound::Kind::Tone, 1500, 2});
        sounds.push_back({Sound::Kind::Tone, 500, 1});
    }
    return sounds;
}

struct EditCase {
    const char* what;
    int width;
    std::string initial;
    int exitKeyIn;
    std::vector<Key> keys;
    std::string text;
    int exitKey;
    int position; // cursor place in the text when the edit ended: 1 = first cell
    int errorSounds;
};

std::vector<Key> Typed(std::string_view text) {
    std::vector<Key> typed;
    for (char c : text) {
        typed.push_back(keys::Char(static_cast<unsigned char>(c)));
    }
    return typed;
}

std::vector<Key> Then(std::vector<Key> first, const std::vector<Key>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

TEST(EditFieldTest, KeysEditTheTextAndEndTheEditAsTheirTablesSay) {
    const std::vector<EditCase> cases = {
        {"Right stops just behind the text",
         5,
         "AB",
         999,
         {kRight, kRight, kRight, kEnter},
         "AB",
         13,
         3,
         1},
        {"Left stops at the first cell",
         5,
         "AB",
         999,
         {kRight, kLeft, kLeft, kEnter},
         "AB",
         13,
         1,
         1},
        {"overwrite replaces in a full field",
         3,
         "ABC",
         999,
         {kRight, keys::Char('x'), kEnter},
         "AxC",
         13,
         3,
         0},
        {"insert is refused in a full field",
         3,
         "ABC",
         999,
         {kIns, kRight, keys::Char('x'), kEnter},
         "ABC",
         13,
         2,
         1},
        {"insert moves the tail on",
         5,
         "ABC",
         999,
         {kIns, kRight, keys::Char('x'), kEnter},
         "AxBC",
         13,
         3,
         0},
        {"insert twice is overwrite again",
         5,
         "ABC",
         999,
         {kIns, kIns, keys::Char('x'), kEnter},
         "xBC",
         13,
         2,
         0},
        {"typing stops at the width", 2, "", 999, Then(Typed("abc"), {kEnter}), "ab", 13, 3, 1},
        {"typing behind the text appends", 6, "AB", 999,
         Then({kRight, kRight}, Then(Typed("cd"), {kEnter})), "ABcd", 13, 5, 0},
        {"Del behind the text is refused",
         5,
         "AB",
         999,
         {kRight, kRight, kDel, kEnter},
         "AB",
         13,
         3,
         1},
        {"Del removes the character under the cursor",
         5,
         "ABC",
         999,
         {kRight, kDel, kEnter},
         "AC",
         13,
         2,
         0},
        {"Backspace behind the text removes the last character",
         5,
         "AB",
         999,
         {kRight, kRight, kBackspace, kEnter},
         "A",
         13,
         2,
         0},
        {"Backspace removes the character before the cursor",
         5,
         "ABC",
         999,
         {kRight, kRight, kBackspace, kEnter},
         "AC",
         13,
         2,
         0},
        {"Backspace on the first cell is refused",
         5,
         "AB",
         999,
         {kBackspace, kEnter},
         "AB",
         13,
         1,
         1},
        {"exit keys refused when exitKey is 0",
         5,
         "AB",
         0,
         {kTab, keys::Ext(keys::F1), keys::Ext(keys::Up), keys::Ext(keys::Down),
          keys::Ext(keys::Home), keys::Ext(keys::PgDn), kEnter},
         "AB",
         13,
         1,
         6},
        {"Esc ends when exitKey is 0", 5, "AB", 0, {kTab, kEsc}, "AB", 27, 1, 1},
        {"Esc returns the edited text", 5, "AB", 999, Then(Typed("xy"), {kEsc}), "xy", 27, 3, 0},
        {"Tab ends", 5, "AB", 999, {kRight, kTab}, "AB", 9, 2, 0},
        {"F1 ends", 5, "AB", 99, {keys::Ext(keys::F1)}, "AB", 59, 1, 0},
        {"F10 ends", 5, "AB", 99, {keys::Ext(keys::F10)}, "AB", 68, 1, 0},
        {"Up ends", 5, "AB", 99, {keys::Ext(keys::Up)}, "AB", 72, 1, 0},
        {"Down ends", 5, "AB", 99, {keys::Ext(keys::Down)}, "AB", 80, 1, 0},
        {"PgUp ends", 5, "AB", 99, {keys::Ext(keys::PgUp)}, "AB", 73, 1, 0},
        {"PgDn ends", 5, "AB", 99, {keys::Ext(keys::PgDn)}, "AB", 81, 1, 0},
        {"End ends without moving", 5, "AB", 99, {keys::Ext(keys::End)}, "AB", 79, 1, 0},
        {"Home ends without moving",
         5,
         "AB",
         999,
         {kRight, kRight, keys::Ext(keys::Home)},
         "AB",
         71,
         3,
         0},
        {"tilde is refused, right brace accepted", 5, "", 999, Then(Typed("~}"), {kEnter}), "}", 13,
         2, 1},
        {"blank and other printables accepted", 5, "", 999, Then(Typed(" !A{"), {kEnter}), " !A{",
         13, 5, 0},
        {"DEL and control characters refused",
         5,
         "",
         999,
         {keys::Char(127), keys::Ctrl('a'), keys::Char(10), kEnter},
         "",
         13,
         1,
         3},
        {"other extended keys refused",
         5,
         "AB",
         999,
         {keys::Ext(15), keys::Ext(133), keys::Ext(115), kEnter},
         "AB",
         13,
         1,
         3},
    };
    for (const auto& c : cases) {
        ScriptedConsole console;
        for (const Key& key : c.keys) {
            console.Press(key);
        }
        int exitKey = c.exitKeyIn;
        std::string text = c.initial;
        EditField(console, kRow, kColumn, c.width, kForeground, kBackground, exitKey, text);
        EXPECT_EQ(text, c.text) << c.what;
        EXPECT_EQ(exitKey, c.exitKey) << c.what;
        EXPECT_EQ(console.Video().cursorColumn - (kColumn - 1), c.position) << c.what;
        EXPECT_EQ(console.Sounds(), ErrorSounds(c.errorSounds)) << c.what;
        EXPECT_EQ(console.KeysLeft(), 0U) << c.what;
    }
}

TEST(EditFieldTest, PaintsTheFieldAndStartsOnItsFirstCell) {
    ScriptedConsole console;
    FillPage(console.Video(), U'·', kBackdrop);
    console.Video().cursorShape = CursorShape::Block;
    std::vector<ScreenPage> atWait;
    console.onWait = [&](const ScreenPage& page) { atWait.push_back(page); };
    console.Type("Z").Press(kEnter);
    int exitKey = 999;
    std::string text = "ABC";
    EditField(console, kRow, kColumn, 6, kForeground, kBackground, exitKey, text);

    ASSERT_EQ(atWait.size(), 2U);
    EXPECT_TRUE(ExpectScreen(atWait[0], kRow, kColumn - 1, {"·ABC   ·"}, {"bffffffb"},
                             {{'f', kFieldAttribute}, {'b', kBackdrop}},
                             CursorAt{kRow, kColumn, true}));
    EXPECT_EQ(atWait[0].foreground, kForeground);
    EXPECT_EQ(atWait[0].background, kBackground);
    // The shape is left as it was until Ins is pressed.
    EXPECT_EQ(atWait[0].cursorShape, CursorShape::Block);
    EXPECT_TRUE(ExpectScreen(console.Video(), kRow, kColumn - 1, {"·ZBC   ·"}, {"bffffffb"},
                             {{'f', kFieldAttribute}, {'b', kBackdrop}},
                             CursorAt{kRow, kColumn + 1, false}));
    EXPECT_EQ(console.Video().cursorShape, CursorShape::Line);
    EXPECT_EQ(text, "ZBC");
}

TEST(EditFieldTest, InsertIsABlockCursorAndOverwriteALine) {
    ScriptedConsole console;
    std::vector<CursorShape> shapes;
    console.onWait = [&](const ScreenPage& page) { shapes.push_back(page.cursorShape); };
    console.Press(kIns).Press(kIns).Press(kIns).Press(kEnter);
    int exitKey = 999;
    std::string text;
    EditField(console, kRow, kColumn, 4, kForeground, kBackground, exitKey, text);
    EXPECT_EQ(shapes, (std::vector<CursorShape>{CursorShape::Line, CursorShape::Block,
                                                CursorShape::Line, CursorShape::Block}));
    // Ending in insert mode still leaves the line cursor, hidden.
    EXPECT_EQ(console.Video().cursorShape, CursorShape::Line);
    EXPECT_FALSE(console.Video().cursorVisible);
}

TEST(EditFieldTest, TheErrorSoundComesBeforeTheNextKeyIsAwaited) {
    ScriptedConsole console;
    std::vector<std::size_t> soundsAtWait;
    console.onWait = [&](const ScreenPage&) { soundsAtWait.push_back(console.Sounds().size()); };
    console.Type("~~").Press(kEnter);
    int exitKey = 999;
    std::string text;
    EditField(console, kRow, kColumn, 4, kForeground, kBackground, exitKey, text);
    EXPECT_EQ(soundsAtWait, (std::vector<std::size_t>{0, 3, 6}));
}

// Which cells of the page one key writes: before the key is read every cell
// is stamped with a mark; the cells without it afterwards are those written.
struct RepaintCase {
    const char* what;
    std::string initial;
    std::vector<Key> before; // keys that bring the cursor to its place
    Key key;
    std::string cells; // the field's row from kColumn on after the key; '·' not written
    std::string attrs; // f: written in the field's colours, b: the mark's
};

TEST(EditFieldTest, OnlyTheCellsThatChangeAreWritten) {
    const std::vector<RepaintCase> cases = {
        {"Del rewrites the tail and one blank",
         "ABCDEF",
         {kRight, kRight},
         kDel,
         "··DEF ···",
         "bbffffbbb"},
        {"Backspace rewrites from the cell before",
         "ABCDEF",
         {kRight, kRight},
         kBackspace,
         "·CDEF ···",
         "bfffffbbb"},
        {"Backspace behind the text blanks one cell", "ABCDEF", std::vector<Key>(6, kRight),
         kBackspace, "····· ···", "bbbbbfbbb"},
        {"overwrite writes one cell",
         "ABCDEF",
         {kRight},
         keys::Char('x'),
         "·x·······",
         "bfbbbbbbb"},
        {"appending writes one cell",
         "ABC",
         {kRight, kRight, kRight},
         keys::Char('x'),
         "···x·····",
         "bbbfbbbbb"},
        {"insert rewrites the tail",
         "ABCDEF",
         {kIns, kRight},
         keys::Char('x'),
         "·xBCDEF··",
         "bffffffbb"},
        {"moving writes nothing", "ABCDEF", {kRight}, kRight, "·········", "bbbbbbbbb"},
        {"Ins writes nothing", "ABCDEF", {}, kIns, "·········", "bbbbbbbbb"},
        {"a refused key writes nothing", "ABCDEF", {}, keys::Char('~'), "·········", "bbbbbbbbb"},
    };
    for (const auto& c : cases) {
        ScriptedConsole console;
        for (const Key& key : c.before) {
            console.Press(key);
        }
        console.Press(c.key).Press(kEsc);
        std::size_t waits = 0;
        ScreenPage afterKey;
        console.onWait = [&](const ScreenPage& page) {
            ++waits;
            if (waits == c.before.size() + 1) {
                FillPage(console.Video(), U'·', kBackdrop);
            } else if (waits == c.before.size() + 2) {
                afterKey = page;
            }
        };
        int exitKey = 999;
        std::string text = c.initial;
        EditField(console, kRow, kColumn, 8, kForeground, kBackground, exitKey, text);

        // Every other row must be untouched too.
        ScreenPage expected = afterKey;
        FillPage(expected, U'·', kBackdrop);
        for (int column = kColumn; column < kColumn + 9; ++column) {
            expected.At(kRow, column) = afterKey.At(kRow, column);
        }
        EXPECT_TRUE(expected.cells == afterKey.cells) << c.what << ": a cell off the row written";
        EXPECT_TRUE(ExpectScreen(afterKey, kRow, kColumn, {c.cells}, {c.attrs},
                                 {{'f', kFieldAttribute}, {'b', kBackdrop}}))
            << c.what;
    }
}

TEST(EditFieldTest, AFieldNeverRunsOffItsRow) {
    ScriptedConsole console;
    FillPage(console.Video(), U'·', kBackdrop);
    console.Type("abcdef").Press(kEnter);
    int exitKey = 999;
    std::string text;
    // Columns 76 to 83 would leave the row: the field is cut so that it and
    // the cell behind it stay on it.
    EditField(console, kRow, 76, 8, kForeground, kBackground, exitKey, text);
    EXPECT_EQ(text, "abcd");
    EXPECT_EQ(console.Sounds(), ErrorSounds(2));
    EXPECT_TRUE(ExpectScreen(console.Video(), kRow, 75, {"·abcd·"}, {"bffffb"},
                             {{'f', kFieldAttribute}, {'b', kBackdrop}},
                             CursorAt{kRow, 80, false}));
    // Nothing ran on into the next row.
    std::string markedRow;
    for (int column = 1; column <= 80; ++column) {
        markedRow += "·";
    }
    EXPECT_TRUE(ExpectScreen(console.Video(), kRow + 1, 1, {markedRow}));
}

TEST(EditFieldTest, AnInitialTextLongerThanTheFieldIsCutToIt) {
    ScriptedConsole console;
    FillPage(console.Video(), U'·', kBackdrop);
    console.Press(kEnter);
    int exitKey = 999;
    std::string text = "ABCDEFG";
    EditField(console, kRow, kColumn, 4, kForeground, kBackground, exitKey, text);
    EXPECT_EQ(text, "ABCD");
    EXPECT_TRUE(ExpectScreen(console.Video(), kRow, kColumn, {"ABCD·"}, {"ffffb"},
                             {{'f', kFieldAttribute}, {'b', kBackdrop}}));
}

} // namespace
} // namespace larkspan::screen

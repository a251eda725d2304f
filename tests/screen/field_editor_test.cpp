// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "platform/console/scripted_console.h"
#include "screen/field_editor.h"
#include "screen/video.h"
#include "tests/support/keys.h"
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
using namespace testing::keys;
using testing::FillPage;

// Scripts whole edit sessions for EditField on a ScriptedConsole and compares the returned text
// and ending key, the page, the cursor and the sounds with fixed expectations. Keys are queued
// before EditField is called, because it keeps reading until one of them ends the edit. Two tables
// carry most of the cases: one checks the outcome of a session, the other which cells a single key
// repaints. Where the state during an edit matters, the onWait hook sees the page once before each
// key is read, so it shows the effect of the keys before that one. The hook therefore has to be
// set before the call too.
constexpr int kRow = 5;
constexpr int kColumn = 10;
constexpr int kForeground = 15;
constexpr int kBackground = 1;
// Background in the high four bits, foreground in the low four: 1 * 16 + 15 = 31 = 0x1F. It has to
// change along with kForeground and kBackground.
constexpr std::uint8_t kFieldAttribute = 0x1F;
// Must differ from kFieldAttribute; otherwise a cell painted by the field could not be told from
// an untouched one by its colours.
constexpr std::uint8_t kBackdrop = 0x47;

// One refused key sounds as three tones, so times = 2 gives six entries. With 0 the list is empty,
// and comparing against it proves that nothing sounded at all.
std::vector<Sound> ErrorSounds(int times) {
    std::vector<Sound> sounds;
    for (int i = 0; i < times; ++i) {
        sounds.push_back({Sound::Kind::Tone, 1000, 1});
        sounds.push_back({Sound::Kind::Tone, 1500, 2});
        sounds.push_back({Sound::Kind::Tone, 500, 1});
    }
    return sounds;
}

// One edit session and its expected outcome. The last of the keys has to be one that ends the edit
// under the chosen endKeys, since the test also demands that no key is left over.
struct EditCase {
    const char* what;
    // Number of cells in the field. The cursor may stand one cell further, so position runs from 1
    // to width + 1: "ab" in a field of width 2 ends at position 3.
    int width;
    std::string initial;
    // Decides whether Tab, the function keys and the vertical moves end the edit or are refused
    // like any other unusable key.
    EndKeys endKeys;
    std::vector<Key> keys;
    std::string text;
    Key endedBy;
    int position; // cursor place in the text when the edit ended: 1 = first cell
    // Counts refused keys, not tones; ErrorSounds turns each into its three tones.
    int errorSounds;
};

// The cast keeps bytes above 127 positive where char is signed; without it they would reach
// keys::Char as negative numbers.
std::vector<Key> Typed(std::string_view text) {
    std::vector<Key> typed;
    for (char c : text) {
        typed.push_back(keys::Char(static_cast<unsigned char>(c)));
    }
    return typed;
}

// Takes its first list by value, so it can append to its own copy and callers can pass
// temporaries. Calls nest to the right: Then({kRight, kRight}, Then(Typed("cd"), {kEnter})) yields
// Right, Right, c, d, Enter.
std::vector<Key> Then(std::vector<Key> first, const std::vector<Key>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Covers cursor limits, overwrite and insert, deleting, the ending keys and the accepted
// characters. A refused key changes neither text nor cursor and costs one error sound, so a case
// can mix refused and accepted keys and still have one exact outcome.
TEST(EditFieldTest, KeysEditTheTextAndEndTheEditAsTheirTablesSay) {
    // Designated initialisers must follow the order of the fields in EditCase. To trace one: Ins,
    // Right, x on "ABC" in width 5 moves the cursor to 2, inserts there and steps on, giving
    // "AxBC" and position 3. With width 3 the same keys find no room, so the text stays "ABC", the
    // cursor stays at 2 and one error sounds.
    const std::vector<EditCase> cases = {
        {.what = "Right stops just behind the text",
         .width = 5,
         .initial = "AB",
         .endKeys = EndKeys::AlsoMoves,
         .keys = {kRight, kRight, kRight, kEnter},
         .text = "AB",
         .endedBy = keys::Char(keys::Enter),
         .position = 3,
         .errorSounds = 1},
        {.what = "Left stops at the first cell",
         .width = 5,
         .initial = "AB",
         .endKeys = EndKeys::AlsoMoves,
         .keys = {kRight, kLeft, kLeft, kEnter},
         .text = "AB",
         .endedBy = keys::Char(keys::Enter),
         .position = 1,
         .errorSounds = 1},
        {.what = "overwrite replaces in a full field",
         .width = 3,
         .initial = "ABC",
         .endKeys = EndKeys::AlsoMoves,
         .keys = {kRight, keys::Char('x'), kEnter},
         .text = "AxC",
         .endedBy = keys::Char(keys::Enter),
         .position = 3,
         .errorSounds = 0},
        {.what = "insert is refused in a full field",
         .width = 3,
         .initial = "ABC",
         .endKeys = EndKeys::AlsoMoves,
         .keys = {kIns, kRight, keys::Char('x'), kEnter},
         .text = "ABC",
         .endedBy = keys::Char(keys::Enter),
         .position = 2,
         .errorSounds = 1},
        {.what = "insert moves the tail on",
         .width = 5,
         .initial = "ABC",
         .endKeys = EndKeys::AlsoMoves,
         .keys = {kIns, kRight, keys::Char('x'), kEnter},
         .text = "AxBC",
         .endedBy = keys::Char(keys::Enter),
         .position = 3,
         .errorSounds = 0},
        {.what = "insert twice is overwrite again",
         .width = 5,
         .initial = "ABC",
         .endKeys = EndKeys::AlsoMoves,
         .keys = {kIns, kIns, keys::Char('x'), kEnter},
         .text = "xBC",
         .endedBy = keys::Char(keys::Enter),
         .position = 2,
         .errorSounds = 0},
        {.what = "typing stops at the width",
         .width = 2,
         .initial = "",
         .endKeys = EndKeys::AlsoMoves,
         .keys = Then(Typed("abc"), {kEnter}),
         .text = "ab",
         .endedBy = keys::Char(keys::Enter),
         .position = 3,
         .errorSounds = 1},
        {.what = "typing behind the text appends",
         .width = 6,
         .initial = "AB",
         .endKeys = EndKeys::AlsoMoves,
         .keys = Then({kRight, kRight}, Then(Typed("cd"), {kEnter})),
         .text = "ABcd",
         .endedBy = keys::Char(keys::Enter),
         .position = 5,
         .errorSounds = 0},
        {.what = "Del behind the text is refused",
         .width = 5,
         .initial = "AB",
         .endKeys = EndKeys::AlsoMoves,
         .keys = {kRight, kRight, kDel, kEnter},
         .text = "AB",
         .endedBy = keys::Char(keys::Enter),
         .position = 3,
         .errorSounds = 1},
        {.what = "Del removes the character under the cursor",
         .width = 5,
         .initial = "ABC",
         .endKeys = EndKeys::AlsoMoves,
         .keys = {kRight, kDel, kEnter},
         .text = "AC",
         .endedBy = keys::Char(keys::Enter),
         .position = 2,
         .errorSounds = 0},
        {.what = "Backspace behind the text removes the last character",
         .width = 5,
         .initial = "AB",
         .endKeys = EndKeys::AlsoMoves,
         .keys = {kRight, kRight, kBackspace, kEnter},
         .text = "A",
         .endedBy = keys::Char(keys::Enter),
         .position = 2,
         .errorSounds = 0},
        {.what = "Backspace removes the character before the cursor",
         .width = 5,
         .initial = "ABC",
         .endKeys = EndKeys::AlsoMoves,
         .keys = {kRight, kRight, kBackspace, kEnter},
         .text = "AC",
         .endedBy = keys::Char(keys::Enter),
         .position = 2,
         .errorSounds = 0},
        {.what = "Backspace on the first cell is refused",
         .width = 5,
         .initial = "AB",
         .endKeys = EndKeys::AlsoMoves,
         .keys = {kBackspace, kEnter},
         .text = "AB",
         .endedBy = keys::Char(keys::Enter),
         .position = 1,
         .errorSounds = 1},
        {.what = "moving keys refused when only Enter and Esc end the edit",
         .width = 5,
         .initial = "AB",
         .endKeys = EndKeys::EnterAndEscOnly,
         .keys = {kTab, keys::Ext(keys::F1), keys::Ext(keys::Up), keys::Ext(keys::Down),
                  keys::Ext(keys::Home), keys::Ext(keys::PgDn), kEnter},
         .text = "AB",
         .endedBy = keys::Char(keys::Enter),
         .position = 1,
         .errorSounds = 6},
        {.what = "Esc ends when only Enter and Esc end the edit",
         .width = 5,
         .initial = "AB",
         .endKeys = EndKeys::EnterAndEscOnly,
         .keys = {kTab, kEsc},
         .text = "AB",
         .endedBy = keys::Char(keys::Esc),
         .position = 1,
         .errorSounds = 1},
        {.what = "Tab with its scan code ends as the plain key",
         .width = 5,
         .initial = "AB",
         .endKeys = EndKeys::AlsoMoves,
         .keys = {Key{keys::Tab, 15}},
         .text = "AB",
         .endedBy = keys::Char(keys::Tab),
         .position = 1,
         .errorSounds = 0},
        {.what = "Enter with its scan code",
         .width = 5,
         .initial = "AB",
         .endKeys = EndKeys::EnterAndEscOnly,
         .keys = {Key{keys::Enter, 28}},
         .text = "AB",
         .endedBy = keys::Char(keys::Enter),
         .position = 1,
         .errorSounds = 0},
        {.what = "Esc returns the edited text",
         .width = 5,
         .initial = "AB",
         .endKeys = EndKeys::AlsoMoves,
         .keys = Then(Typed("xy"), {kEsc}),
         .text = "xy",
         .endedBy = keys::Char(keys::Esc),
         .position = 3,
         .errorSounds = 0},
        {.what = "Tab ends",
         .width = 5,
         .initial = "AB",
         .endKeys = EndKeys::AlsoMoves,
         .keys = {kRight, kTab},
         .text = "AB",
         .endedBy = keys::Char(keys::Tab),
         .position = 2,
         .errorSounds = 0},
        {.what = "F1 ends",
         .width = 5,
         .initial = "AB",
         .endKeys = EndKeys::AlsoMoves,
         .keys = {keys::Ext(keys::F1)},
         .text = "AB",
         .endedBy = keys::Ext(keys::F1),
         .position = 1,
         .errorSounds = 0},
        {.what = "F10 ends",
         .width = 5,
         .initial = "AB",
         .endKeys = EndKeys::AlsoMoves,
         .keys = {keys::Ext(keys::F10)},
         .text = "AB",
         .endedBy = keys::Ext(keys::F10),
         .position = 1,
         .errorSounds = 0},
        {.what = "Up ends",
         .width = 5,
         .initial = "AB",
         .endKeys = EndKeys::AlsoMoves,
         .keys = {keys::Ext(keys::Up)},
         .text = "AB",
         .endedBy = keys::Ext(keys::Up),
         .position = 1,
         .errorSounds = 0},
        {.what = "Down ends",
         .width = 5,
         .initial = "AB",
         .endKeys = EndKeys::AlsoMoves,
         .keys = {keys::Ext(keys::Down)},
         .text = "AB",
         .endedBy = keys::Ext(keys::Down),
         .position = 1,
         .errorSounds = 0},
        {.what = "PgUp ends",
         .width = 5,
         .initial = "AB",
         .endKeys = EndKeys::AlsoMoves,
         .keys = {keys::Ext(keys::PgUp)},
         .text = "AB",
         .endedBy = keys::Ext(keys::PgUp),
         .position = 1,
         .errorSounds = 0},
        {.what = "PgDn ends",
         .width = 5,
         .initial = "AB",
         .endKeys = EndKeys::AlsoMoves,
         .keys = {keys::Ext(keys::PgDn)},
         .text = "AB",
         .endedBy = keys::Ext(keys::PgDn),
         .position = 1,
         .errorSounds = 0},
        {.what = "End ends without moving",
         .width = 5,
         .initial = "AB",
         .endKeys = EndKeys::AlsoMoves,
         .keys = {keys::Ext(keys::End)},
         .text = "AB",
         .endedBy = keys::Ext(keys::End),
         .position = 1,
         .errorSounds = 0},
        {.what = "Home ends without moving",
         .width = 5,
         .initial = "AB",
         .endKeys = EndKeys::AlsoMoves,
         .keys = {kRight, kRight, keys::Ext(keys::Home)},
         .text = "AB",
         .endedBy = keys::Ext(keys::Home),
         .position = 3,
         .errorSounds = 0},
        {.what = "tilde is refused, right brace accepted",
         .width = 5,
         .initial = "",
         .endKeys = EndKeys::AlsoMoves,
         .keys = Then(Typed("~}"), {kEnter}),
         .text = "}",
         .endedBy = keys::Char(keys::Enter),
         .position = 2,
         .errorSounds = 1},
        {.what = "blank and other printables accepted",
         .width = 5,
         .initial = "",
         .endKeys = EndKeys::AlsoMoves,
         .keys = Then(Typed(" !A{"), {kEnter}),
         .text = " !A{",
         .endedBy = keys::Char(keys::Enter),
         .position = 5,
         .errorSounds = 0},
        {.what = "DEL and control characters refused",
         .width = 5,
         .initial = "",
         .endKeys = EndKeys::AlsoMoves,
         .keys = {keys::Char(127), keys::Ctrl('a'), keys::Char(10), kEnter},
         .text = "",
         .endedBy = keys::Char(keys::Enter),
         .position = 1,
         .errorSounds = 3},
        {.what = "other extended keys refused",
         .width = 5,
         .initial = "AB",
         .endKeys = EndKeys::AlsoMoves,
         .keys = {keys::Ext(15), keys::Ext(133), keys::Ext(115), kEnter},
         .text = "AB",
         .endedBy = keys::Char(keys::Enter),
         .position = 1,
         .errorSounds = 3},
    };
    // A fresh console for each case, so that sounds, unread keys and the cursor of one case cannot
    // leak into the next.
    for (const auto& c : cases) {
        ScriptedConsole console;
        for (const Key& key : c.keys) {
            console.Press(key);
        }
        const Edited edited = EditField(console, {kRow, kColumn, c.width}, kForeground, kBackground,
                                        c.initial, c.endKeys);
        // These are EXPECT checks with the case name streamed in, so one run reports every failing
        // aspect of every case and says which case it belongs to.
        EXPECT_EQ(edited.text, c.text) << c.what;
        // The cases that press Key{keys::Tab, 15} and Key{keys::Enter, 28} expect the plain
        // keys::Char form back, so callers can compare the ending key without regard to scan
        // codes.
        EXPECT_EQ(edited.key, c.endedBy) << c.what;
        // Turns the screen column into a place in the text. With kColumn = 10, a cursor left in
        // column 12 gives 12 - 9 = 3, the cell just behind "AB".
        EXPECT_EQ(console.Video().cursorColumn - (kColumn - 1), c.position) << c.what;
        // Compares the whole list, so the pitch, length and order of the tones count as well as
        // their number.
        EXPECT_EQ(console.Sounds(), ErrorSounds(c.errorSounds)) << c.what;
        // Shows that the edit ended on the last key and not before. An earlier key that wrongly
        // ended it would leave the rest of the script unread.
        EXPECT_EQ(console.KeysLeft(), 0U) << c.what;
    }
}

// Compares the page at two moments: before the first key, when only the initial painting has
// happened, and after EditField has returned.
TEST(EditFieldTest, PaintsTheFieldAndStartsOnItsFirstCell) {
    ScriptedConsole console;
    // Marks the whole page with a glyph and a colour that the field does not use, so the cells
    // beside the field show whether the painting kept to its width.
    FillPage(console.Video(), U'·', kBackdrop);
    // Block is chosen because the edit leaves Line behind. Starting from Line, the checks below
    // could not tell a shape left alone from one that was set.
    console.Video().cursorShape = CursorShape::Block;
    std::vector<ScreenPage> atWait;
    // Stores a copy of each page, since the live page goes on changing as later keys are handled.
    console.onWait = [&](const ScreenPage& page) { atWait.push_back(page); };
    console.Type("Z").Press(kEnter);
    const std::string text =
        EditField(console, {kRow, kColumn, 6}, kForeground, kBackground, "ABC", EndKeys::AlsoMoves)
            .text;

    // An ASSERT, because atWait[0] is read below. Two keys, Z and Enter, mean two waits.
    ASSERT_EQ(atWait.size(), 2U);
    // Starts one column before the field, so the eight cells are a mark, the six cells of the
    // field and another mark. The blanks after "ABC" must carry the field's colours too: the field
    // is painted to its full width, not just under its text.
    EXPECT_TRUE(ExpectScreen(atWait[0], kRow, kColumn - 1, {"·ABC   ·"}, {"bffffffb"},
                             {{'f', kFieldAttribute}, {'b', kBackdrop}},
                             CursorAt{kRow, kColumn, true}));
    // The page's current colours are checked apart from the attributes of the cells.
    EXPECT_EQ(atWait[0].foreground, kForeground);
    EXPECT_EQ(atWait[0].background, kBackground);
    // The shape is left as it was until Ins is pressed.
    EXPECT_EQ(atWait[0].cursorShape, CursorShape::Block);
    // Z replaced the A and moved the cursor on one cell. The painted field stays on the page after
    // the edit, but the cursor is hidden.
    EXPECT_TRUE(ExpectScreen(console.Video(), kRow, kColumn - 1, {"·ZBC   ·"}, {"bffffffb"},
                             {{'f', kFieldAttribute}, {'b', kBackdrop}},
                             CursorAt{kRow, kColumn + 1, false}));
    // Ins was never pressed here, so the line shape comes from the end of the edit itself.
    EXPECT_EQ(console.Video().cursorShape, CursorShape::Line);
    EXPECT_EQ(text, "ZBC");
}

// Ins toggles between the two modes, and the cursor shape is what tells the user which one is
// active.
TEST(EditFieldTest, InsertIsABlockCursorAndOverwriteALine) {
    ScriptedConsole console;
    std::vector<CursorShape> shapes;
    console.onWait = [&](const ScreenPage& page) { shapes.push_back(page.cursorShape); };
    // Three presses of Ins, an odd number, leave the editor in insert mode when Enter arrives.
    // Only then does the final check on the line shape mean anything.
    console.Press(kIns).Press(kIns).Press(kIns).Press(kEnter);
    const std::string text =
        EditField(console, {kRow, kColumn, 4}, kForeground, kBackground, "", EndKeys::AlsoMoves)
            .text;
    EXPECT_EQ(text, "");
    // Four keys give four samples, each taken before its key is read: the starting shape, then the
    // shape after the first, second and third Ins.
    EXPECT_EQ(shapes, (std::vector<CursorShape>{CursorShape::Line, CursorShape::Block,
                                                CursorShape::Line, CursorShape::Block}));
    // Ending in insert mode still leaves the line cursor, hidden.
    EXPECT_EQ(console.Video().cursorShape, CursorShape::Line);
    EXPECT_FALSE(console.Video().cursorVisible);
}

TEST(EditFieldTest, TheErrorSoundComesBeforeTheNextKeyIsAwaited) {
    ScriptedConsole console;
    std::vector<std::size_t> soundsAtWait;
    // Records how many tones have been made so far each time a key is awaited; the page itself is
    // not needed.
    console.onWait = [&](const ScreenPage&) { soundsAtWait.push_back(console.Sounds().size()); };
    console.Type("~~").Press(kEnter);
    const std::string text =
        EditField(console, {kRow, kColumn, 4}, kForeground, kBackground, "", EndKeys::AlsoMoves)
            .text;
    EXPECT_EQ(text, ""); // the tilde is refused
    // Each refused tilde adds its three tones before the next wait. A sound made only after the
    // following key was read would show up one sample late.
    EXPECT_EQ(soundsAtWait, (std::vector<std::size_t>{0, 3, 6}));
}

// Which cells of the page one key writes: before the key is read every cell
// is stamped with a mark; the cells without it afterwards are those written.
struct RepaintCase {
    const char* what;
    std::string initial;
    std::vector<Key> before; // keys that bring the cursor to its place
    Key key;
    // Nine characters: the eight cells of the field and the one behind it. A blank here means a
    // space was written, which is not the same as a cell left alone.
    std::string cells; // the field's row from kColumn on after the key; '·' not written
    std::string attrs; // f: written in the field's colours, b: the mark's
};

// Pins down how little is repainted for each key, which the final page alone cannot show, since
// rewriting a cell with the same content leaves no trace there.
TEST(EditFieldTest, OnlyTheCellsThatChangeAreWritten) {
    // Tracing the first case: two Rights put the cursor on C, and Del leaves "ABDEF". Cells 3 to 5
    // now show D, E and F, cell 6 held the old F and is blanked, and the first two cells and the
    // last three keep the mark.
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
        // Esc makes the editor wait once more after the key under test, and the result is picked
        // up at that wait.
        console.Press(c.key).Press(kEsc);
        std::size_t waits = 0;
        ScreenPage afterKey;
        console.onWait = [&](const ScreenPage& page) {
            ++waits;
            // With two keys in before, wait 3 comes just ahead of the key under test and stamps
            // the page, and wait 4 comes just after it and takes the copy. Stamping any earlier
            // would count the initial painting or the cursor keys. It goes through console.Video()
            // because the hook's page is const.
            if (waits == c.before.size() + 1) {
                FillPage(console.Video(), U'·', kBackdrop);
            } else if (waits == c.before.size() + 2) {
                // Copied while the editor is still waiting, so anything written when the edit ends
                // is not put down to the key.
                afterKey = page;
            }
        };
        const std::string text = EditField(console, {kRow, kColumn, 8}, kForeground, kBackground,
                                           c.initial, EndKeys::AlsoMoves)
                                     .text;

        // Every other row must be untouched too.
        ScreenPage expected = afterKey;
        FillPage(expected, U'·', kBackdrop);
        // Copies columns 10 to 18 from the real page into the expected one, so the comparison can
        // fail only on cells elsewhere. These nine are judged against the table below.
        for (int column = kColumn; column < kColumn + 9; ++column) {
            expected.At(kRow, column) = afterKey.At(kRow, column);
        }
        // Compares with == inside EXPECT_TRUE, so a failure prints this message and not both pages
        // cell by cell.
        EXPECT_TRUE(expected.cells == afterKey.cells) << c.what << ": a cell off the row written";
        EXPECT_TRUE(ExpectScreen(afterKey, kRow, kColumn, {c.cells}, {c.attrs},
                                 {{'f', kFieldAttribute}, {'b', kBackdrop}}))
            << c.what;
    }
}

TEST(EditFieldTest, AFieldNeverRunsOffItsRow) {
    ScriptedConsole console;
    FillPage(console.Video(), U'·', kBackdrop);
    // Two letters more than the four cells that remain, so that the cut shows both in the text and
    // in the sounds.
    console.Type("abcdef").Press(kEnter);
    // Columns 76 to 83 would leave the row: the field is cut so that it and
    // the cell behind it stay on it.
    const std::string text =
        EditField(console, {kRow, 76, 8}, kForeground, kBackground, "", EndKeys::AlsoMoves).text;
    EXPECT_EQ(text, "abcd");
    // The letters e and f are refused, just as in a field that was given a width of 4.
    EXPECT_EQ(console.Sounds(), ErrorSounds(2));
    // Columns 75 to 80: a mark, the field in 76 to 79, and the cell behind it, still unpainted.
    // The cursor rests on that last cell because the field is full.
    EXPECT_TRUE(ExpectScreen(console.Video(), kRow, 75, {"·abcd·"}, {"bffffb"},
                             {{'f', kFieldAttribute}, {'b', kBackdrop}},
                             CursorAt{kRow, 80, false}));
    // Nothing ran on into the next row.
    std::string markedRow;
    // Appended in a loop because the dot takes more than one byte in UTF-8, so the string
    // constructor that repeats a single char cannot build the row.
    for (int column = 1; column <= 80; ++column) {
        markedRow += "·";
    }
    EXPECT_TRUE(ExpectScreen(console.Video(), kRow + 1, 1, {markedRow}));
}

TEST(EditFieldTest, AnInitialTextLongerThanTheFieldIsCutToIt) {
    ScriptedConsole console;
    FillPage(console.Video(), U'·', kBackdrop);
    // Enter comes at once, so the returned text is the initial text after cutting, with no edit in
    // between.
    console.Press(kEnter);
    const std::string text = EditField(console, {kRow, kColumn, 4}, kForeground, kBackground,
                                       "ABCDEFG", EndKeys::AlsoMoves)
                                 .text;
    EXPECT_EQ(text, "ABCD");
    // Takes in the column behind the field: its mark must survive, which shows that the E was not
    // painted there.
    EXPECT_TRUE(ExpectScreen(console.Video(), kRow, kColumn, {"ABCD·"}, {"ffffb"},
                             {{'f', kFieldAttribute}, {'b', kBackdrop}}));
}

} // namespace
} // namespace larkspan::screen

// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "platform/console/scripted_console.h"
#include "screen/dir_menu.h"
#include "screen/video.h"
#include "tests/support/keys.h"
#include "tests/support/screen_expect.h"
#include "tests/support/temp_dir.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace larkspan::screen {
namespace {

namespace keys = platform::keys;
using platform::ScriptedConsole;
using testing::ExpectScreen;
using namespace testing::keys;
using testing::TempDir;
using testing::WriteBytes;

// Drives the DIRWMENU file list with scripted keys over real temporary directories and checks the
// rows shown, the name chosen and the page left behind. A case makes its files, takes the spec
// from FileSelectionMenu, alters it if needed and hands it to RunList, which keeps the page from
// the last wait for a key. ListRows then turns that page back into text rows and a bar position.
// The spec and ListRows share the position constants below, so a case that changes the list's rows
// has to compare the screen directly.
constexpr std::uint8_t kFrame = 0x30; // black on cyan
constexpr std::uint8_t kBar = 0x71;   // blue on light grey
constexpr int kTop = 10;
constexpr int kLeft = 12;
constexpr int kBottom = 20; // 11 list rows

// The list as the file selection opens it.
DirMenuSpec FileSelectionMenu(const TempDir& dir) {
    // Designated initialisers have to follow the order in which DirMenuSpec declares its fields.
    // The search attribute is left at its default here; cases that want directories listed set it
    // to 0x10 and widen the pattern.
    return {.pattern = dir.Path().string() + "/*.QOV",
            .top = kTop,
            .left = kLeft,
            .bottom = kBottom,
            .frame = Frame::Single,
            .frameAttribute = kFrame,
            .normalAttribute = kFrame,
            .barAttribute = kBar,
            .titleColour = 0,
            .title = " Files ",
            .shadow = Shadow::GreyLowerLeft};
}

// The files are empty, since the list is judged by names alone.
void MakeFiles(const TempDir& dir, const std::vector<std::string>& names) {
    for (const auto& name : names) {
        WriteBytes(dir.File(name), "");
    }
}

// F01.QOV to Fnn.QOV.
std::vector<std::string> NumberedFiles(int count) {
    std::vector<std::string> names;
    for (int i = 1; i <= count; ++i) {
        char name[16];
        // The zero padding makes name order equal number order, so entry n of the sorted list is
        // file n, up to 99.
        std::snprintf(name, sizeof name, "F%02d.QOV", i);
        names.emplace_back(name);
    }
    return names;
}

// Runs the list on a key script and keeps the page as it was when the last
// key was awaited.
struct ListRun {
    // Empty when the list closed without a name, as after Esc.
    std::optional<std::string> chosen;
    // This is the page before the last key took effect; it stays a default page if no key was ever
    // awaited.
    ScreenPage lastShown;
    ScreenPage after;
    std::size_t sounds = 0;
};

// Each run has its own console, so nothing carries over between runs. The script has to hold the
// key that closes the list, normally Enter or Esc at its end.
ListRun RunList(const DirMenuSpec& menu, const std::vector<Key>& script, ScreenPage start = {}) {
    ScriptedConsole console;
    // The starting page must be in place before the list opens, because it is what closing the
    // list should bring back.
    console.Video() = start;
    for (const Key& key : script) {
        console.Press(key);
    }
    ListRun run;
    // Each wait overwrites the copy from the one before, so the final wait is what remains. The
    // lambda refers to the local run, which outlives the call that uses it.
    console.onWait = [&](const ScreenPage& page) { run.lastShown = page; };
    run.chosen = DIRWMENU(console, menu);
    run.after = console.Video();
    run.sounds = console.Sounds().size();
    // A key left over means that the list closed earlier than the script intended.
    EXPECT_EQ(console.KeysLeft(), 0U);
    return run;
}

// The names on the 11 list rows, each as shown (12 characters), and the row
// of the bar (0 when no row has the bar's colours).
struct Shown {
    std::vector<std::string> rows;
    int bar = 0;
};

// Reads only the fixed area from kTop to kBottom. The names take columns 13 to 24, and the blank
// cells at 12 and 25 on either side belong to the bar too.
Shown ListRows(const ScreenPage& page) {
    Shown shown;
    for (int row = kTop; row <= kBottom; ++row) {
        std::string text;
        for (int column = kLeft + 1; column <= kLeft + 12; ++column) {
            text += static_cast<char>(page.At(row, column).ch);
        }
        shown.rows.push_back(text);
        // Both ends must have the bar's colours, so a bar drawn too short does not count as one.
        if (page.At(row, kLeft).attr == kBar && page.At(row, kLeft + 13).attr == kBar) {
            EXPECT_EQ(shown.bar, 0) << "two bars";
            // Counted from 1: screen row 10 gives 1 and screen row 20 gives 11.
            shown.bar = row - kTop + 1;
        }
    }
    return shown;
}

// Fnn as the list shows it.
std::string NumberedRow(int i) {
    char text[16];
    // The name part is filled to 8 cells before the extension: F01, five blanks and .QOV make 12.
    std::snprintf(text, sizeof text, "F%02d     .QOV", i);
    return text;
}

// Expects entries first to last from the top row down; a shorter range is filled up with blank
// rows to the 11 that ListRows returns.
std::vector<std::string> NumberedRows(int first, int last) {
    std::vector<std::string> rows;
    for (int i = first; i <= last; ++i) {
        rows.push_back(NumberedRow(i));
    }
    while (rows.size() < 11) {
        rows.emplace_back(12, ' ');
    }
    return rows;
}

TEST(DirMenuTest, ShowsTheNamesSortedAndLinedUpInTheFramedList) {
    TempDir dir;
    // The names are made out of order, and NOTES.TXT must be left out by the pattern.
    MakeFiles(dir, {"SMITH.QOV", "ADAMS.QOV", "JONES.QOV", "NOTES.TXT"});
    const ListRun run = RunList(FileSelectionMenu(dir), {kDown, kEnter});
    const platform::ScreenPage& page = run.lastShown;
    const testing::AttrLegend legend = {{'f', kFrame}, {'b', kBar}, {'s', 0x08}};
    // The comparison starts at the frame's corner, row 9 and column 11. The page dates from the
    // wait for Enter, so Down has already put the bar on the second name.
    EXPECT_TRUE(ExpectScreen(page, kTop - 1, kLeft - 1,
                             {
                                 "┌[ Files ]─────┐",
                                 "│ ADAMS   .QOV │",
                                 "│ JONES   .QOV │",
                                 "│ SMITH   .QOV │",
                                 "│              │",
                             },
                             {
                                 "ffffffffffffffff",
                                 "ffffffffffffffff",
                                 "fbbbbbbbbbbbbbbf",
                                 "ffffffffffffffff",
                                 "ffffffffffffffff",
                             },
                             legend));
    EXPECT_TRUE(ExpectScreen(page, kBottom + 1, kLeft - 1, {"└──────────────┘"}, {}, legend));
    // The lower-left shadow in dark grey.
    EXPECT_TRUE(ExpectScreen(page, kBottom + 1, kLeft - 3, {}, {"ss"}, legend));
    EXPECT_TRUE(ExpectScreen(page, kBottom + 2, kLeft - 3, {}, {std::string(15, 's')}, legend));
    EXPECT_EQ(run.chosen, "JONES.QOV");
}

TEST(DirMenuTest, DirectoriesCarryABackslashAndSortAmongTheNames) {
    TempDir dir;
    MakeFiles(dir, {"TAX.QOV", "TAXES"});
    std::filesystem::create_directory(dir.File("TAX"));
    DirMenuSpec menu = FileSelectionMenu(dir);
    menu.pattern = dir.Path().string() + "/*.*";
    menu.searchAttribute = 0x10;
    const ListRun run = RunList(menu, {kEnd, kEnter});
    // By character code: "." (46), then "E" (69), then "\" (92).
    EXPECT_EQ(
        ListRows(run.lastShown).rows,
        (std::vector<std::string>{"TAX     .QOV", "TAXES       ", "TAX\\        ",
                                  std::string(12, ' '), std::string(12, ' '), std::string(12, ' '),
                                  std::string(12, ' '), std::string(12, ' '), std::string(12, ' '),
                                  std::string(12, ' '), std::string(12, ' ')}));
    // The backslash is part of the returned name, which tells a directory from a file.
    EXPECT_EQ(run.chosen, "TAX\\");
}

TEST(DirMenuTest, EveryRowIsTwelveCellsWhateverTheNameBeforeIt) {
    TempDir dir;
    MakeFiles(dir, {"AAAAAAAA.QOV", "B.Q", "C"});
    std::filesystem::create_directory(dir.File("DDD.DIR"));
    DirMenuSpec menu = FileSelectionMenu(dir);
    menu.pattern = dir.Path().string() + "/*.*";
    menu.searchAttribute = 0x10;
    // Two rows are enough to make four entries scroll.
    menu.bottom = menu.top + 1;
    // Scrolled by two, the short names replace the long one's row; at the
    // end the directory with a full extension has no room for its "\".
    const ListRun scrolled = RunList(menu, {kDown, kDown, kEsc});
    // The first Down takes the bar to the second row and the next one scrolls, so B.Q is now on
    // top. Blanks after the short names show that nothing of AAAAAAAA.QOV is left behind.
    EXPECT_TRUE(ExpectScreen(scrolled.lastShown, kTop, kLeft - 1,
                             {"│ B       .Q   │", "│ C            │", "└──────────────┘"}));
    const ListRun atEnd = RunList(menu, {kEnd, kEnter});
    EXPECT_TRUE(ExpectScreen(atEnd.lastShown, kTop, kLeft - 1,
                             {"│ C            │", "│ DDD     .DIR │", "└──────────────┘"}));
    // The backslash missing from the full row is still in the returned name.
    EXPECT_EQ(atEnd.chosen, "DDD.DIR\\");
}

TEST(DirMenuTest, EndThenPgUpOverTwentyFiveFiles) {
    TempDir dir;
    MakeFiles(dir, NumberedFiles(25));
    const DirMenuSpec menu = FileSelectionMenu(dir);

    const ListRun atEnd = RunList(menu, {kEnd, kEsc});
    const Shown end = ListRows(atEnd.lastShown);
    // The last page of 25 entries in 11 rows starts at 25 - 11 + 1 = 15.
    EXPECT_EQ(end.rows, NumberedRows(15, 25));
    EXPECT_EQ(end.bar, 11);

    const ListRun pageUp = RunList(menu, {kEnd, kPgUp, kEnter});
    const Shown up = ListRows(pageUp.lastShown);
    // A page up takes the first entry from 15 to 4, while the bar keeps its screen row, so it now
    // lies on entry 14.
    EXPECT_EQ(up.rows, NumberedRows(4, 14));
    EXPECT_EQ(up.bar, 11);
    EXPECT_EQ(pageUp.chosen, "F14.QOV");
}

struct MoveCase {
    const char* what;
    std::vector<Key> keys; // Enter follows
    // Number of the entry on the top row when Enter is awaited, which tells a scroll from a mere
    // move of the bar.
    int firstShown;
    std::string chosen;
};

TEST(DirMenuTest, EveryMovingKeyOfTheTable) {
    TempDir dir;
    MakeFiles(dir, NumberedFiles(25));
    const DirMenuSpec menu = FileSelectionMenu(dir);
    const std::vector<Key> tenDown(10, kDown);
    // Ten steps bring the bar to the last row with F01 still on top; the eleventh has to scroll,
    // which puts F02 there.
    std::vector<Key> elevenDown(11, kDown);
    // Entry 25 is reached after 24 steps, so the other six must change nothing.
    std::vector<Key> thirtyDown(30, kDown);
    // Paging moves the first entry by 11 but never past 15: from 1 to 12, then 15 instead of 23.
    // In the case that drops keys, the Esc and End after Ctrl+P are swallowed; otherwise Esc would
    // close the list and End would choose F25.
    const std::vector<MoveCase> cases = {
        {"start", {}, 1, "F01.QOV"},
        {"Down moves the bar", tenDown, 1, "F11.QOV"},
        {"Down on the last row scrolls", elevenDown, 2, "F12.QOV"},
        {"Down at the last entry does nothing", thirtyDown, 15, "F25.QOV"},
        {"Up at the top does nothing", {kUp}, 1, "F01.QOV"},
        {"Up on the first row scrolls back", {kEnd, kHome, kPgDn, kUp}, 11, "F11.QOV"},
        {"Up moves the bar", {kEnd, kUp}, 15, "F24.QOV"},
        {"PgDn by a page", {kPgDn}, 12, "F12.QOV"},
        {"PgDn at most to the last page", {kPgDn, kPgDn, kPgDn}, 15, "F15.QOV"},
        {"PgDn keeps the bar on an entry", {kEnd, kPgDn}, 15, "F25.QOV"},
        {"PgUp back to the start", {kPgDn, kPgUp}, 1, "F01.QOV"},
        {"PgUp at the start", {kPgUp}, 1, "F01.QOV"},
        {"End", {kEnd}, 15, "F25.QOV"},
        {"Home", {kEnd, kHome}, 1, "F01.QOV"},
        {"Ctrl+X is Down", std::vector<Key>(11, keys::Ctrl('x')), 2, "F12.QOV"},
        {"Ctrl+E is Up", {kEnd, keys::Ctrl('e')}, 15, "F24.QOV"},
        {"Ctrl+C is PgDn", {keys::Ctrl('c')}, 12, "F12.QOV"},
        {"Ctrl+R is PgUp", {kEnd, keys::Ctrl('r')}, 4, "F14.QOV"},
        {"Ctrl+P Ctrl+D is End", {keys::Ctrl('p'), keys::Ctrl('d')}, 15, "F25.QOV"},
        {"Ctrl+P Ctrl+Q is Home", {kEnd, keys::Ctrl('p'), keys::Ctrl('q')}, 1, "F01.QOV"},
        {"Ctrl+P drops any other key",
         {kDown, keys::Ctrl('p'), kEsc, keys::Ctrl('p'), kEnd},
         1,
         "F02.QOV"},
        {"keys without meaning do nothing",
         {kDown, keys::Ext(keys::Left), keys::Ext(keys::F1), keys::Char('a'), keys::Ctrl('q'),
          keys::Ctrl('d')},
         1,
         "F02.QOV"},
    };
    for (const auto& c : cases) {
        std::vector<Key> script = c.keys;
        script.push_back(kEnter);
        const ListRun run = RunList(menu, script);
        EXPECT_EQ(run.chosen, c.chosen) << c.what;
        EXPECT_EQ(ListRows(run.lastShown).rows.front(), NumberedRow(c.firstShown)) << c.what;
        // Keys that cannot move the bar or mean nothing must stay silent as well.
        EXPECT_EQ(run.sounds, 0U) << c.what;
    }
}

// A screen reader reads where the hidden cursor is: the first letter of the
// name on the bar, after the first show and every move, a scroll or a key
// that moves nothing included; once the list is closed, where it read before.
TEST(DirMenuTest, AScreenReaderReadsTheNameOnTheBarAfterEveryMove) {
    TempDir dir;
    // Two more than the 11 rows, so End and Home scroll while the test stays short.
    MakeFiles(dir, NumberedFiles(13));
    ScriptedConsole console;
    console.Video().readingRow = 5;
    console.Video().readingColumn = 14; // the menu's lit item behind the list
    std::vector<ScreenPage> waits;
    // Eight keys give eight waits: the first is the list as opened, and each later one shows the
    // effect of the key before it.
    console.onWait = [&](const ScreenPage& page) { waits.push_back(page); };
    for (const Key key : {kDown, kUp, kUp, kEnd, kDown, kPgUp, kHome, kEsc}) {
        console.Press(key);
    }
    EXPECT_EQ(DIRWMENU(console, FileSelectionMenu(dir)), std::nullopt); // the Esc at the end
    const int name = kLeft + 1;
    EXPECT_TRUE(testing::ExpectReadingAlong(waits, {{"the first show", kTop, name},
                                                    {"Down", kTop + 1, name},
                                                    {"Up", kTop, name},
                                                    {"Up at the top", kTop, name},
                                                    {"End", kBottom, name},
                                                    {"Down at the last entry", kBottom, name},
                                                    {"PgUp", kBottom, name},
                                                    {"Home", kTop, name}}));
    // Index 5 is the wait after the Down that follows End, so this also shows that the extra Down
    // did not scroll.
    EXPECT_EQ(ListRows(waits[5]).rows.back(), NumberedRow(13)) << "End shows the last entry";
    EXPECT_EQ(console.Video().readingRow, 5);
    EXPECT_EQ(console.Video().readingColumn, 14);
}

TEST(DirMenuTest, AShortListKeepsTheBarOnItsEntries) {
    TempDir dir;
    MakeFiles(dir, {"SMITH.QOV", "ADAMS.QOV", "JONES.QOV"});
    const DirMenuSpec menu = FileSelectionMenu(dir);
    // All three entries fit on one page, so the paging keys leave the bar where it is: PgDn alone
    // stays on ADAMS, and after End, PgUp stays on SMITH.
    const std::vector<std::pair<std::vector<Key>, std::string>> cases = {
        {{kEnd}, "SMITH.QOV"},         {{kPgDn}, "ADAMS.QOV"},
        {{kDown, kPgDn}, "JONES.QOV"}, {std::vector<Key>(5, kDown), "SMITH.QOV"},
        {{kEnd, kPgUp}, "SMITH.QOV"},
    };
    for (const auto& [keysPressed, chosen] : cases) {
        std::vector<Key> script = keysPressed;
        script.push_back(kEnter);
        const ListRun run = RunList(menu, script);
        EXPECT_EQ(run.chosen, chosen);
        // Whatever the key, a list that fits must not scroll.
        EXPECT_EQ(ListRows(run.lastShown).rows.front(), "ADAMS   .QOV");
    }
}

TEST(DirMenuTest, EnterGivesTheNameAndEscNothing) {
    TempDir dir;
    MakeFiles(dir, {"SMITH.QOV"});
    EXPECT_EQ(RunList(FileSelectionMenu(dir), {kEnter}).chosen, "SMITH.QOV");
    EXPECT_EQ(RunList(FileSelectionMenu(dir), {kEsc}).chosen, std::nullopt);

    // Nothing found: empty rows, and both keys give no name.
    TempDir empty;
    for (const Key& key : {kEnter, kEsc}) {
        // The moving keys come first to show that they do no harm when there is no entry to move
        // to.
        const ListRun run = RunList(FileSelectionMenu(empty), {kDown, kEnd, key});
        EXPECT_EQ(run.chosen, std::nullopt);
        const Shown shown = ListRows(run.lastShown);
        EXPECT_EQ(shown.rows, std::vector<std::string>(11, std::string(12, ' ')));
        // No entry also means no bar.
        EXPECT_EQ(shown.bar, 0);
    }
}

// A page whose every cell differs from its neighbours, so that a cell put
// back in the wrong place shows.
ScreenPage Patterned() {
    ScreenPage page;
    for (std::size_t i = 0; i < page.cells.size(); ++i) {
        // The character repeats after 90 cells and the attribute after 251. These have no common
        // factor, so the pair repeats only after 22,590 cells, far more than the 2,000 on a page.
        page.cells[i] = {static_cast<std::uint8_t>(33 + i % 90),
                         static_cast<std::uint8_t>(i % 251)};
    }
    return page;
}

TEST(DirMenuTest, EveryCellUnderTheWindowAndItsShadowComesBack) {
    TempDir dir;
    MakeFiles(dir, NumberedFiles(3));
    const ScreenPage before = Patterned();
    for (Shadow shadow :
         {Shadow::None, Shadow::Black, Shadow::GreyLowerLeft, Shadow::GreyLowerRight}) {
        for (Frame frame : {Frame::Single, Frame::Double}) {
            DirMenuSpec menu = FileSelectionMenu(dir);
            menu.shadow = shadow;
            menu.frame = frame;
            const ListRun run = RunList(menu, {kDown, kEnd, kEsc}, before);
            EXPECT_TRUE(run.after.cells == before.cells) << "shadow " << static_cast<int>(shadow);
            // Without this check, a list that drew nothing would pass the comparison above.
            EXPECT_FALSE(run.lastShown.cells == before.cells) << "the list was never shown";
        }
    }
    // The same at the screen's edges, where part of the area lies off the page.
    DirMenuSpec edge = FileSelectionMenu(dir);
    // With the list rows from 2 to 23 and the left edge at 2, the frame lies on rows 1 and 24 and
    // on column 1.
    edge.top = 2;
    edge.left = 2;
    edge.bottom = 23;
    edge.shadow = Shadow::GreyLowerRight;
    EXPECT_TRUE(RunList(edge, {kEsc}, before).after.cells == before.cells);
}

// Of more than a thousand files (here more than twice as many), the first
// thousand in sorted order, whatever order the directory keeps them in.
TEST(DirMenuTest, MoreThanAThousandFilesListTheFirstThousandInOrder) {
    TempDir dir;
    std::vector<std::string> names;
    for (int i = 1; i <= 2500; ++i) {
        char name[16];
        // Four digits keep name order equal to number order up to 2500, so the thousandth name
        // must be N1000.QOV.
        std::snprintf(name, sizeof name, "N%04d.QOV", i);
        names.emplace_back(name);
    }
    MakeFiles(dir, names);
    const DirMenuSpec menu = FileSelectionMenu(dir);
    const ScreenPage before = Patterned();

    // Entry 1,000 is the last: Down reaches it after 999 steps and goes no further.
    auto downThenEnter = [](std::size_t downs) {
        std::vector<Key> script(downs, kDown);
        script.push_back(kEnter);
        return script;
    };
    const ListRun last = RunList(menu, {kEnd, kEnter}, before);
    EXPECT_EQ(RunList(menu, {kEnter}).chosen, "N0001.QOV");
    EXPECT_EQ(last.chosen, "N1000.QOV");
    // One step fewer must stop short of the last entry. Together with the next two checks, this
    // fixes the list's length at exactly 1,000.
    EXPECT_NE(RunList(menu, downThenEnter(998)).chosen, last.chosen);
    EXPECT_EQ(RunList(menu, downThenEnter(999)).chosen, last.chosen);
    EXPECT_EQ(RunList(menu, downThenEnter(1010)).chosen, last.chosen);

    // The list is sorted and every name shown is one of the files.
    const Shown end = ListRows(last.lastShown);
    EXPECT_EQ(end.bar, 11);
    EXPECT_TRUE(std::is_sorted(end.rows.begin(), end.rows.end()));
    for (const auto& row : end.rows) {
        // Takes out the three blanks that fill the name part: "N1000   .QOV" becomes "N1000.QOV"
        // again.
        std::string name = row.substr(0, 5) + row.substr(8);
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << row;
    }
    EXPECT_TRUE(last.after.cells == before.cells);
}

TEST(DirMenuTest, AListWithoutRowsShowsNothing) {
    TempDir dir;
    MakeFiles(dir, {"SMITH.QOV"});
    DirMenuSpec menu = FileSelectionMenu(dir);
    // A bottom one above the top leaves no list rows.
    menu.bottom = menu.top - 1;
    const ScreenPage before = Patterned();
    // The script is empty because the list has to return without waiting for a key.
    const ListRun run = RunList(menu, {}, before);
    EXPECT_EQ(run.chosen, std::nullopt);
    // Compares the whole page, not just its cells as the cases above do.
    EXPECT_TRUE(run.after == before);
}

} // namespace
} // namespace larkspan::screen

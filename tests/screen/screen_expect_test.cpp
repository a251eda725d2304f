// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "platform/console/cp437.h"
#include "screen/video.h"
#include "tests/support/screen_expect.h"

#include <gtest/gtest.h>
#include <string>

namespace larkspan::testing {
namespace {

using platform::ScreenPage;

// A small framed box on a blue backdrop: rows 2 to 4, columns 3 to 8.
ScreenPage BoxPage() {
    ScreenPage page;
    // Attributes hold the background in the high hex digit and the foreground in the low one, so
    // 0x17 lies on blue (1) and the 0x30 of the box on cyan (3).
    FillPage(page, U'·', 0x17);
    // The frame glyphs take three bytes each in UTF-8 but one cell on the page, so the text has to
    // be converted to code page 437 before it is written.
    screen::WriteText(page, platform::Cp437FromUtf8("╔════╗"), 2, 3, 0x30);
    screen::WriteText(page, platform::Cp437FromUtf8("║ Hi ║"), 3, 3, 0x30);
    screen::WriteText(page, platform::Cp437FromUtf8("╚════╝"), 4, 3, 0x30);
    // Recolours only the H and the i, in columns 5 and 6; their glyphs stay. This gives row 3 two
    // attributes for the tests to tell apart.
    page.At(3, 5).attr = 0x3F;
    page.At(3, 6).attr = 0x3F;
    page.cursorRow = 3;
    page.cursorColumn = 5;
    page.cursorVisible = false;
    return page;
}

// Every attribute BoxPage uses has a key here: g for the backdrop, f for the box and w for its two
// letters.
const AttrLegend kLegend = {{'g', 0x17}, {'f', 0x30}, {'w', 0x3F}};

TEST(ExpectScreen, AcceptsTheScreenAsItIs) {
    const ScreenPage page = BoxPage();
    // The block starts one cell outside the box and ends one cell beyond it, so it is 5 rows by 8
    // columns with a rim of backdrop.
    EXPECT_TRUE(ExpectScreen(page, 1, 2,
                             {"········", "·╔════╗·", "·║ Hi ║·", "·╚════╝·", "········"},
                             {"gggggggg", "gffffffg", "gffwwffg", "gffffffg", "gggggggg"}, kLegend,
                             CursorAt{3, 5, false}));
    // Text only, attributes only, and don't-care keys.
    EXPECT_TRUE(ExpectScreen(page, 3, 3, {"║ Hi ║"}));
    // Covers columns 4 to 8. The dot and the blank stand over columns 5 and 7 and match whatever
    // attribute is there, though neither is in the legend.
    EXPECT_TRUE(ExpectScreen(page, 3, 4, {}, {"f.w f"}, kLegend));
    // Rows may differ in length, and cells without a character or key go unchecked: row 2 has two
    // glyphs and no attributes, row 3 one glyph and two attributes.
    EXPECT_TRUE(ExpectScreen(page, 2, 3, {"╔═", "║"}, {"", "ff"}, kLegend));
    EXPECT_TRUE(ExpectCursor(page, CursorAt{3, 5, false}));
}

TEST(ExpectScreen, ReportsEachDifferingCellAsTheScreenShowsIt) {
    const ScreenPage page = BoxPage();
    // Wrong in two cells, each in its own way: column 6 expects another glyph in the right colour,
    // column 5 the right glyph in another colour.
    const auto result = ExpectScreen(page, 3, 3, {"║ Ho ║"}, {"fffwff"}, kLegend);
    ASSERT_FALSE(result);
    const std::string message = result.message();
    EXPECT_NE(message.find("2 cells differ"), std::string::npos) << message;
    EXPECT_NE(message.find("row 3, col 6: 'i' 69h white on cyan (3Fh); expected 'o' 6Fh white on "
                           "cyan (3Fh)"),
              std::string::npos)
        << message;
    // Only the colour differs here, yet the report gives glyph and colour on both sides.
    EXPECT_NE(message.find("row 3, col 5: 'H' 48h white on cyan (3Fh); expected 'H' 48h black on "
                           "cyan (30h)"),
              std::string::npos)
        << message;
    // The actual row, its keys, and the marks under the two columns.
    EXPECT_NE(message.find("  3 |║ Hi ║|  ffwwff"), std::string::npos) << message;
    EXPECT_NE(message.find("    |  ^^  |"), std::string::npos) << message;
}

TEST(ExpectScreen, FailsOnTheCursorAndOnMistakesInTheExpectation) {
    const ScreenPage page = BoxPage();
    // Each result is computed while the table is built, and the loop only inspects it. The leading
    // colons are needed because plain testing would name larkspan::testing here.
    struct Case {
        const char* name;
        ::testing::AssertionResult result;
        const char* says;
    };
    // The first case also expects a glyph that column 4 does not hold, so the cursor line has to
    // appear beside a differing cell. In "off the page" the first row just fits, ending in column
    // 80, and it is the second that would fall on row 26.
    const Case cases[] = {
        {"cursor", ExpectScreen(page, 3, 4, {"║"}, {}, {}, CursorAt{3, 5, true}),
         "cursor: row 3, col 5, hidden; expected row 3, col 5, shown"},
        {"cursor only", ExpectCursor(page, CursorAt{4, 5, false}),
         "cursor at row 3, col 5, hidden; expected row 4, col 5, hidden"},
        {"unknown key", ExpectScreen(page, 3, 3, {}, {"fz"}, kLegend),
         "attribute key 'z' of row 1 is not in the legend"},
        {"off the page", ExpectScreen(page, 25, 78, {"abc", "d"}),
         "does not lie on the 80 x 25 page"},
        {"past column 80", ExpectScreen(page, 1, 79, {"abc"}), "does not lie on the 80 x 25 page"},
        {"not code page 437", ExpectScreen(page, 1, 1, {"€"}),
         "has a glyph that code page 437 does not have"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.result) << c.name;
        EXPECT_NE(std::string(c.result.message()).find(c.says), std::string::npos)
            << c.name << ": " << c.result.message();
    }
}

TEST(ExpectScreen, NamesBlinkingWhenTheDisplayBlinks) {
    ScreenPage page;
    // The top bit of 0x9E is read in two ways: as blinking on background 1, blue, or as part of
    // background 9, light blue. The foreground E is yellow in both.
    page.At(1, 1) = platform::Cell{'A', 0x9E};
    page.blinking = true;
    // Expects the wrong letter on purpose, since the colour names appear only in a failure
    // message.
    const auto blinking = ExpectScreen(page, 1, 1, {"B"});
    EXPECT_NE(std::string(blinking.message()).find("yellow on blue, blinking (9Eh)"),
              std::string::npos)
        << blinking.message();
    page.blinking = false;
    const auto bright = ExpectScreen(page, 1, 1, {"B"});
    EXPECT_NE(std::string(bright.message()).find("yellow on light blue (9Eh)"), std::string::npos)
        << bright.message();
}

TEST(ExpectationFor, WritesTheBlockAsAnExpectationToPaste) {
    const ScreenPage page = BoxPage();
    // The legend's keys stay; an attribute it lacks gets the first free letter.
    EXPECT_EQ(ExpectationFor(page, 2, 2, 3, 5, {{'f', 0x30}}),
              "EXPECT_TRUE(ExpectScreen(page, 2, 2,\n"
              "                             {\"·╔══\",\n"
              "                              \"·║ H\"},\n"
              "                             {\"afff\",\n"
              "                              \"affb\"},\n"
              "                             {{'a', 0x17}, {'b', 0x3F}, {'f', 0x30}}));\n");
    // A failure carries it, with quotes in the text escaped.
    ScreenPage quoted;
    // Plain ASCII has the same codes in code page 437, so this text needs no conversion.
    screen::WriteText(quoted, "say \"hi\"", 1, 1, 0x07);
    EXPECT_TRUE(ExpectScreen(quoted, 1, 1, {"say"}));
    const auto wrong = ExpectScreen(quoted, 1, 1, {"sat \"hi\""});
    ASSERT_FALSE(wrong);
    // The pasted block shows what the page holds, "say", and not the mistaken "sat" of the
    // expectation.
    EXPECT_NE(std::string(wrong.message())
                  .find("ready to paste:\nEXPECT_TRUE(ExpectScreen(page, "
                        "1, 1,\n                             "
                        "{\"say \\\"hi\\\"\"},"),
              std::string::npos)
        << wrong.message();
}

TEST(ScreenRows, ShowsNumberedRowsAsText) {
    // The box ends in column 8, which leaves 80 - 8 = 72 backdrop cells to the end of the row.
    std::string dots;
    for (int i = 0; i < 72; ++i) {
        dots += "·";
    }
    EXPECT_EQ(ScreenRows(BoxPage(), 2, 3),
              "  2 |··╔════╗" + dots + "|\n  3 |··║ Hi ║" + dots + "|\n");
}

} // namespace
} // namespace larkspan::testing

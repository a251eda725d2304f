// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "platform/console/cp437.h"

#include <gtest/gtest.h>
#include <set>

namespace {

using larkspan::platform::Cp437FromUtf8;
using larkspan::platform::Cp437ToUnicode;
using larkspan::platform::UnicodeToCp437;
using larkspan::platform::Utf8FromCp437;

// Fixed code and glyph pairs anchor the table to known values. The tests after this one check only
// that glyphs are distinct and that the two directions agree, which a table with two entries
// swapped would still pass.
TEST(Cp437, SpotChecksAgainstThePcGlyphs) {
    struct Spot {
        std::uint8_t code;
        char32_t glyph;
    };
    const Spot spots[] = {
        {0x00, U' '},                                                     // shown as a blank
        {0x01, U'\u263A'},                                                // ☺
        {0x03, U'\u2665'},                                                // ♥
        {0x20, U' '},      {0x41, U'A'}, {0x7E, U'~'}, {0x7F, U'\u2302'}, // ⌂
        {0x80, U'\u00C7'},                                                // Ç
        {0x9B, U'\u00A2'},                                                // ¢
        {0xB0, U'\u2591'},                                                // ░
        {0xB3, U'\u2502'},                                                // │
        {0xC4, U'\u2500'},                                                // ─
        {0xC9, U'\u2554'},                                                // ╔
        {0xCD, U'\u2550'},                                                // ═
        {0xDB, U'\u2588'},                                                // █
        {0xDF, U'\u2580'},                                                // ▀
        {0xE1, U'\u00DF'},                                                // ß
        {0xFE, U'\u25A0'},                                                // ■
        {0xFF, U'\u00A0'},                                                // no-break space
    };
    for (const Spot& s : spots) {
        // The cast to int makes the stream print the code as a hex number; a std::uint8_t would
        // come out as a character.
        EXPECT_EQ(Cp437ToUnicode(s.code), s.glyph) << "code 0x" << std::hex << int(s.code);
    }
}

TEST(Cp437, EveryCodeHasItsOwnPrintableGlyphExceptTheTwoBlanks) {
    std::set<char32_t> seen;
    // The counter is an int because a std::uint8_t wraps from 255 to 0 and would never end the
    // loop.
    for (int code = 0; code < 256; ++code) {
        const char32_t glyph = Cp437ToUnicode(static_cast<std::uint8_t>(code));
        // Both codes give U+0020, so they stay out of the set, where the second would count as a
        // repeat.
        if (code == 0x00 || code == 0x20) {
            EXPECT_EQ(glyph, U' ');
            continue;
        }
        // No control characters (C0, DEL, C1) reach the terminal.
        EXPECT_FALSE(glyph < 0x20 || (glyph >= 0x7F && glyph < 0xA0)) << "code " << code;
        EXPECT_TRUE(seen.insert(glyph).second) << "code " << code << " repeats a glyph";
    }
    // 256 codes less the two blanks. 0xFF still counts, since its U+00A0 differs from the plain
    // space.
    EXPECT_EQ(seen.size(), 254U);
}

TEST(Cp437, GlyphsMapBackToTheirCodes) {
    // Starts at 1 because 0x00 shares its space with 0x20, and the way back can name only one
    // code: U' ' must give 0x20.
    for (int code = 1; code < 256; ++code) {
        auto back = UnicodeToCp437(Cp437ToUnicode(static_cast<std::uint8_t>(code)));
        // ASSERT ends the test here, before an empty optional is dereferenced below.
        ASSERT_TRUE(back.has_value()) << code;
        EXPECT_EQ(*back, code);
    }
    EXPECT_FALSE(UnicodeToCp437(U'\u20AC').has_value()); // €
}

TEST(Cp437, TextsRoundTripThroughUtf8) {
    const std::string frame = "╔═[ Main ]═╗ é ½ █";
    const std::string codes = Cp437FromUtf8(frame);
    // Each character becomes one byte, so the three UTF-8 bytes of ╔ shrink to 0xC9. A hex escape
    // takes in every hex digit after it, so a letter from A to F must not follow one directly.
    EXPECT_EQ(codes, "\xC9\xCD[ Main ]\xCD\xBB \x82 \xAB \xDB");
    EXPECT_EQ(Utf8FromCp437(codes), frame);
    EXPECT_THROW(Cp437FromUtf8("€"), std::invalid_argument);
}

} // namespace

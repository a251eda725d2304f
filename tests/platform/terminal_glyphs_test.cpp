// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "platform/terminal/terminal_glyphs.h"

#include <gtest/gtest.h>

namespace {

using larkspan::platform::FallbackFor;
using larkspan::platform::LineGlyph;

TEST(GlyphFallback, FramesUseTheLineDrawingSetWithAsciiBehind) {
    struct Frame {
        std::uint8_t code;
        LineGlyph line;
        char ascii;
    };
    const Frame frames[] = {
        // Single lines.
        {0xDA, LineGlyph::ULCorner, '+'},
        {0xBF, LineGlyph::URCorner, '+'},
        {0xC0, LineGlyph::LLCorner, '+'},
        {0xD9, LineGlyph::LRCorner, '+'},
        {0xC4, LineGlyph::HLine, '-'},
        {0xB3, LineGlyph::VLine, '|'},
        {0xC3, LineGlyph::LTee, '+'},
        {0xB4, LineGlyph::RTee, '+'},
        {0xC2, LineGlyph::TTee, '+'},
        {0xC1, LineGlyph::BTee, '+'},
        {0xC5, LineGlyph::Plus, '+'},
        // Double lines become single lines; "═" reads as "=" in ASCII.
        {0xC9, LineGlyph::ULCorner, '+'},
        {0xBB, LineGlyph::URCorner, '+'},
        {0xC8, LineGlyph::LLCorner, '+'},
        {0xBC, LineGlyph::LRCorner, '+'},
        {0xCD, LineGlyph::HLine, '='},
        {0xBA, LineGlyph::VLine, '|'},
        {0xCC, LineGlyph::LTee, '+'},
        {0xB9, LineGlyph::RTee, '+'},
        {0xCB, LineGlyph::TTee, '+'},
        {0xCA, LineGlyph::BTee, '+'},
        {0xCE, LineGlyph::Plus, '+'},
        // Mixed single and double.
        {0xD5, LineGlyph::ULCorner, '+'},
        {0xB7, LineGlyph::URCorner, '+'},
        {0xD4, LineGlyph::LLCorner, '+'},
        {0xBD, LineGlyph::LRCorner, '+'},
        // Blocks and shades: the big letters are solid blocks.
        {0xDB, LineGlyph::Block, '#'},
        {0xDC, LineGlyph::Block, '#'},
        {0xB0, LineGlyph::CheckerBoard, ':'},
        {0xB2, LineGlyph::CheckerBoard, '#'},
    };
    // The halves are compared separately because neither determines the other: 0xC4 and 0xCD share
    // HLine but read '-' and '=', while 0xDB and 0xB2 share '#' but differ in glyph.
    for (const Frame& f : frames) {
        auto got = FallbackFor(f.code);
        // The cast makes the code print as a number; a std::uint8_t would be streamed as a
        // character.
        EXPECT_EQ(got.line, f.line) << "code 0x" << std::hex << int(f.code);
        EXPECT_EQ(got.ascii, f.ascii) << "code 0x" << std::hex << int(f.code);
    }
}

TEST(GlyphFallback, LettersLoseTheirAccentsAndAsciiStaysAsItIs) {
    EXPECT_EQ(FallbackFor(0x82).ascii, 'e'); // é
    EXPECT_EQ(FallbackFor(0x8E).ascii, 'A'); // Ä
    EXPECT_EQ(FallbackFor(0xA4).ascii, 'n'); // ñ
    // The range ends at 0x7E, since 0x7F is the DEL control. LineGlyph::None keeps plain text out
    // of the line-drawing set.
    for (int code = 0x20; code < 0x7F; ++code) {
        EXPECT_EQ(FallbackFor(static_cast<std::uint8_t>(code)).ascii, static_cast<char>(code));
        EXPECT_EQ(FallbackFor(static_cast<std::uint8_t>(code)).line, LineGlyph::None);
    }
    EXPECT_EQ(FallbackFor(0x00).ascii, ' ');
    EXPECT_EQ(FallbackFor(0xFF).ascii, ' ');
}

TEST(GlyphFallback, EveryCodeHasAPrintableAsciiStandIn) {
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would
    // never end.
    for (int code = 0; code < 256; ++code) {
        const char c = FallbackFor(static_cast<std::uint8_t>(code)).ascii;
        EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "code " << code;
    }
}

} // namespace

// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

#include <cstdint>

namespace larkspan::platform {

// The glyphs of the terminal's line-drawing set (the VT100 alternate
// character set that terminfo's acsc describes), as ncurses names them.
enum class LineGlyph : std::uint8_t {
    None,
    HLine,
    VLine,
    ULCorner,
    URCorner,
    LLCorner,
    LRCorner,
    LTee, // ├
    RTee, // ┤
    BTee, // ┴
    TTee, // ┬
    Plus,
    Block,
    CheckerBoard,
    Diamond,
    Bullet,
    Degree,
    PlusMinus,
    LessEqual,
    GreaterEqual,
    Pi,
    Sterling,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
};

// How a code page 437 character is shown where the terminal cannot show
// Unicode (a locale that is not UTF-8): the line-drawing glyph nearest to it,
// if there is one, and a printable ASCII character for terminals without a
// line-drawing set. Double lines become single lines; letters lose their
// accents.
struct GlyphFallback {
    LineGlyph line = LineGlyph::None;
    char ascii = ' ';
};

GlyphFallback FallbackFor(std::uint8_t code);

} // namespace larkspan::platform

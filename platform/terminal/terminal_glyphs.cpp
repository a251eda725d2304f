// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "platform/terminal/terminal_glyphs.h"

#include <array>

namespace larkspan::platform {

namespace {

using G = LineGlyph;

constexpr GlyphFallback A(char c) {
    return GlyphFallback{G::None, c};
}
constexpr GlyphFallback L(LineGlyph g, char c) {
    return GlyphFallback{g, c};
}

// 0x00-0x1F and 0x7F: the PC's screen glyphs for the control codes.
constexpr std::array<GlyphFallback, 32> kLow = {
    A(' '),
    A('o'),
    A('o'),
    A('*'), // ☺ ☻ ♥
    L(G::Diamond, '*'),
    A('*'),
    A('*'),
    L(G::Bullet, 'o'), // ♦ ♣ ♠ •
    A('#'),
    A('o'),
    A('#'),
    A('o'), // ◘ ○ ◙ ♂
    A('o'),
    A('d'),
    A('d'),
    A('*'), // ♀ ♪ ♫ ☼
    L(G::RightArrow, '>'),
    L(G::LeftArrow, '<'),
    A('|'),
    A('!'), // ► ◄ ↕ ‼
    A('P'),
    A('S'),
    A('-'),
    A('|'), // ¶ § ▬ ↨
    L(G::UpArrow, '^'),
    L(G::DownArrow, 'v'),
    L(G::RightArrow, '>'),
    L(G::LeftArrow, '<'), // ↑ ↓ → ←
    L(G::LLCorner, '+'),
    A('-'),
    L(G::UpArrow, '^'),
    L(G::DownArrow, 'v'), // ∟ ↔ ▲ ▼
};

constexpr std::array<GlyphFallback, 128> kHigh = {
    // 0x80 Ç ü é â ä à å ç ê ë è ï î ì Ä Å
    A('C'),
    A('u'),
    A('e'),
    A('a'),
    A('a'),
    A('a'),
    A('a'),
    A('c'),
    A('e'),
    A('e'),
    A('e'),
    A('i'),
    A('i'),
    A('i'),
    A('A'),
    A('A'),
    // 0x90 É æ Æ ô ö ò û ù ÿ Ö Ü ¢ £ ¥ ₧ ƒ
    A('E'),
    A('a'),
    A('A'),
    A('o'),
    A('o'),
    A('o'),
    A('u'),
    A('u'),
    A('y'),
    A('O'),
    A('U'),
    A('c'),
    L(G::Sterling, 'L'),
    A('Y'),
    A('P'),
    A('f'),
    // 0xA0 á í ó ú ñ Ñ ª º ¿ ⌐ ¬ ½ ¼ ¡ « »
    A('a'),
    A('i'),
    A('o'),
    A('u'),
    A('n'),
    A('N'),
    A('a'),
    A('o'),
    A('?'),
    A('-'),
    A('-'),
    A('%'),
    A('%'),
    A('!'),
    A('<'),
    A('>'),
    // 0xB0 ░ ▒ ▓ │ ┤ ╡ ╢ ╖ ╕ ╣ ║ ╗ ╝ ╜ ╛ ┐
    L(G::CheckerBoard, ':'),
    L(G::CheckerBoard, ':'),
    L(G::CheckerBoard, '#'),
    L(G::VLine, '|'),
    L(G::RTee, '+'),
    L(G::RTee, '+'),
    L(G::RTee, '+'),
    L(G::URCorner, '+'),
    L(G::URCorner, '+'),
    L(G::RTee, '+'),
    L(G::VLine, '|'),
    L(G::URCorner, '+'),
    L(G::LRCorner, '+'),
    L(G::LRCorner, '+'),
    L(G::LRCorner, '+'),
    L(G::URCorner, '+'),
    // 0xC0 └ ┴ ┬ ├ ─ ┼ ╞ ╟ ╚ ╔ ╩ ╦ ╠ ═ ╬ ╧
    L(G::LLCorner, '+'),
    L(G::BTee, '+'),
    L(G::TTee, '+'),
    L(G::LTee, '+'),
    L(G::HLine, '-'),
    L(G::Plus, '+'),
    L(G::LTee, '+'),
    L(G::LTee, '+'),
    L(G::LLCorner, '+'),
    L(G::ULCorner, '+'),
    L(G::BTee, '+'),
    L(G::TTee, '+'),
    L(G::LTee, '+'),
    L(G::HLine, '='),
    L(G::Plus, '+'),
    L(G::BTee, '+'),
    // 0xD0 ╨ ╤ ╥ ╙ ╘ ╒ ╓ ╫ ╪ ┘ ┌ █ ▄ ▌ ▐ ▀
    L(G::BTee, '+'),
    L(G::TTee, '+'),
    L(G::TTee, '+'),
    L(G::LLCorner, '+'),
    L(G::LLCorner, '+'),
    L(G::ULCorner, '+'),
    L(G::ULCorner, '+'),
    L(G::Plus, '+'),
    L(G::Plus, '+'),
    L(G::LRCorner, '+'),
    L(G::ULCorner, '+'),
    L(G::Block, '#'),
    L(G::Block, '#'),
    L(G::Block, '#'),
    L(G::Block, '#'),
    L(G::Block, '#'),
    // 0xE0 α ß Γ π Σ σ µ τ Φ Θ Ω δ ∞ φ ε ∩
    A('a'),
    A('B'),
    A('G'),
    L(G::Pi, 'p'),
    A('S'),
    A('s'),
    A('u'),
    A('t'),
    A('F'),
    A('O'),
    A('O'),
    A('d'),
    A('8'),
    A('f'),
    A('e'),
    A('n'),
    // 0xF0 ≡ ± ≥ ≤ ⌠ ⌡ ÷ ≈ ° ∙ · √ ⁿ ² ■ nbsp
    A('='),
    L(G::PlusMinus, '+'),
    L(G::GreaterEqual, '>'),
    L(G::LessEqual, '<'),
    A('('),
    A(')'),
    A('/'),
    A('~'),
    L(G::Degree, 'o'),
    L(G::Bullet, '.'),
    A('.'),
    A('v'),
    A('n'),
    A('2'),
    L(G::Block, '#'),
    A(' '),
};

} // namespace

GlyphFallback FallbackFor(std::uint8_t code) {
    if (code < 0x20) {
        return kLow[code];
    }
    if (code < 0x7F) {
        return A(static_cast<char>(code));
    }
    if (code == 0x7F) {
        return A('^'); // ⌂
    }
    return kHigh[code - 0x80U];
}

} // namespace larkspan::platform

// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

#include <cstdint>

namespace larkspan::platform {

// One key as the PC keyboard reports it: an ordinary key has its character
// code in `ascii`; an extended key (cursor keys, function keys) has ascii 0
// and its PC scan code in `scan`.
struct Key {
    std::uint8_t ascii = 0;
    std::uint8_t scan = 0;

    [[nodiscard]] bool Extended() const { return ascii == 0; }
    friend bool operator==(const Key&, const Key&) = default;
};

namespace keys {

// Character codes of the ordinary keys the program acts on.
inline constexpr std::uint8_t Backspace = 8;
inline constexpr std::uint8_t Tab = 9;
inline constexpr std::uint8_t Enter = 13;
inline constexpr std::uint8_t Esc = 27;

// Scan codes of the extended keys.
inline constexpr std::uint8_t F1 = 59;
inline constexpr std::uint8_t F2 = 60;
inline constexpr std::uint8_t F10 = 68;
inline constexpr std::uint8_t Home = 71;
inline constexpr std::uint8_t Up = 72;
inline constexpr std::uint8_t PgUp = 73;
inline constexpr std::uint8_t Left = 75;
inline constexpr std::uint8_t Right = 77;
inline constexpr std::uint8_t End = 79;
inline constexpr std::uint8_t Down = 80;
inline constexpr std::uint8_t PgDn = 81;
inline constexpr std::uint8_t Ins = 82;
inline constexpr std::uint8_t Del = 83;

// An ordinary key with character code c.
constexpr Key Char(unsigned char c) {
    return Key{c, 0};
}
// An extended key with scan code s.
constexpr Key Ext(std::uint8_t s) {
    return Key{0, s};
}
// A character typed on the terminal that code page 437 has no code for (€,
// 日, an emoji), or only as a control code's glyph (♪ would be Enter): the
// PC keyboard could not have sent it. It arrives as the character code 127,
// which no field and no dialog takes, so each answers it with the sound it
// gives any key it refuses, as for an é that a field does not take.
inline constexpr Key Uncoded = Char(0x7F);
// Ctrl plus a letter gives the letter's position in the alphabet (Ctrl+A = 1).
constexpr Key Ctrl(char letter) {
    return Key{static_cast<std::uint8_t>((letter | 0x20) - 'a' + 1), 0};
}

} // namespace keys

} // namespace larkspan::platform

// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace larkspan::platform {

// Code page 437 as the PC screen shows it: the Unicode consortium's mapping
// (VENDORS/MICSFT/PC/CP437.TXT) for 0x20-0x7E and 0x80-0xFF, the screen
// glyphs for the control codes 0x01-0x1F (☺ ☻ ♥ ...) and ⌂ for 0x7F; 0x00
// shows as a blank.
char32_t Cp437ToUnicode(std::uint8_t code);

// The CP437 code whose glyph is `c`, if there is one.
std::optional<std::uint8_t> UnicodeToCp437(char32_t c);

// UTF-8 encoding of one code point.
std::string Utf8(char32_t c);

// A UTF-8 text turned into CP437 bytes, each glyph to its code. Throws
// std::invalid_argument for a glyph that code page 437 does not have.
std::string Cp437FromUtf8(std::string_view utf8);

// CP437 bytes shown as UTF-8 text.
std::string Utf8FromCp437(std::string_view cp437);

} // namespace larkspan::platform

// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

// The texts of a record between the data file's code page and a JSON file's
// UTF-8. The data file keeps code page 437, blank padded to the field; a
// JSON file holds the characters alone. Every code maps to one character
// and back: the screen's glyphs for 0x01-0x1F and 0x7F (☺ ... ⌂), and code
// 0 as U+0000 (which JSON writes as \u0000).

#include <string>
#include <string_view>

namespace larkspan::transfer {

// A stored text without its padding (the blanks at its end), in UTF-8.
std::string JsonTextOf(std::string_view stored);

// A UTF-8 text in code page 437: `bytes`, one per character, when every
// character has its code; else `missing` holds the first that has none.
struct CodePageText {
    std::string bytes;
    std::string missing;
};
CodePageText CodePageTextOf(std::string_view utf8);

} // namespace larkspan::transfer

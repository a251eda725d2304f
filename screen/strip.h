// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

// STRIP, the trim routine behind it, and the record sort that orders the
// directory list.

#include <string>

namespace larkspan::screen {

// Trim modes: bit 0 removes at the start, bit 1 at the end.
inline constexpr int kTrimStart = 1;
inline constexpr int kTrimEnd = 2;
inline constexpr int kTrimBoth = kTrimStart | kTrimEnd;

// Removes every character of code 32 or less (blanks and control characters)
// from the ends that mode names, moving the rest to the front. The text is cut
// to what remains; the result is its new length (0 when nothing remains).
int Trim(std::string& text, int mode);

// Removes blanks and control characters from both ends of the text.
void STRIP(std::string& text);

// Sorts count records of recordLength characters, stored one after the other
// in buffer, into ascending order of their characters firstKey to lastKey
// (1-based, inclusive). Characters compare as signed bytes, so codes 128 to
// 255 come before codes 0 to 127. Only whole records inside the buffer are
// sorted and only key positions inside a record are compared.
void SortRecords(std::string& buffer, int recordLength, int firstKey, int lastKey, int count);

} // namespace larkspan::screen

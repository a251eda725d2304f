// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

// STRIP and the record sort that orders the
// directory list.

#include <string>
#include <string_view>

namespace larkspan::screen {

// The text without the blanks and control characters (every code of 32 or
// less) at either end.
std::string STRIP(std::string_view text);

// Sorts count records of recordLength characters, stored one after the other
// in buffer, into ascending order of their characters firstKey to lastKey
// (1-based, inclusive). Characters compare as signed bytes, so codes 128 to
// 255 come before codes 0 to 127. Only whole records inside the buffer are
// sorted and only key positions inside a record are compared.
void SortRecords(std::string& buffer, int recordLength, int firstKey, int lastKey, int count);

} // namespace larkspan::screen

// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "screen/strip.h"

#include "core/text.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

namespace larkspan::screen {

namespace {

// The old sort compared characters as signed bytes: codes 128 to 255 come
// before codes 0 to 127.
signed char SignedByte(char c) {
    return static_cast<signed char>(c);
}

} // namespace

std::string STRIP(std::string_view text) {
    return std::string(core::Trimmed(text, core::Cut::BlanksAndControls));
}

void SortRecords(std::string& buffer, int recordLength, int firstKey, int lastKey, int count) {
    if (recordLength <= 0 || count < 2) {
        return;
    }
    // Never reach past the buffer or outside a record, whatever the caller asks.
    const auto length = static_cast<std::size_t>(recordLength);
    const std::size_t records = std::min(static_cast<std::size_t>(count), buffer.size() / length);
    const int keyFirst = std::max(firstKey, 1);
    const int keyLast = std::min(lastKey, recordLength);
    if (records < 2 || keyFirst > keyLast) {
        return;
    }
    const auto keyStart = static_cast<std::size_t>(keyFirst - 1);
    const std::size_t keyLength = static_cast<std::size_t>(keyLast) - keyStart;
    std::vector<std::string> sorted;
    sorted.reserve(records);
    for (std::size_t i = 0; i < records; ++i) {
        sorted.push_back(buffer.substr(i * length, length));
    }
    std::ranges::sort(sorted, [keyStart, keyLength](std::string_view a, std::string_view b) {
        return std::ranges::lexicographical_compare(a.substr(keyStart, keyLength),
                                                    b.substr(keyStart, keyLength), {}, SignedByte,
                                                    SignedByte);
    });
    for (std::size_t i = 0; i < records; ++i) {
        buffer.replace(i * length, length, sorted[i]);
    }
}

} // namespace larkspan::screen

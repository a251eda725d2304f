// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "screen/strip.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace larkspan::screen {

namespace {

bool Removable(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

// The record sort's view of the buffer: records by number from 0, and their
// keys compared as the old sort did, byte by byte as signed values.
class Records {
public:
    Records(std::string& buffer, std::size_t length, std::size_t keyStart, std::size_t keyLength)
        : buffer_(buffer), length_(length), keyStart_(keyStart), keyLength_(keyLength) {}

    [[nodiscard]] std::string Key(std::size_t record) const {
        return buffer_.substr(record * length_ + keyStart_, keyLength_);
    }
    [[nodiscard]] int Compare(std::size_t record, const std::string& key) const {
        const char* own = buffer_.data() + record * length_ + keyStart_;
        for (std::size_t i = 0; i < keyLength_; ++i) {
            const auto a = static_cast<signed char>(own[i]);
            const auto b = static_cast<signed char>(key[i]);
            if (a != b) {
                return a < b ? -1 : 1;
            }
        }
        return 0;
    }
    [[nodiscard]] int Compare(std::size_t a, std::size_t b) const { return Compare(a, Key(b)); }
    void Swap(std::size_t a, std::size_t b) {
        if (a != b) {
            std::swap_ranges(buffer_.begin() + static_cast<std::ptrdiff_t>(a * length_),
                             buffer_.begin() + static_cast<std::ptrdiff_t>((a + 1) * length_),
                             buffer_.begin() + static_cast<std::ptrdiff_t>(b * length_));
        }
    }

private:
    std::string& buffer_;
    std::size_t length_;
    std::size_t keyStart_;
    std::size_t keyLength_;
};

struct Range {
    std::size_t first;
    std::size_t last;
};

} // namespace

int Trim(std::string& text, int mode) {
    if ((mode & kTrimEnd) != 0) {
        auto end = std::find_if_not(text.rbegin(), text.rend(), Removable);
        text.erase(end.base(), text.end());
    }
    if ((mode & kTrimStart) != 0) {
        auto start = std::find_if_not(text.begin(), text.end(), Removable);
        text.erase(text.begin(), start);
    }
    return static_cast<int>(text.size());
}

void STRIP(std::string& text) {
    Trim(text, kTrimBoth);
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
    Records view(buffer, length, static_cast<std::size_t>(keyFirst - 1),
                 static_cast<std::size_t>(keyLast - keyFirst + 1));

    // Iterative quicksort. The smaller part of each split is sorted first, so
    // the stack of ranges still to do stays short (about log2 of the count).
    std::vector<Range> pending{{0, records - 1}};
    while (!pending.empty()) {
        const Range range = pending.back();
        pending.pop_back();
        if (range.last <= range.first) {
            continue;
        }
        const std::size_t middle = range.first + (range.last - range.first + 1) / 2;
        // First, middle and last in order, then the middle key is the pivot.
        if (view.Compare(middle, range.first) < 0) {
            view.Swap(middle, range.first);
        }
        if (view.Compare(range.last, range.first) < 0) {
            view.Swap(range.last, range.first);
        }
        if (view.Compare(range.last, middle) < 0) {
            view.Swap(range.last, middle);
        }
        const std::string pivot = view.Key(middle);

        // Indices are kept one above their record numbers so that the right
        // one can step below the range's first record without wrapping.
        std::size_t left = range.first + 1;
        std::size_t right = range.last + 1;
        while (left <= right) {
            while (view.Compare(left - 1, pivot) < 0) {
                ++left;
            }
            while (view.Compare(right - 1, pivot) > 0) {
                --right;
            }
            if (left <= right) {
                view.Swap(left - 1, right - 1);
                ++left;
                --right;
            }
        }
        // Records first to right - 1 and left - 1 to last remain to be sorted.
        const bool lowerEmpty = right <= range.first;
        const bool upperEmpty = left - 1 > range.last;
        const Range lower{range.first, lowerEmpty ? range.first : right - 1};
        const Range upper{left - 1, range.last};
        const std::size_t lowerSize = lowerEmpty ? 0 : lower.last - lower.first + 1;
        const std::size_t upperSize = upperEmpty ? 0 : upper.last - upper.first + 1;
        // The larger range goes on the stack first, so the smaller is taken next.
        if (lowerSize >= upperSize) {
            if (lowerSize > 1) {
                pending.push_back(lower);
            }
            if (upperSize > 1) {
                pending.push_back(upper);
            }
        } else {
            if (upperSize > 1) {
                pending.push_back(upper);
            }
            if (lowerSize > 1) {
                pending.push_back(lower);
            }
        }
    }
}

} // namespace larkspan::screen

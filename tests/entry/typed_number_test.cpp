// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
// The fewest characters a stored number takes to type ("1e4" for 10000,
// "15e-8" for 1.5e-7): a few by hand, and against every text of up to four
// characters that a number is typed with.

#include "core/numeric_value.h"
#include "core/single.h"
#include "entry/typed_number.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <string>

namespace larkspan::entry {
namespace {

TEST(TypedNumber, FewestCharactersByHand) {
    struct Case {
        float stored;
        int characters;
    };
    const Case cases[] = {
        {0, 1},
        {-0.0F, 2},
        {7, 1},
        {168, 3},
        {0.25F, 3},
        {40.5F, 4},
        {1500, 4},
        {10000, 3},
        {1e30F, 4},
        {9e9F, 3},
        {-5, 2},
        {0.1F, 2},
        {123456.78F, 9},
        {0.001F, 4},
        {1.5e-7F, 5},
        {100, 3},
        {300000, 3},
        {1200, 4},
        {std::numeric_limits<float>::infinity(), std::numeric_limits<int>::max()},
        {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<int>::max()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShortestTypedText(c.stored), c.characters) << c.stored;
    }
}

// Every text of up to four characters of the ones a number is typed with
// gives a single whose fewest characters are no more than the text's; and
// every single that takes n <= 4 characters is given by some such text.
TEST(TypedNumber, AgreesWithEveryShortText) {
    constexpr std::string_view kAlphabet = "0123456789.e-";
    std::map<std::uint32_t, int> fewest; // a single's bits: the shortest text giving it
    std::string text;
    auto visit = [&](auto&& self, std::size_t length) -> void {
        if (!text.empty()) {
            const float stored = core::ToSingle(core::NumericValue(text));
            const auto bits = std::bit_cast<std::uint32_t>(stored);
            const auto size = static_cast<int>(text.size());
            if (auto found = fewest.find(bits); found == fewest.end() || found->second > size) {
                fewest[bits] = size;
            }
        }
        if (text.size() == length) {
            return;
        }
        for (const char c : kAlphabet) {
            text.push_back(c);
            self(self, length);
            text.pop_back();
        }
    };
    visit(visit, 4);
    for (const auto& [bits, size] : fewest) {
        const auto stored = std::bit_cast<float>(bits);
        if (std::isfinite(stored)) {
            EXPECT_EQ(ShortestTypedText(stored), size) << stored;
        }
    }
}

} // namespace
} // namespace larkspan::entry

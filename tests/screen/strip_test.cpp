// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "screen/strip.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace larkspan::screen {
namespace {

// STRIP takes blanks and control characters from both ends, and nothing
// else: codes above 127 are characters, even as signed bytes.
TEST(StripTest, TakesBlanksAndControlCharactersFromBothEnds) {
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {" \tSMITH.QOV   ", "SMITH.QOV"},
        {"  ab c  ", "ab c"},
        {"\t\x01 ab\r\n\x1F", "ab"},
        {"    ", ""},
        {"", ""},
        {"\xFF"
         "ab\xE0",
         "\xFF"
         "ab\xE0"},
        {"! ~", "! ~"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(STRIP(c.text), c.expected) << "on \"" << c.text << "\"";
    }
}

// Records of `length` characters, one string each, packed into one buffer.
std::string Pack(const std::vector<std::string>& records) {
    std::string buffer;
    for (const auto& record : records) {
        buffer += record;
    }
    return buffer;
}

std::vector<std::string> Unpack(const std::string& buffer, std::size_t length) {
    std::vector<std::string> records;
    // An incomplete record at the end is left out. The length must not be 0, or the loop would
    // never advance.
    for (std::size_t at = 0; at + length <= buffer.size(); at += length) {
        records.push_back(buffer.substr(at, length));
    }
    return records;
}

TEST(SortRecordsTest, SortsTwelveCharacterNames) {
    std::string buffer = Pack({"SMITH.QOV   ", "ADAMS.QOV   ", "JONES.QOV   "});
    // The arguments after the buffer are the record length, the first and last key position,
    // counted from 1 and both included, and the number of records.
    SortRecords(buffer, 12, 1, 12, 3);
    EXPECT_EQ(buffer, Pack({"ADAMS.QOV   ", "JONES.QOV   ", "SMITH.QOV   "}));
}

TEST(SortRecordsTest, HighCodesSortBeforeLowOnesAsSignedBytes) {
    std::string buffer = Pack({"A", "\x01", "\xFF", "\x80", "~", " "});
    SortRecords(buffer, 1, 1, 1, 6);
    // As signed bytes 80h is -128 and FFh is -1, so both come before 01h; blank (32), A (65) and ~
    // (126) follow.
    EXPECT_EQ(buffer, Pack({"\x80", "\xFF", "\x01", " ", "A", "~"}));
}

TEST(SortRecordsTest, OnlyTheKeyPositionsDecideAndRecordsMoveWhole) {
    std::string buffer = Pack({"zz03a", "aa01b", "mm02c", "bb01d"});
    // The key is characters 3 and 4 of each record, here "03", "01", "02" and "01". The letters
    // around it must travel with it without influencing the order.
    SortRecords(buffer, 5, 3, 4, 4);
    const auto records = Unpack(buffer, 5);
    ASSERT_EQ(records.size(), 4U);
    // The two records with key "01" may come in either order.
    EXPECT_EQ(records[0].substr(2, 2), "01");
    EXPECT_EQ(records[1].substr(2, 2), "01");
    EXPECT_EQ(records[2], "mm02c");
    EXPECT_EQ(records[3], "zz03a");
    // Sorting a copy removes the free order of the two "01" records, so that the comparison proves
    // no record was lost, doubled or mixed with another.
    std::vector<std::string> sorted = records;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"aa01b", "bb01d", "mm02c", "zz03a"}));
}

// Against the standard sort on many shapes of input: random with many equal
// keys, already sorted, reversed, all equal, and every small count.
TEST(SortRecordsTest, AgreesWithTheStandardSortOnManyInputs) {
    // A fixed seed, so each run sorts the same records and a failure can be repeated.
    std::mt19937 random(1990);
    // Compares the three key characters as signed bytes, as SortRecords does, and ignores the
    // fourth. Equal keys give false, which is_sorted needs to accept neighbours with the same key.
    auto signedKeyLess = [](const std::string& a, const std::string& b) {
        for (std::size_t i = 0; i < 3; ++i) {
            const auto x = static_cast<signed char>(a[i]);
            const auto y = static_cast<signed char>(b[i]);
            if (x != y) {
                return x < y;
            }
        }
        return false;
    };
    std::vector<std::vector<std::string>> inputs;
    for (int count = 0; count <= 40; ++count) {
        std::vector<std::string> records;
        for (int i = 0; i < count; ++i) {
            std::string record(4, ' ');
            for (int k = 0; k < 3; ++k) {
                // Few distinct characters, some of them above 127, so keys repeat.
                const char choices[] = {'A', 'B', 'C', '\x90', ' '};
                record[static_cast<std::size_t>(k)] = choices[random() % 5];
            }
            // The fourth character lies outside the key and tells records with equal keys apart;
            // the letters start over after 26 records.
            record[3] = static_cast<char>('a' + i % 26);
            records.push_back(record);
        }
        inputs.push_back(records);
    }
    std::vector<std::string> ascending;
    // 900 three-digit numbers, each with one more character, to match the record length of 4 used
    // below.
    for (int i = 100; i < 1000; ++i) {
        ascending.push_back(std::to_string(i) + "x");
    }
    inputs.push_back(ascending);
    inputs.emplace_back(ascending.rbegin(), ascending.rend());
    inputs.emplace_back(500, "777y");

    for (const auto& input : inputs) {
        std::string buffer = Pack(input);
        SortRecords(buffer, 4, 1, 3, static_cast<int>(input.size()));
        auto result = Unpack(buffer, 4);
        EXPECT_TRUE(std::is_sorted(result.begin(), result.end(), signedKeyLess))
            << "count " << input.size();
        auto expected = input;
        // Both sides are put into the same plain order here, so this looks only at which records
        // came back; the order by key was checked before.
        std::sort(expected.begin(), expected.end());
        std::sort(result.begin(), result.end());
        EXPECT_EQ(result, expected) << "not the same records, count " << input.size();
    }
}

TEST(SortRecordsTest, NeverReachesPastTheBufferOrTheRecord) {
    // Ten records asked for, three and a half in the buffer; keys past the
    // record's end asked for.
    std::string buffer = Pack({"cc", "aa", "bb"}) + "z";
    // The buffer holds seven characters, which is three whole records of two. The count of 10 is
    // cut to 3 and the key end of 9 to position 2, and the lone z keeps its place.
    SortRecords(buffer, 2, 1, 9, 10);
    EXPECT_EQ(buffer, Pack({"aa", "bb", "cc"}) + "z");

    std::string unchanged = Pack({"b", "a"});
    SortRecords(unchanged, 1, 2, 1, 2); // no key position left
    EXPECT_EQ(unchanged, "ba");
    // A record length of 0 leaves nothing to sort, and the call returns with the buffer unchanged.
    SortRecords(unchanged, 0, 1, 1, 2);
    EXPECT_EQ(unchanged, "ba");
}

} // namespace
} // namespace larkspan::screen

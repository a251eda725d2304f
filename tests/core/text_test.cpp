// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "core/text.h"

#include <gtest/gtest.h>
#include <string>

namespace larkspan::core {
namespace {

// Checks the text helpers against literal results: cutting blanks and control characters from the
// ends, turning letters into capitals, matching a one-letter answer and setting dashes in an SSN.
// Three of the tests walk a local table of cases; their EXPECT checks let the loop go on after a
// mismatch, so the input printed with it tells which row failed.
TEST(Trimmed, CutsWhatItNamesAtTheEndsItNames) {
    struct Case {
        std::string text;
        Cut cut;
        Ends ends;
        std::string expected;
    };
    // A hex escape takes in every hex digit that follows, so "\x01" and "\xFF" end their literal
    // before "ab"; written together, the a and b would become part of the escape.
    const Case cases[] = {
        {"  ab c  ", Cut::Blanks, Ends::Both, "ab c"},
        {"  ab c  ", Cut::Blanks, Ends::Start, "ab c  "},
        {"  ab c  ", Cut::Blanks, Ends::End, "  ab c"},
        {"    ", Cut::Blanks, Ends::Both, ""},
        {"", Cut::BlanksAndControls, Ends::Both, ""},
        // Blanks alone leave a tab or a control character where it stands.
        {"\t ab \x01", Cut::Blanks, Ends::Both, "\t ab \x01"},
        {" \x01"
         "ab\r\n ",
         Cut::BlanksAndControls, Ends::Both, "ab"},
        {"\x1F\x1F", Cut::BlanksAndControls, Ends::Start, ""},
        // Codes above 127 are characters, even as signed bytes.
        {"\xFF"
         "ab\xE0 ",
         Cut::BlanksAndControls, Ends::Both,
         "\xFF"
         "ab\xE0"},
        {"! ~", Cut::BlanksAndControls, Ends::Both, "! ~"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Trimmed(c.text, c.cut, c.ends), c.expected) << "on \"" << c.text << "\"";
    }
}

TEST(Capitals, OnlyTheLettersAToZBecomeCapitals) {
    // The signs are the neighbours of the two letter ranges: the backquote and { stand next to a
    // and z, @ and [ next to A and Z, so a range one code too wide shows here.
    EXPECT_EQ(InCapitals("smith.qov Az-{`@[}"), "SMITH.QOV AZ-{`@[}");
    // The code page's own letters (here CP437's a-umlaut and e-acute) stay.
    EXPECT_EQ(InCapitals("\x84\x82z"), "\x84\x82Z");
    EXPECT_EQ(Capital('a'), 'A');
    EXPECT_EQ(Capital('z'), 'Z');
    EXPECT_EQ(Capital('A'), 'A');
    EXPECT_EQ(Capital('{'), '{');
}

TEST(Answer, IsThatOneLetterInEitherCase) {
    struct Case {
        std::string answer;
        char letter;
        bool expected;
    };
    const Case cases[] = {
        {"Y", 'Y', true}, {"y", 'Y', true},   {"n", 'N', true},
        {"c", 'C', true}, {"N", 'Y', false},  {"YY", 'Y', false},
        {"", 'Y', false}, {"Y ", 'Y', false}, {" y", 'Y', false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AnswerIs(c.answer, c.letter), c.expected)
            << "\"" << c.answer << "\" as " << c.letter;
        // IsYes takes no letter, so only the rows about 'Y' hold an answer for it: "n" is expected
        // true as 'N' but is no yes.
        if (c.letter == 'Y') {
            EXPECT_EQ(IsYes(c.answer), c.expected) << "\"" << c.answer << "\"";
        }
    }
}

TEST(SsnText, ThreeTwoAndTheLastFourAsFarAsTheTextHasThem) {
    struct Case {
        std::string ssn;
        std::string expected;
    };
    // The last four are counted from the end, whatever the first two parts took: "12345" gives
    // 123, 45 and then 2345, using 2 to 5 again, and "12" shows its two digits at both ends.
    const Case cases[] = {
        {"123456789", "123-45-6789"},
        {"         ", "   -  -    "},
        {"", "--"},
        {"12", "12--12"},
        {"12345", "123-45-2345"},
        // A longer text still shows its last four.
        {"1234567890", "123-45-7890"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SsnText(c.ssn), c.expected) << "on \"" << c.ssn << "\"";
    }
}

} // namespace
} // namespace larkspan::core

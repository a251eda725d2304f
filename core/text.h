// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

// The small text jobs every room does the same way: trimming, capitals, a
// one-letter answer and the social security number as it is shown.

#include <string>
#include <string_view>

namespace larkspan::core {

// What a trim takes from the ends of a text: blanks alone, or (as STRIP
// does) every code of 32 or less, blanks and control characters alike.
enum class Cut { Blanks, BlanksAndControls };
// The ends a trim works on.
enum class Ends { Start, End, Both };

// The text without what `cut` names at the `ends` it names.
std::string_view Trimmed(std::string_view text, Cut cut = Cut::Blanks, Ends ends = Ends::Both);

// The capital of a letter a to z; every other character, the code page's
// own letters too, as it is (as UCASE$ left them).
constexpr char Capital(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
std::string InCapitals(std::string text);

// True when the answer is this one letter, in either case: "y" and "Y" are
// a yes, "Y " and "" are not.
bool AnswerIs(std::string_view answer, char letter);
inline bool IsYes(std::string_view answer) {
    return AnswerIs(answer, 'Y');
}

// A social security number as the form, the reports and the summary show
// it, ddd-dd-dddd: its first three characters, a dash, the next two, a dash
// and its last four, each piece as far as the text has it.
std::string SsnText(std::string_view ssn);

} // namespace larkspan::core

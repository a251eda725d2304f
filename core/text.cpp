// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "core/text.h"

#include <algorithm>

namespace larkspan::core {

// The end is cut before the start, so a text made up wholly of cut characters is already empty
// when the second search runs.
std::string_view Trimmed(std::string_view text, Cut cut, Ends ends) {
    const auto cuts = [cut](char c) {
        // Without the unsigned cast, codes above 127 would count as negative where char is signed,
        // and would be trimmed as controls.
        return cut == Cut::Blanks ? c == ' ' : static_cast<unsigned char>(c) <= ' ';
    };
    if (ends != Ends::Start) {
        const auto last = std::find_if_not(text.rbegin(), text.rend(), cuts);
        text.remove_suffix(static_cast<std::size_t>(last - text.rbegin()));
    }
    if (ends != Ends::End) {
        const auto first = std::find_if_not(text.begin(), text.end(), cuts);
        text.remove_prefix(static_cast<std::size_t>(first - text.begin()));
    }
    return text;
}

std::string InCapitals(std::string text) {
    std::ranges::transform(text, text.begin(), Capital);
    return text;
}

bool AnswerIs(std::string_view answer, char letter) {
    return answer.size() == 1 && Capital(answer.front()) == Capital(letter);
}

// Both dashes are written whatever the length, and pieces may overlap: "123456789" gives
// "123-45-6789", "12345" gives "123-45-2345", and an empty text gives "--".
std::string SsnText(std::string_view ssn) {
    // Pieces as the old string functions cut them: never past the end.
    const auto middle = [ssn](std::size_t from, std::size_t count) {
        // substr throws when its start lies past the end, hence the test.
        return from < ssn.size() ? ssn.substr(from, count) : std::string_view();
    };
    const std::string_view last = ssn.size() > 4 ? ssn.substr(ssn.size() - 4) : ssn;
    std::string text(middle(0, 3));
    text += '-';
    text += middle(3, 2);
    text += '-';
    text += last;
    return text;
}

} // namespace larkspan::core

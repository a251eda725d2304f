// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

// Reading the one JSON object of a taxpayer file: its members in the order
// they stand, each with its value as written. Only the members of the
// object itself are kept; what a member's object or array holds is read
// (so that the whole text must be JSON) but not kept.

#include <string>
#include <string_view>
#include <vector>

namespace larkspan::transfer {

struct JsonMember {
    enum class Kind { Null, Boolean, Number, Text, Object, Array };
    std::string key;
    Kind kind = Kind::Null;
    bool boolean = false;
    // Number: as written ("1.5e3"); Text: its characters in UTF-8.
    std::string text;
    // The value as a message shows it: the number as written, a text quoted
    // with every character past ASCII escaped, true, false, null, {...}, [...].
    std::string shown;
};

struct JsonObject {
    std::vector<JsonMember> members;
    // Not empty: the text is no JSON object, or a key stands twice; says why.
    std::string error;
    // Not empty: the members stop at a number too large for the reader (past
    // the double's range), which is the last member's value as written; the
    // rest of the text is unread, and this says so.
    std::string unread;
};

JsonObject ReadJsonObject(std::string_view text);

// A text as a JSON string for a message: quoted, escaped, ASCII only, so
// that no character of a file can act on the terminal it is shown on.
std::string JsonQuoted(const std::string& text);

} // namespace larkspan::transfer

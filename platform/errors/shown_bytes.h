// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

#include <string>
#include <string_view>

namespace larkspan::platform {

// The user's own characters (LC_CTYPE from the environment) for as long as
// it lives, the program's as before afterwards: a text is looked at or
// written in the user's characters without changing the program's.
class UsersCharacters {
public:
    UsersCharacters();
    UsersCharacters(const UsersCharacters&) = delete;
    UsersCharacters& operator=(const UsersCharacters&) = delete;
    ~UsersCharacters();

private:
    std::string previous_;
};

// Bytes from a file as a message quotes them: printable ASCII as it is, every
// other byte (control bytes, DEL, NUL, bytes past 126) as "\x" and two hex
// digits, so that a file can neither drive the terminal the message goes to
// nor cut the message short.
std::string ShownBytes(std::string_view bytes);

// A message line that echoes names (a typed NAME, a path, a folder's name)
// as a terminal may be given it, the way a printout is shown on one: every
// control byte in caret notation (ESC as "^[", DEL as "^?"), and what the
// locale cannot show as a printable character (a byte of no character, a
// control of the upper half) as "\x" and two hex digits; every character
// the locale prints is kept, so that a name in the user's letters reads
// as it is. No name can then move, colour, clear or retitle the terminal.
std::string ShownText(std::string_view text);

} // namespace larkspan::platform

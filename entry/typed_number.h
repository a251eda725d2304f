// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

// What a numeric field can be given at all: the form keeps the numeric
// value of what was typed, and a field of so many cells holds a text of
// that many characters at most. So a stored number came from the form only
// where some text of its field's width yields it.

namespace larkspan::entry {

// The fewest characters of a text whose numeric value, kept as a single,
// is `stored` ("-0" for -0, ".25", "1e30", "15e2"); a value that is not a
// number or infinite has none, and takes more characters than any field.
int ShortestTypedText(float stored);

// True when a field of `width` cells can be given a text that yields `stored`.
bool TypableIn(float stored, int width);

} // namespace larkspan::entry

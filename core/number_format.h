// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

#include <string>
#include <string_view>

namespace larkspan::core {

// A number written through a picture, as on the screen and on paper. The
// picture is a run of "#" digit positions, optionally with one "," among
// them, optionally followed by "." and further "#": "######,.##" (money),
// "######,", "#####,", "###", "##". The value is the single as stored; it is
// rounded, halves away from zero, from the shortest decimal form that reads
// back as the same single, so 2.675 prints 2.68 and 15 % of 10.10 prints
// 1.52. The text is right-aligned in a field as wide as the picture; a value
// that needs more positions is written in full after a "%". A negative value
// that rounds to zero prints without its sign.
std::string NumberFormat(std::string_view picture, double value);

// A whole number written without a picture: a blank or "-", the digits and
// one trailing blank (" 1 ", "-5 ").
std::string PlainNumber(long value);

// A number as the field editor's first text: a blank or "-", the digits, and
// a point with the fraction only when there is one (" 12", " 999.5", "-3").
std::string NumberText(double value);

} // namespace larkspan::core

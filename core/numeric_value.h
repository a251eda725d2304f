// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

#include <string_view>

namespace larkspan::core {

// The numeric value of a text, as the program takes it wherever a typed or
// stored text stands for a number: its leading decimal number (optional
// sign, digits, decimal point, exponent), blanks ignored; 0 when the text
// does not begin with a number. A number past the double's range is
// infinity with its sign, so that every limit refuses it as too large (or
// below 0) instead of taking it as 0; one too near 0 for a double is 0.
double NumericValue(std::string_view text);

// The numeric value of a figure typed as the form shows its figures: a comma
// among the digits before the decimal point that is followed by exactly
// three digits separates the thousands and is passed over ("95,000" is
// 95000, "1,234,567.50" is 1234567.5); any other comma ends the number as
// in NumericValue ("1,5" is 1). For the form's amounts and floor areas only.
double FigureValue(std::string_view text);

} // namespace larkspan::core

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

} // namespace larkspan::core

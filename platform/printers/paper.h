// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

#include <optional>
#include <string_view>

namespace larkspan::platform {

// The sheets a printout is laid out for: the 1990 page (80 columns at 10
// characters per inch, 66 lines at 6 lines per inch, 8 by 11 inches) in the
// middle of each.
enum class Paper {
    Letter, // 8.5 x 11 inches
    Legal,  // 8.5 x 14 inches
    A4,     // 210 x 297 mm
};

// A sheet in points (1/72 inch).
struct PaperSize {
    double width = 0;
    double height = 0;
};

[[nodiscard]] PaperSize SizeOf(Paper paper);

// The paper a name stands for: "letter", "legal" or "a4" in any case, or the
// print system's own names for them ("na_letter_8.5x11in",
// "na_legal_8.5x14in", "iso_a4_210x297mm"); nothing for any other name.
[[nodiscard]] std::optional<Paper> PaperNamed(std::string_view name);

// The print system's name of the paper ("iso_a4_210x297mm").
[[nodiscard]] std::string_view MediaName(Paper paper);

// The paper of this system, as other programs find it: the PAPERSIZE
// variable, else the first word of the file PAPERCONF names (by default
// /etc/papersize), else the paper of the user's locale (LC_ALL, LC_PAPER,
// LANG; not the C locale, which says nothing of paper), else Letter. A name
// none of these knows counts as not said.
[[nodiscard]] Paper SystemPaper();

} // namespace larkspan::platform

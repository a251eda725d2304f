// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

// The taxpayers' data in and out, without the screens:
//
//   larkspan --export NAME [--output FILE]   the record of NAME.QOV as JSON
//   larkspan --import FILE [--as NAME]       a new NAME.QOV from such JSON
//   larkspan --summary [--csv]               one row per data file
//
// Each works in the program's folder (the settings and the DataPath as the
// program uses them); FILE is named from where the command is given.

#include "shell/command_line.h"

#include <span>
#include <string_view>

namespace larkspan::shell {

// What --help says of each, below the usage.
inline constexpr std::string_view kExportDetails =
    "  Writes the record of the taxpayer's data file NAME as JSON (UTF-8, one\n"
    "  object): every entry under its name in the order of the data file, and a\n"
    "  \"worksheet\" object with the figures worked out from it, to standard output\n"
    "  or into FILE (mode 0600: it holds the social security number; - is\n"
    "  standard output). Every value is written as the data file holds it.\n";

inline constexpr std::string_view kImportDetails =
    "  Creates the data file NAME.QOV (NAME from --as, else FILE's name up to its\n"
    "  first \".\"; FILE - is standard input, with --as) from a JSON object as\n"
    "  --export writes it. It takes exactly what the data entry form can leave:\n"
    "  every value is checked as the form checks it when typed; a key left out\n"
    "  takes a new record's value; \"worksheet\" is not read. A refused value or an\n"
    "  unknown key is one line naming the key, the value and the rule, and nothing\n"
    "  is written. It never replaces a data file.\n";

inline constexpr std::string_view kSummaryDetails =
    "  One row per name ending in .QOV in the data path, sorted by name: the name,\n"
    "  the social security number, the home-office percentage, line 18 of the\n"
    "  worksheet and the carry-forwards to 1991, as an aligned table; --csv writes\n"
    "  CSV (RFC 4180) for a spreadsheet. A file that cannot be read, opened or\n"
    "  figured is a row that says why, also on standard error, and the exit status\n"
    "  is then 1; a damaged number, a home of no area and names that differ only in\n"
    "  case are marked.\n";

int RunExport(std::span<const std::string_view> operands, const CommandStreams& streams);
int RunImport(std::span<const std::string_view> operands, const CommandStreams& streams);
int RunSummary(std::span<const std::string_view> operands, const CommandStreams& streams);

} // namespace larkspan::shell

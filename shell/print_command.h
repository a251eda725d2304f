// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

#include "shell/command_line.h"

#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace larkspan::shell {

// Printing without the screen:
//
//   larkspan --print REPORT [--pdf FILE | --output FILE] NAME
//   larkspan --print REPORT --pdf FOLDER NAME...
//
// writes exactly the bytes a print run of REPORT sends to the printer for
// the taxpayer's data file NAME (pauses never waited for) to standard
// output, to FILE, or rendered as a PDF into FILE; with a FOLDER, one PDF
// per NAME in it, named as a print run routed to PDF names its file. REPORT
// is one of all, worksheet, instructions, listing, statement or form; form
// needs no NAME. It runs in the program's folder: the settings file, the
// rate tables and the DataPath as the program uses them. It never touches
// the terminal.

// What --help says of it, below the usage.
inline constexpr std::string_view kPrintCommandDetails =
    "  Writes exactly the bytes a print run of REPORT sends to the printer for the\n"
    "  taxpayer's data file NAME, without waiting at any pause: to standard output,\n"
    "  to FILE (--output), or as a PDF of the printed sheets (--pdf). REPORT is all,\n"
    "  worksheet, instructions, listing, statement, or form (the blank input form,\n"
    "  which takes no NAME). With --pdf FOLDER it makes one PDF per NAME in FOLDER,\n"
    "  named like SMITH-1990-all-20261224-153012.pdf, and lists each on standard\n"
    "  output; a NAME that fails is its own line and the others are still printed.\n"
    "  It reads the settings, the rate tables and NAME.QOV in the data path of the\n"
    "  folder the program works in. A failure is one line on standard error and\n"
    "  exit status 1, and leaves no output file behind.\n";

// What the command line asks for.
struct PrintRequest {
    enum class Output { StandardOutput, File, Pdf };
    std::string report;             // one of the six words
    std::vector<std::string> names; // the data file names as typed; none for the form
    Output output = Output::StandardOutput;
    std::string path; // the FILE of --output or --pdf
};

// The request in the arguments after --print, or the one line that says
// what is wrong with them.
struct ParsedPrintRequest {
    std::optional<PrintRequest> request;
    std::string error;
};
ParsedPrintRequest ParsePrintRequest(std::span<const std::string_view> operands);

// Carries out the print command given the arguments after --print, in the
// program's working folder: the exit status, 0 when the whole printout was
// written. Arguments it cannot follow are a usage error (status 2); every
// other failure is one line on the error stream and status 1, and leaves no
// output file behind, nor a partly written one.
int RunPrint(std::span<const std::string_view> operands, const CommandStreams& streams);

} // namespace larkspan::shell

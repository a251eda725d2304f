#pragma once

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
//
// writes exactly the bytes a print run of REPORT sends to the printer for
// the taxpayer's data file NAME (pauses never waited for) to standard
// output, to FILE, or rendered as a PDF into FILE. REPORT is one of all,
// worksheet, instructions, listing, statement or form; form needs no NAME.
// It runs in the program's folder: the settings file, the rate tables and
// the DataPath as the program uses them. It never touches the terminal.

// The lines --help shows for it.
inline constexpr std::string_view kPrintCommandHelp =
    "  larkspan --print REPORT NAME               the report's printer bytes to standard output\n"
    "  larkspan --print REPORT --output FILE NAME ... into FILE\n"
    "  larkspan --print REPORT --pdf FILE NAME    ... as a PDF of the printed sheets into FILE\n"
    "      REPORT: all, worksheet, instructions, listing, statement, or form (no NAME)\n";

// What the command line asks for.
struct PrintRequest {
    enum class Output { StandardOutput, File, Pdf };
    std::string report; // one of the six words
    std::string name;   // the data file name as typed; empty for the form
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

// Carries out the print command given the arguments after --print: the exit
// status, 0 when the whole printout was written. Every failure is one line
// on `errors` and a non-zero status (2 for arguments it cannot follow, 1 for
// everything else), and leaves no output file behind, nor a partly written
// one.
int RunPrint(std::span<const std::string_view> operands, std::FILE* out, std::FILE* errors);

// The same from main's arguments: true when they ask for it (the first
// being --print), and the run.
bool IsPrintCommand(int argc, const char* const* argv);
int RunPrintCommand(int argc, const char* const* argv, std::FILE* out, std::FILE* errors);

} // namespace larkspan::shell

// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "shell/command_line.h"

#include "platform/errors/shown_bytes.h"
#include "platform/files/output_stream.h"
#include "shell/print_command.h"
#include "shell/transfer_commands.h"

#include <algorithm>
#include <cstring>
#include <utility>

#ifndef LARKSPAN_VERSION
// Turns the program's arguments into an exit status, with one table of commands driving the
// parsing, the usage text and the help. ParseCommandLine matches the first argument against the
// table and returns an Invocation; RunInvocation then reports its error, calls the command's
// function, or returns empty so that the caller goes on to the screens. Usage and help are built
// from the same rows, so a new row shows up in both. The version reads "unknown" unless the build
// defines LARKSPAN_VERSION.
#define LARKSPAN_VERSION "unknown"
#endif

namespace larkspan::shell {

namespace {

constexpr std::string_view kProgram = "larkspan";

// Declared ahead of the table because kCommands holds the addresses of both functions while
// ShowHelp itself walks kCommands.
int ShowHelp(std::span<const std::string_view> /*operands*/, const CommandStreams& streams);
int ShowVersion(std::span<const std::string_view> /*operands*/, const CommandStreams& streams);

// Everything the command line offers besides the screens: one row each,
// in the order --help lists them. A command with a paragraph of its own has
// --help point to it: "(see --print below)".
constexpr Command kCommands[] = {
    {"--print", "REPORT [--pdf FILE|FOLDER | --output FILE] NAME...",
     "write a report without the screens", kPrintCommandDetails, RunPrint},
    {"--export", "NAME [--output FILE]", "write a taxpayer's record as JSON", kExportDetails,
     RunExport},
    {"--import", "FILE [--as NAME]", "make a new data file from such JSON", kImportDetails,
     RunImport},
    {"--summary", "[--csv]", "one line of figures per taxpayer", kSummaryDetails, RunSummary},
    {"--help", "", "show this help and end", "", ShowHelp},
    {"--version", "", "show the version and end", "", ShowVersion},
};

// The short spellings most programs accept for these two.
constexpr std::pair<std::string_view, std::string_view> kShortOptions[] = {
    {"-h", "--help"},
    {"-V", "--version"},
};

// What --help says of the program itself, after the usage.
constexpr std::string_view kAbout =
    "Without arguments the program runs on this terminal, which must be at least\n"
    "80 columns by 25 rows. It works in the current directory when that holds\n"
    "QOV90.CFG; otherwise in its own folder, $XDG_DATA_HOME/larkspan (else\n"
    "~/.local/share/larkspan), made and filled with the installed settings, rate\n"
    "tables and help on first use.\n"
    "\n"
    "Environment:\n"
    "  ESCDELAY  milliseconds a lone Esc waits for the rest of a key (default 25)\n"
    "  NO_COLOR  when set and not empty, the screens are shown without colour\n"
    "\n"
    "See larkspan(1) for the keys, the files and the printers.\n";

// Summaries start in this column of the usage lines; a longer synopsis has
// its summary on a line of its own below it. No line is wider than a
// terminal of 80 columns: a long summary goes on below, in its column.
constexpr std::size_t kSummaryColumn = 32;
constexpr std::size_t kHelpWidth = 80;

// "       larkspan --version    show the version and end"
std::string UsageLine(std::string_view lead, const std::string& synopsis,
                      const std::string& summary) {
    // `column` counts the characters on the current line and has to follow every append to `text`,
    // since both the padding and the wrapping are worked out from it.
    std::string text = std::string(lead) + synopsis;
    std::size_t column = text.size();
    const auto newLine = [&] {
        text += "\n";
        text.append(kSummaryColumn, ' ');
        column = kSummaryColumn;
    };
    // At least two blanks part synopsis and summary. "       larkspan -V | --version" is 30 long,
    // and 30 + 2 just fits, so two blanks follow; "       larkspan --summary [--csv]" is 33 long
    // and sends its summary to the next line.
    if (column + 2 > kSummaryColumn) {
        newLine();
    } else {
        text.append(kSummaryColumn - column, ' ');
        column = kSummaryColumn;
    }
    std::size_t start = 0;
    bool first = true;
    while (start < summary.size()) {
        // With no blank left, find gives npos and min cuts it to the end of the text; `start` then
        // becomes size + 1 and ends the loop.
        const std::size_t end = std::min(summary.find(' ', start), summary.size());
        const std::size_t width = end - start;
        // The 1 is the blank that would go before the word. The first word is exempt, as it
        // already stands at the summary column and a new line would gain it nothing.
        if (!first && column + 1 + width > kHelpWidth) {
            newLine();
        } else if (!first) {
            text += ' ';
            ++column;
        }
        text.append(summary, start, width);
        column += width;
        first = false;
        start = end + 1;
    }
    return text + "\n";
}

// The program's name, the short spelling if there is one, the option and its operands: "larkspan
// -h | --help", or "larkspan --summary [--csv]" for a command without a short spelling.
std::string Synopsis(const Command& command) {
    std::string text(kProgram);
    text += ' ';
    if (const std::string_view alias = ShortOption(command); !alias.empty()) {
        text += alias;
        text += " | ";
    }
    text += command.option;
    if (!command.operands.empty()) {
        text += ' ';
        text += command.operands;
    }
    return text;
}

// Writes what --help or --version shows; a full disk or a reader gone is a
// failure, as for every other output.
int Show(const std::string& text, const char* what, const CommandStreams& streams) {
    // WriteToStream gives 0 on success and otherwise an error number that strerror can put into
    // words.
    if (const int error = platform::WriteToStream(streams.out, text)) {
        std::fprintf(streams.err, "larkspan: cannot write %s to standard output: %s\n", what,
                     std::strerror(error));
        return kExitFailed;
    }
    return kExitDone;
}

int ShowHelp(std::span<const std::string_view> /*operands*/, const CommandStreams& streams) {
    std::string text = "Larkspan 1990: the home-office deduction for the 1990 tax year.\n\n";
    // "usage: " and the blanks that lead the command lines below are both 7 characters wide, which
    // keeps the synopses aligned; change one and the other must follow.
    text += UsageLine("usage: ", std::string(kProgram), "run the program");
    for (const Command& command : kCommands) {
        std::string summary(command.summary);
        // The pointer is joined to the summary before UsageLine sees it, so it is wrapped along
        // with the rest.
        if (!command.details.empty()) {
            summary += " (see " + std::string(command.option) + " below)";
        }
        text += UsageLine("       ", Synopsis(command), summary);
    }
    text += "\n";
    text += kAbout;
    // A second pass over the table, so that the paragraphs follow the whole usage list and kAbout,
    // in the same order as the rows that point to them.
    for (const Command& command : kCommands) {
        if (!command.details.empty()) {
            text += "\n" + std::string(command.option) + ":\n" + std::string(command.details);
        }
    }
    return Show(text, "the help", streams);
}

int ShowVersion(std::span<const std::string_view> /*operands*/, const CommandStreams& streams) {
    return Show(VersionText() + "\n", "the version", streams);
}

} // namespace

// The span views the constant table, which lives as long as the program, so pointers to its rows,
// such as Invocation::command, stay valid.
std::span<const Command> Commands() {
    return kCommands;
}

std::string_view ShortOption(const Command& command) {
    for (const auto& [alias, option] : kShortOptions) {
        if (option == command.option) {
            return alias;
        }
    }
    return {};
}

std::string VersionText() {
    return std::string(kProgram) + " " + LARKSPAN_VERSION;
}

// The synopses alone, without summaries or wrapping, so that an error message printed above them
// is not lost in a page of help.
std::string UsageText() {
    std::string text = "usage: " + std::string(kProgram) + "\n";
    for (const Command& command : kCommands) {
        text += "       " + Synopsis(command) + "\n";
    }
    return text;
}

// The error may echo what was typed and so passes through ShownText; the usage comes from the
// program's own tables and is added as it is.
int ReportUsageError(std::string_view error, std::FILE* err) {
    const std::string text =
        std::string(kProgram) + ": " + platform::ShownText(error) + "\n" + UsageText();
    std::fputs(text.c_str(), err);
    return kExitUsage;
}

// Only the first argument can choose a command; whatever follows is handed on as operands, even if
// it looks like an option. The operands are views, so the caller's argument strings must outlive
// the Invocation.
Invocation ParseCommandLine(std::span<const std::string_view> arguments) {
    Invocation invocation;
    if (arguments.empty()) {
        return invocation; // the screens
    }
    const std::string_view first = arguments.front();
    const auto found =
        std::find_if(std::begin(kCommands), std::end(kCommands), [&](const Command& c) {
            return c.option == first || ShortOption(c) == first;
        });
    if (found == std::end(kCommands)) {
        // A leading "-" decides just the wording: "-x" is an unknown option, "x" an unexpected
        // argument. The command stays null in both cases.
        invocation.error = first.starts_with("-") ? "unknown option " + std::string(first)
                                                  : "unexpected argument " + std::string(first);
        return invocation;
    }
    invocation.command = &*found;
    invocation.operands.assign(arguments.begin() + 1, arguments.end());
    // An empty `operands` text in the table means that the command accepts none. "-V now" gives
    // "-V takes no arguments (got now)", naming the option as it was typed.
    if (found->operands.empty() && !invocation.operands.empty()) {
        invocation.error = std::string(first) + " takes no arguments (got " +
                           std::string(invocation.operands.front()) + ")";
    }
    return invocation;
}

std::optional<int> RunInvocation(const Invocation& invocation, const CommandStreams& streams) {
    // The error has to be tested first: an unknown option leaves the command null, which would
    // otherwise pass for a request for the screens, and a refused operand leaves a command set
    // that must not run.
    if (!invocation.error.empty()) {
        return ReportUsageError(invocation.error, streams.err);
    }
    if (invocation.command == nullptr) {
        return std::nullopt;
    }
    return invocation.command->run(invocation.operands, streams);
}

} // namespace larkspan::shell

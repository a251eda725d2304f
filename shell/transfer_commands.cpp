// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "shell/transfer_commands.h"

#include "config/settings_file.h"
#include "core/text.h"
#include "depreciation/rate_table.h"
#include "entry/entry_rules.h"
#include "platform/errors/runtime_error.h"
#include "platform/errors/shown_bytes.h"
#include "platform/files/files.h"
#include "platform/files/output_stream.h"
#include "platform/files/working_folder.h"
#include "record/tax_file.h"
#include "reports/deduction.h"
#include "screen/dos_services.h"
#include "screen/strip.h"
#include "shell/command_files.h"
#include "shell/data_file_summary.h"
#include "shell/file_selection.h"
#include "transfer/json_object.h"
#include "transfer/summary.h"
#include "transfer/taxpayer_import.h"
#include "transfer/taxpayer_json.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

namespace larkspan::shell {

namespace {

namespace errors = platform::errors;
using platform::RunTimeError;

// A taxpayer file is a small text: far larger is no taxpayer file.
constexpr std::size_t kMostJsonBytes = std::size_t{64} * 1024;

// The arguments of a command: at most one plain operand, and options of
// which some take a value ("--output FILE"), each at most once.
struct Arguments {
    // Unset means no operand was given; an argument that is an empty string still counts as one.
    std::optional<std::string> operand;
    // An option that needs a value is refused when the value is empty, so "" here can only mean an
    // option that takes none.
    std::vector<std::pair<std::string, std::string>> options; // option, its value ("" for none)
    // Empty when the arguments could be followed. Callers test it before they use the operand.
    std::string error;

    // An option without a value comes back as "" when given and as nullopt when not, so test for
    // presence and not for an empty string.
    [[nodiscard]] std::optional<std::string> Option(std::string_view name) const {
        for (const auto& [option, value] : options) {
            if (option == name) {
                return value;
            }
        }
        return std::nullopt;
    }
};

// The value word does two jobs: being non-empty makes the option consume the next argument, and it
// is the word shown in "--output needs a FILE".
struct OptionSpec {
    std::string_view name;
    std::string_view value; // what it takes ("FILE"), empty for none
};

// Goes through the arguments from left to right and stops at the first error, which is the one
// reported. An empty operandName means the command takes no operand. For SMITH --output x.json,
// SMITH becomes the operand, then --output takes x.json and the index moves past it.
Arguments ReadArguments(std::string_view command, std::string_view operandName,
                        std::span<const std::string_view> operands,
                        std::span<const OptionSpec> options) {
    Arguments arguments;
    for (std::size_t i = 0; i < operands.size() && arguments.error.empty(); ++i) {
        const std::string argument(operands[i]);
        const auto option = std::find_if(options.begin(), options.end(),
                                         [&](const OptionSpec& s) { return s.name == argument; });
        if (option != options.end()) {
            if (arguments.Option(option->name)) {
                arguments.error = argument + " is given twice";
            } else if (option->value.empty()) {
                arguments.options.emplace_back(argument, "");
            } else if (i + 1 == operands.size() || operands[i + 1].empty()) {
                arguments.error = argument + " needs a " + std::string(option->value);
            } else {
                // The next argument is taken as it stands, even one that begins with a dash, which
                // is what lets "--output -" through.
                arguments.options.emplace_back(argument, std::string(operands[++i]));
            }
        } else if (argument.starts_with("-") && argument.size() > 1) {
            // A lone "-" is one character long, so it does not come here and can be an operand, as
            // --import needs for standard input.
            arguments.error = "unknown option \"" + argument + "\"";
        } else if (operandName.empty()) {
            arguments.error = std::string(command) + " takes no " + argument;
        } else if (arguments.operand) {
            arguments.error =
                "one " + std::string(operandName) + " only; \"" + argument + "\" is one too many";
        } else {
            arguments.operand = argument;
        }
    }
    // Looked at only when nothing else was wrong, so that an earlier error is not overwritten.
    if (arguments.error.empty() && !operandName.empty() && !arguments.operand) {
        arguments.error = std::string(command) + " needs a " + std::string(operandName);
    }
    return arguments;
}

// The figures of the record as a print run works them out.
reports::DeductionFigures FiguresOf(const TaxpayerFile& taxpayer) {
    // The figures come from a normalised copy; the taxpayer's own record stays as it was read.
    const record::TaxRecord record = reports::NormalisedForReports(taxpayer.record);
    depreciation::RateTables tables;
    try {
        return reports::ComputeDeduction(record, reports::DeductionRateTable(record, tables));
    } catch (const RunTimeError& error) {
        // Names the taxpayer along with the code, because the run-time error alone does not tell
        // whose figures were being worked out.
        throw RateTableFailure(taxpayer.name, error.Code());
    }
}

// What stands for standard input (--import) or standard output (--output).
constexpr std::string_view kStandardStream = "-";

// Takes the name twice: shown is what the user typed and goes into messages, path is what is
// opened. The checks before the read exist to give each kind of unusable name its own words.
std::string ReadTaxpayerFile(const std::string& shown, const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code looked;
    const fs::file_status status = fs::status(path, looked);
    if (looked == std::errc::not_a_directory) {
        throw CommandFailure("cannot read " + shown + ": its path runs through a file");
    }
    std::error_code ignored;
    // Refused before the file is opened, since opening something like a pipe could wait for a
    // writer.
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        throw CommandFailure("cannot read " + shown + ": not a regular file");
    }
    // status follows a link while symlink_status looks at the link itself; the second look tells a
    // link without its target from a name that is simply absent.
    if (!fs::exists(status) && fs::is_symlink(fs::symlink_status(path, ignored))) {
        throw CommandFailure("cannot read " + shown + ": a link to a file that is not there");
    }
    try {
        return platform::ReadRegularFile(path, kMostJsonBytes);
    } catch (const RunTimeError& error) {
        // This one code covers both a folder and a file over the size limit here, so the path is
        // looked at again to choose the words.
        if (error.Code() == errors::BadFileName) {
            throw CommandFailure("cannot read " + shown + ": " +
                                 (platform::IsFolder(path) ? "not a regular file"
                                                           : "larger than a taxpayer file can be"));
        }
        throw CommandFailure("cannot read " + shown + ": " + platform::ErrorInWords(error));
    }
}

std::string ReadStandardInput(std::FILE* in) {
    std::string bytes;
    // Zero is success; otherwise the result is an errno value, with EFBIG for input over the
    // limit, which gets the same words as a file that is too large.
    if (const int error = platform::ReadFromStream(in, kMostJsonBytes, bytes)) {
        throw CommandFailure(
            std::string("cannot read standard input: ") +
            (error == EFBIG ? "larger than a taxpayer file can be" : std::strerror(error)));
    }
    return bytes;
}

// The name of the data file an import makes: as the screens take a typed
// name (only the characters the field editor takes, a DOS file name), and
// from --as with no extension but .QOV.
std::string ImportedName(const std::optional<std::string>& as, const std::string& file) {
    // --as wins over FILE. Without it only the last part of the path counts: in/smith.json gives
    // smith.json.
    const std::string typed = as.value_or(std::filesystem::path(file).filename().string());
    const std::string kept = AcceptedFileName(typed);
    // Tested on the accepted form of the name, and before AcceptedDataFileName, so that an
    // untypable character gets its own explanation.
    const bool typable = std::all_of(kept.begin(), kept.end(), entry::IsTypable);
    std::string why;
    std::string name;
    if (!typable) {
        why = "\"" + platform::ShownText(typed) +
              "\" is not a data file name: it holds a character the screens cannot type (only "
              "codes 32 to 125)";
    } else {
        try {
            name = AcceptedDataFileName(typed);
        } catch (const CommandFailure& failure) {
            // Kept and not passed on at once, so that the hint about --as can be added at the end.
            why = failure.what();
        }
    }
    // Everything after the first dot is the extension: SMITH.qov passes, SMITH.TXT and A.B.QOV are
    // refused. Only --as is held to this, because FILE normally brings an extension of its own,
    // such as .json.
    if (const std::size_t dot = typed.find('.'); why.empty() && as && dot != std::string::npos) {
        if (core::InCapitals(screen::STRIP(typed.substr(dot + 1))) != "QOV") {
            why = "\"" + typed + "\" is not a data file name: a data file's extension is .QOV";
        }
    }
    if (why.empty()) {
        return name;
    }
    // The hint is left out when --as was given, since the user has already used it.
    throw CommandFailure(as ? why : why + "; name it with --as NAME");
}

// Creates the data file as the file selection creates one: never over
// anything that has its name, whole or not at all, readable by its owner only.
void CreateDataFile(const std::string& path, const record::TaxRecord& record) {
    const std::string taken = path + " already exists; --import never replaces a data file";
    try {
        // The early look gives the plain message in the usual case; the catch below repeats it for
        // a file that appears between this look and the creation.
        if (platform::NameExists(path)) {
            throw CommandFailure(taken);
        }
        record::TaxFile::OpenTaxFile(path).WriteNewTaxRecord(record);
    } catch (const RunTimeError& error) {
        if (error.Code() == errors::PathFileAccess && platform::NameExists(path)) {
            throw CommandFailure(taken); // it appeared since it was looked up
        }
        throw CommandFailure("cannot create " + path + ": " + platform::ErrorInWords(error));
    }
}

} // namespace

// Writes nothing until the whole JSON text has been built, so a taxpayer that cannot be read or
// figured never touches the output.
int RunExport(std::span<const std::string_view> operands, const CommandStreams& streams) {
    constexpr OptionSpec kOptions[] = {{"--output", "FILE"}};
    const Arguments arguments = ReadArguments("--export", "NAME", operands, kOptions);
    if (!arguments.error.empty()) {
        return ReportUsageError(arguments.error, streams.err);
    }
    // From here on an empty output means standard output, whether --output was left out or given
    // as "-". An empty FILE cannot be confused with it, as ReadArguments refuses one.
    std::string output = arguments.Option("--output").value_or("");
    if (output == kStandardStream) {
        output.clear();
    }
    return RunCommandWork(
        [&] {
            // Has to come before EnterWorkingFolder: a relative FILE is meant from where the
            // command was given, and the next call may change that folder.
            const std::string path = AbsolutePath(output);
            platform::EnterWorkingFolder(config::kSettingsFileName, streams.err);
            const core::Settings settings = ReadProgramSettings();
            const TaxpayerFile taxpayer = ReadTaxpayer(settings, *arguments.operand);
            std::string json;
            try {
                // The entries are taken from the bytes of the data file, and only the worksheet
                // figures from the computation.
                json = transfer::TaxpayerJson(taxpayer.bytes, FiguresOf(taxpayer));
            } catch (const transfer::ExportError& error) {
                throw CommandFailure("data file " + taxpayer.path + ": " + error.what());
            }
            if (output.empty()) {
                WriteToStandardOutput(streams.out, json, "the export");
            } else {
                // Must stay ahead of the write, which would otherwise put JSON where a data file
                // is.
                RefuseDataFileAsOutput(output, path, settings.DataPath, taxpayer.path);
                WritePrivateFile(output, path, json);
            }
        },
        streams.err);
}

// Settles the name, then reads and checks the input, and creates the data file only when both are
// good, so a refusal leaves nothing behind.
int RunImport(std::span<const std::string_view> operands, const CommandStreams& streams) {
    constexpr OptionSpec kOptions[] = {{"--as", "NAME"}};
    const Arguments arguments = ReadArguments("--import", "FILE", operands, kOptions);
    if (!arguments.error.empty()) {
        return ReportUsageError(arguments.error, streams.err);
    }
    const std::string& file = *arguments.operand;
    const std::optional<std::string> as = arguments.Option("--as");
    const bool fromStandardInput = file == kStandardStream;
    // Standard input has no file name from which a data file name could be taken.
    if (fromStandardInput && !as) {
        return ReportUsageError("--import - (standard input) needs --as NAME", streams.err);
    }
    return RunCommandWork(
        [&] {
            // Made absolute before the working folder is entered, for the same reason as in
            // RunExport; standard input has no path to resolve.
            const std::string path = fromStandardInput ? std::string() : AbsolutePath(file);
            platform::EnterWorkingFolder(config::kSettingsFileName, streams.err);
            const core::Settings settings = ReadProgramSettings();
            // Comes before the input is read, so a bad name fails without waiting for standard
            // input.
            const std::string name = ImportedName(as, file);
            const transfer::ImportedTaxpayer imported = transfer::ImportTaxpayer(
                fromStandardInput ? ReadStandardInput(streams.in) : ReadTaxpayerFile(file, path));
            // No record means the JSON was refused, and refusal then holds the reason.
            if (!imported.record) {
                throw CommandFailure((fromStandardInput ? "standard input" : file) + ": " +
                                     imported.refusal);
            }
            // Holds a plainly joined path first, so that the catch has a name to show: when
            // DataFileName throws, the assignment does not happen and this value remains.
            std::string dataFile = record::DataFilePrefix(settings.DataPath) + name + ".QOV";
            try {
                dataFile = record::DataFileName(settings.DataPath, name);
            } catch (const RunTimeError& error) {
                throw CommandFailure("cannot create " + dataFile + ": " +
                                     platform::ErrorInWords(error));
            }
            CreateDataFile(dataFile, *imported.record);
            try {
                WriteToStandardOutput(
                    streams.out, "created " + platform::ShownText(dataFile) + "\n", "the result");
            } catch (const CommandFailure&) {
                // Not told it was made, the user would not know it is there:
                // the import failed, and leaves nothing.
                std::error_code ignored;
                // The form with an error code does not throw, so the failed write stays the error
                // that is passed on.
                std::filesystem::remove(dataFile, ignored);
                throw;
            }
        },
        streams.err);
}

// Bad rows do not stop the summary: the table is written with all rows first, then the problems
// and notes are repeated on standard error.
int RunSummary(std::span<const std::string_view> operands, const CommandStreams& streams) {
    constexpr OptionSpec kOptions[] = {{"--csv", ""}};
    const Arguments arguments = ReadArguments("--summary", "", operands, kOptions);
    if (!arguments.error.empty()) {
        return ReportUsageError(arguments.error, streams.err);
    }
    const bool csv = arguments.Option("--csv").has_value();
    // Declared outside the work so that it outlives it; RunCommandWork returns only its own status
    // and knows nothing of single rows.
    bool failed = false;
    const int status = RunCommandWork(
        [&] {
            platform::EnterWorkingFolder(config::kSettingsFileName, streams.err);
            const std::vector<transfer::SummaryRow> rows = DataFileSummary(ReadProgramSettings());
            WriteToStandardOutput(streams.out,
                                  csv ? transfer::SummaryCsv(rows) : transfer::SummaryTable(rows),
                                  "the summary");
            // Each row that failed, or is marked, also tells a script on
            // standard error; a failed one makes the exit status 1.
            for (const transfer::SummaryRow& row : rows) {
                // A problem takes precedence over a note, so a row gives one line at most. A row
                // with only a note is reported but leaves the exit status alone.
                const std::string& why = row.problem.empty() ? row.note : row.problem;
                if (!why.empty()) {
                    std::fprintf(streams.err, "larkspan: %s: %s\n", row.file.c_str(), why.c_str());
                }
                failed = failed || !row.problem.empty();
            }
        },
        streams.err);
    // Row failures count only when the work itself succeeded; any other status is returned
    // unchanged.
    return status == kExitDone && failed ? kExitFailed : status;
}

} // namespace larkspan::shell

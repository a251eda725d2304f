#include "shell/transfer_commands.h"

#include "config/settings_file.h"
#include "core/depreciation_table.h"
#include "platform/errors/runtime_error.h"
#include "platform/errors/shown_bytes.h"
#include "platform/files/files.h"
#include "platform/files/working_folder.h"
#include "record/tax_file.h"
#include "reports/deduction.h"
#include "screen/dos_services.h"
#include "shell/command_files.h"
#include "transfer/summary.h"
#include "transfer/taxpayer_import.h"
#include "transfer/taxpayer_json.h"

#include <algorithm>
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
    std::optional<std::string> operand;
    std::vector<std::pair<std::string, std::string>> options; // option, its value ("" for none)
    std::string error;

    [[nodiscard]] std::optional<std::string> Option(std::string_view name) const {
        for (const auto& [option, value] : options) {
            if (option == name) {
                return value;
            }
        }
        return std::nullopt;
    }
};

struct OptionSpec {
    std::string_view name;
    std::string_view value; // what it takes ("FILE"), empty for none
};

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
                arguments.options.emplace_back(argument, std::string(operands[++i]));
            }
        } else if (argument.starts_with("-") && argument.size() > 1) {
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
    if (arguments.error.empty() && !operandName.empty() && !arguments.operand) {
        arguments.error = std::string(command) + " needs a " + std::string(operandName);
    }
    return arguments;
}

// The figures of the record as a print run works them out.
reports::DeductionFigures FiguresOf(const TaxpayerFile& taxpayer) {
    record::TaxRecord record = taxpayer.record; // the computation clears a renter's figures
    core::DepreciationTable table;
    try {
        return reports::ComputeDeduction(record, table);
    } catch (const RunTimeError& error) {
        throw RateTableFailure(taxpayer.name, error.Code());
    }
}

std::string ReadTaxpayerFile(const std::string& shown, const std::string& path) {
    try {
        return platform::ReadRegularFile(path, kMostJsonBytes);
    } catch (const RunTimeError& error) {
        if (error.Code() == errors::BadFileName) {
            throw CommandFailure("cannot read " + shown +
                                 ": not a regular file, or larger than a taxpayer file can be");
        }
        throw CommandFailure("cannot read " + shown + ": " + platform::ErrorInWords(error));
    }
}

// Creates the data file as the file selection creates one: never over
// anything that has its name, whole or not at all, readable by its owner only.
void CreateDataFile(const std::string& path, const record::TaxRecord& record) {
    const std::string taken = path + " already exists; --import never replaces a data file";
    try {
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

// The data files of the data path, as the file selection lists them, in
// the order of their names.
std::vector<std::string> DataFileNames(const core::Settings& settings) {
    std::vector<std::string> names;
    screen::DirectorySearch search;
    int result = search.FindFirst(record::DataFilePrefix(settings.DataPath) + "*.QOV", 0);
    while (result == screen::dos::Found) {
        names.push_back(search.FoundName());
        result = search.FindNext();
    }
    if (result != screen::dos::FileNotFound && result != screen::dos::NoMoreFiles) {
        throw CommandFailure(
            "cannot list the data files in \"" + settings.DataPath + "\": " +
            (result == screen::dos::PathNotFound ? "no such folder" : "it cannot be read"));
    }
    std::sort(names.begin(), names.end());
    return names;
}

transfer::SummaryRow RowOf(const core::Settings& settings, const std::string& found,
                           core::DepreciationTable& table) {
    const std::string name = found.substr(0, found.find('.'));
    try {
        return transfer::SummaryRowOf(found, record::DataFileName(settings.DataPath, name), table);
    } catch (const RunTimeError& error) {
        transfer::SummaryRow row;
        row.file = found;
        row.problem = platform::ErrorInWords(error);
        return row;
    }
}

} // namespace

int RunExport(std::span<const std::string_view> operands, const CommandStreams& streams) {
    constexpr OptionSpec kOptions[] = {{"--output", "FILE"}};
    const Arguments arguments = ReadArguments("--export", "NAME", operands, kOptions);
    if (!arguments.error.empty()) {
        return ReportUsageError(arguments.error, streams.err);
    }
    const std::string output = arguments.Option("--output").value_or("");
    return RunCommandWork(
        [&] {
            const std::string path = AbsolutePath(output);
            platform::EnterWorkingFolder(config::kSettingsFileName, streams.err);
            const core::Settings settings = ReadProgramSettings();
            const TaxpayerFile taxpayer = ReadTaxpayer(settings, *arguments.operand);
            std::string json;
            try {
                json = transfer::TaxpayerJson(taxpayer.record, FiguresOf(taxpayer));
            } catch (const transfer::ExportError& error) {
                throw CommandFailure("data file " + taxpayer.path + ": " + error.what());
            }
            if (output.empty()) {
                WriteToStandardOutput(streams.out, json, "the export");
            } else {
                RefuseDataFileAsOutput(output, path, settings.DataPath, taxpayer.path);
                WritePrivateFile(output, path, json);
            }
        },
        streams.err);
}

int RunImport(std::span<const std::string_view> operands, const CommandStreams& streams) {
    constexpr OptionSpec kOptions[] = {{"--as", "NAME"}};
    const Arguments arguments = ReadArguments("--import", "FILE", operands, kOptions);
    if (!arguments.error.empty()) {
        return ReportUsageError(arguments.error, streams.err);
    }
    const std::string& file = *arguments.operand;
    const std::optional<std::string> as = arguments.Option("--as");
    return RunCommandWork(
        [&] {
            const std::string path = AbsolutePath(file);
            platform::EnterWorkingFolder(config::kSettingsFileName, streams.err);
            const core::Settings settings = ReadProgramSettings();
            std::string name;
            try {
                name = AcceptedDataFileName(
                    as.value_or(std::filesystem::path(file).filename().string()));
            } catch (const CommandFailure& failure) {
                throw CommandFailure(as ? failure.what()
                                        : std::string(failure.what()) + "; name it with --as NAME");
            }
            const transfer::ImportedTaxpayer imported =
                transfer::ImportTaxpayer(ReadTaxpayerFile(file, path));
            if (!imported.record) {
                throw CommandFailure(file + ": " + imported.refusal);
            }
            std::string dataFile = record::DataFilePrefix(settings.DataPath) + name + ".QOV";
            try {
                dataFile = record::DataFileName(settings.DataPath, name);
            } catch (const RunTimeError& error) {
                throw CommandFailure("cannot create " + dataFile + ": " +
                                     platform::ErrorInWords(error));
            }
            CreateDataFile(dataFile, *imported.record);
            WriteToStandardOutput(streams.out, "created " + platform::ShownText(dataFile) + "\n",
                                  "the result");
        },
        streams.err);
}

int RunSummary(std::span<const std::string_view> operands, const CommandStreams& streams) {
    constexpr OptionSpec kOptions[] = {{"--csv", ""}};
    const Arguments arguments = ReadArguments("--summary", "", operands, kOptions);
    if (!arguments.error.empty()) {
        return ReportUsageError(arguments.error, streams.err);
    }
    const bool csv = arguments.Option("--csv").has_value();
    return RunCommandWork(
        [&] {
            platform::EnterWorkingFolder(config::kSettingsFileName, streams.err);
            const core::Settings settings = ReadProgramSettings();
            core::DepreciationTable table;
            std::vector<transfer::SummaryRow> rows;
            for (const std::string& found : DataFileNames(settings)) {
                rows.push_back(RowOf(settings, found, table));
            }
            WriteToStandardOutput(streams.out,
                                  csv ? transfer::SummaryCsv(rows) : transfer::SummaryTable(rows),
                                  "the summary");
        },
        streams.err);
}

} // namespace larkspan::shell

#include "shell/print_command.h"

#include "config/settings_file.h"
#include "core/depreciation_table.h"
#include "platform/errors/runtime_error.h"
#include "platform/files/files.h"
#include "platform/files/working_folder.h"
#include "platform/printers/pdf_printout.h"
#include "record/tax_file.h"
#include "reports/print_run.h"
#include "shell/file_selection.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>

namespace larkspan::shell {

namespace {

namespace errors = platform::errors;
using platform::RunTimeError;

struct ReportWord {
    std::string_view word;
    std::optional<reports::Report> report; // none: the blank input form
};

constexpr std::array<ReportWord, 6> kReports = {{
    {"all", reports::Report::All},
    {"worksheet", reports::Report::Worksheet},
    {"instructions", reports::Report::FilingInstructions},
    {"listing", reports::Report::DataListing},
    {"statement", reports::Report::Statement},
    {"form", std::nullopt},
}};

const ReportWord* FindReport(std::string_view word) {
    for (const ReportWord& entry : kReports) {
        if (entry.word == word) {
            return &entry;
        }
    }
    return nullptr;
}

ParsedPrintRequest Refuse(std::string error) {
    return {std::nullopt, std::move(error)};
}

// A failure of the command, as the one line that reports it.
struct CommandFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The run-time errors that reach the command, in plain words.
std::string Words(int code) {
    switch (code) {
    case errors::FileNotFound:
        return "file not found";
    case errors::PathNotFound:
        return "no such folder";
    case errors::PathFileAccess:
        return "access denied";
    case errors::DiskFull:
        return "disk full";
    case errors::BadFileName:
        return "bad file name";
    case errors::InputPastEnd:
        return "shorter than it must be";
    case errors::TypeMismatch:
        return "not the numbers it must hold";
    case errors::DiskMediaError:
    case errors::DiskNotReady:
        return "the disk cannot be read";
    case errors::OutOfMemory:
        return "out of memory";
    default:
        return "run-time error " + std::to_string(code);
    }
}

// Keeps every byte a print run sends.
class Paper final : public platform::PrinterChannel {
public:
    void Write(std::string_view bytes) override { bytes_.append(bytes); }
    [[nodiscard]] const std::string& Bytes() const { return bytes_; }

private:
    std::string bytes_;
};

core::Settings ReadSettings() {
    try {
        return config::ReadSettingsFile(config::kSettingsFileName);
    } catch (const config::SettingsFileError& error) {
        throw CommandFailure(std::string("settings file ") + config::kSettingsFileName + ": " +
                             error.what());
    }
}

record::TaxRecord ReadRecord(const core::Settings& settings, const std::string& typed) {
    const std::string name = AcceptedFileName(typed);
    if (!record::IsDosFileName(name)) {
        throw CommandFailure("\"" + typed +
                             "\" is not a data file name: 1 to 8 characters, none of them a "
                             "blank, \".\" or one of \"*+,/:;<=>?[\\]|");
    }
    const std::string path = record::DataFileName(settings.DataPath, name);
    record::TaxRecord record;
    try {
        record::TaxFile::OpenTaxFile(path).ReadTaxRecord(record);
    } catch (const RunTimeError& error) {
        if (error.Code() == errors::FileNotFound) {
            throw CommandFailure("no data file " + path);
        }
        if (error.Code() == errors::InputPastEnd) {
            throw CommandFailure("data file " + path + " is damaged: shorter than one record");
        }
        throw CommandFailure("data file " + path + ": " + Words(error.Code()));
    }
    return record;
}

std::string PrintedBytes(const ReportWord& report, const PrintRequest& request) {
    Paper paper;
    if (!report.report) {
        reports::PrintInputFormTo(paper); // the same for every taxpayer and setting
        return paper.Bytes();
    }
    const core::Settings settings = ReadSettings();
    const record::TaxRecord record = ReadRecord(settings, request.name);
    core::DepreciationTable table;
    try {
        reports::PrintReportsTo(*report.report, record, table, settings, paper);
    } catch (const RunTimeError& error) {
        // The one file a print run into memory reads is a rate table.
        throw CommandFailure(request.name +
                             ": the depreciation rate table its home needs (a *.TBL file in "
                             "this folder): " +
                             Words(error.Code()));
    }
    return paper.Bytes();
}

void WriteToStandardOutput(std::FILE* out, const std::string& bytes) {
    // A reader that goes away is a failure to report, not the end of us.
    std::signal(SIGPIPE, SIG_IGN);
    errno = 0;
    const bool written =
        std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size() && std::fflush(out) == 0;
    if (!written) {
        throw CommandFailure(std::string("cannot write the printout to standard output: ") +
                             (errno != 0 ? std::strerror(errno) : "write error"));
    }
}

// Writes the printout where the request says; `path` is its FILE as the
// caller named it, made absolute.
void Deliver(const PrintRequest& request, const std::string& path, const std::string& bytes,
             std::FILE* out) {
    struct stat existing {};
    if (!path.empty() && ::stat(path.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode)) {
        throw CommandFailure("cannot write " + request.path + ": it is a folder");
    }
    try {
        switch (request.output) {
        case PrintRequest::Output::StandardOutput:
            WriteToStandardOutput(out, bytes);
            return;
        case PrintRequest::Output::File:
            platform::ReplaceFile(path, bytes, 0600);
            return;
        case PrintRequest::Output::Pdf: {
            if (!platform::PdfLibraryAvailable()) {
                throw CommandFailure("a PDF needs libharu (libhpdf), which is not installed");
            }
            const std::string title =
                "Larkspan 1990: " +
                (request.name.empty() ? request.report : request.name + " " + request.report);
            platform::ReplaceFile(path, platform::RenderPdf(platform::LayOutSheets(bytes), title),
                                  0600);
            return;
        }
        }
    } catch (const RunTimeError& error) {
        throw CommandFailure("cannot write " + request.path + ": " + Words(error.Code()));
    }
}

} // namespace

ParsedPrintRequest ParsePrintRequest(std::span<const std::string_view> operands) {
    constexpr std::string_view kReportWords =
        "all, worksheet, instructions, listing, statement or form";
    if (operands.empty()) {
        return Refuse("--print needs a REPORT: " + std::string(kReportWords));
    }
    PrintRequest request;
    request.report = operands[0];
    const ReportWord* report = FindReport(request.report);
    if (report == nullptr) {
        return Refuse("no report \"" + request.report + "\"; REPORT is " +
                      std::string(kReportWords));
    }
    bool named = false;
    for (std::size_t i = 1; i < operands.size(); ++i) {
        const std::string_view argument = operands[i];
        if (argument == "--pdf" || argument == "--output") {
            if (request.output != PrintRequest::Output::StandardOutput) {
                return Refuse("one output only: --pdf FILE or --output FILE");
            }
            if (i + 1 == operands.size() || operands[i + 1].empty()) {
                return Refuse(std::string(argument) + " needs a FILE");
            }
            request.output =
                argument == "--pdf" ? PrintRequest::Output::Pdf : PrintRequest::Output::File;
            request.path = operands[++i];
        } else if (argument.starts_with("-") && argument.size() > 1) {
            return Refuse("unknown option \"" + std::string(argument) + "\"");
        } else if (named) {
            return Refuse("one NAME only; \"" + std::string(argument) + "\" is one too many");
        } else {
            request.name = argument;
            named = true;
        }
    }
    if (!report->report && named) {
        return Refuse("the blank form takes no NAME");
    }
    if (report->report && !named) {
        return Refuse("--print " + request.report + " needs the taxpayer's file NAME");
    }
    return {request, {}};
}

int RunPrint(std::span<const std::string_view> operands, const CommandStreams& streams) {
    const ParsedPrintRequest parsed = ParsePrintRequest(operands);
    if (!parsed.request) {
        return ReportUsageError(parsed.error, streams.err);
    }
    const PrintRequest& request = *parsed.request;
    try {
        // The output is named from where the caller stands; the program's
        // files are read in its working folder.
        const std::string path =
            request.path.empty() ? std::string() : std::filesystem::absolute(request.path).string();
        platform::EnterWorkingFolder(config::kSettingsFileName, streams.err);
        const std::string bytes = PrintedBytes(*FindReport(request.report), request);
        Deliver(request, path, bytes, streams.out);
        return kExitDone;
    } catch (const CommandFailure& failure) {
        std::fprintf(streams.err, "larkspan: %s\n", failure.what());
    } catch (const RunTimeError& error) {
        std::fprintf(streams.err, "larkspan: %s\n", Words(error.Code()).c_str());
    } catch (const std::exception& error) {
        std::fprintf(streams.err, "larkspan: %s\n", error.what());
    }
    return kExitFailed;
}

} // namespace larkspan::shell

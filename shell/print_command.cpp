// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "shell/print_command.h"

#include "config/settings_file.h"
#include "depreciation/rate_table.h"
#include "platform/errors/runtime_error.h"
#include "platform/errors/shown_bytes.h"
#include "platform/files/working_folder.h"
#include "platform/printers/pdf_printout.h"
#include "reports/print_run.h"
#include "shell/command_files.h"

#include <array>
#include <filesystem>

namespace larkspan::shell {

namespace {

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

// Keeps every byte a print run sends.
class CapturingChannel final : public platform::PrinterChannel {
public:
    void Write(std::string_view bytes) override { bytes_.append(bytes); }
    [[nodiscard]] const std::string& Bytes() const { return bytes_; }

private:
    std::string bytes_;
};

// A print run's bytes, and the files they were made from.
struct Printout {
    std::string bytes;
    std::string dataPath; // the settings' DataPath, where the data files are
    std::string dataFile; // the data file printed; empty for the blank form
    std::string name;     // its name as the program keeps it ("SMITH"); empty for the form
};

// The data path of the settings, for the blank form, which needs none: the
// working folder where there are no settings to say.
std::string DataPathIfAny() {
    try {
        return ReadProgramSettings().DataPath;
    } catch (const CommandFailure&) {
        return {};
    }
}

// The settings a print run of the report goes by; the blank form needs only
// the data path, and that only where there are settings to say it.
core::Settings SettingsFor(const ReportWord& report) {
    if (report.report) {
        return ReadProgramSettings();
    }
    core::Settings settings;
    settings.DataPath = DataPathIfAny();
    return settings;
}

// What a print run sends to the printer for the taxpayer `typed` (no one
// for the blank form), its rate tables taken from the command's `tables`.
Printout Printed(const ReportWord& report, const core::Settings& settings, const std::string& typed,
                 depreciation::RateTables& tables) {
    CapturingChannel captured;
    if (!report.report) {
        reports::PrintInputFormTo(captured); // the same for every taxpayer and setting
        return {captured.Bytes(), settings.DataPath, {}, {}};
    }
    const TaxpayerFile taxpayer = ReadTaxpayer(settings, typed);
    try {
        reports::PrintReportsTo(*report.report, taxpayer.record, tables, settings, captured);
    } catch (const RunTimeError& error) {
        // The one file a print run into memory reads is a rate table.
        throw RateTableFailure(typed, error.Code());
    }
    return {captured.Bytes(), settings.DataPath, taxpayer.path, taxpayer.name};
}

void RequirePdfLibrary() {
    if (!platform::PdfLibraryAvailable()) {
        throw CommandFailure("a PDF needs libharu (libhpdf), which is not installed");
    }
}

std::string PdfOf(const PrintRequest& request, const std::string& bytes) {
    RequirePdfLibrary();
    const std::string name = request.names.empty() ? std::string() : request.names.front();
    const std::string title =
        "Larkspan 1990: " + (name.empty() ? request.report : name + " " + request.report);
    try {
        return platform::RenderPdf(platform::LayOutSheets(bytes), title, platform::SystemPaper());
    } catch (const RunTimeError& error) {
        throw CommandFailure("cannot write " + request.path + ": " + platform::ErrorInWords(error));
    }
}

// Writes the printout where the request says; `path` is its FILE as the
// caller named it, made absolute. A FILE is never a data file.
void Deliver(const PrintRequest& request, const std::string& path, const Printout& printout,
             std::FILE* out) {
    if (request.output != PrintRequest::Output::StandardOutput) {
        RefuseDataFileAsOutput(request.path, path, printout.dataPath, printout.dataFile);
    }
    switch (request.output) {
    case PrintRequest::Output::StandardOutput:
        WritePrintout(out, printout.bytes, "the printout");
        return;
    case PrintRequest::Output::File:
        WritePrivateFile(request.path, path, printout.bytes);
        return;
    case PrintRequest::Output::Pdf:
        WritePrivateFile(request.path, path, PdfOf(request, printout.bytes));
        return;
    }
}

bool IsFolder(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::is_directory(path, ignored);
}

// One PDF per taxpayer in the folder, named as a print run routed to PDF
// names its file; each one written is listed on `out`, each name that fails
// is its own line on `err`, and the others are printed all the same. True
// when every one was printed.
bool PrintEachIntoFolder(const PrintRequest& request, const std::string& folder,
                         const CommandStreams& streams) {
    RequirePdfLibrary();
    if (!IsFolder(folder)) {
        throw CommandFailure("cannot write into " + request.path + ": no such folder");
    }
    const ReportWord& report = *FindReport(request.report);
    const core::Settings settings = SettingsFor(report);
    const std::vector<std::string> forms{std::string()};
    depreciation::RateTables tables; // each read once for all the taxpayers
    bool all = true;
    for (const std::string& typed : report.report ? request.names : forms) {
        all = RunCommandWork(
                  [&] {
                      const Printout printout = Printed(report, settings, typed, tables);
                      std::string written;
                      try {
                          const auto channel =
                              platform::OpenPdfPrinter(folder, platform::SystemPaper());
                          channel->Name({printout.name, request.report});
                          channel->Write(printout.bytes);
                          channel->Close();
                          written = channel->Delivered().where;
                      } catch (const RunTimeError& error) {
                          throw CommandFailure((typed.empty() ? request.report : typed) +
                                               ": cannot write its PDF into " + request.path +
                                               ": " + platform::ErrorInWords(error));
                      }
                      const std::string shown = (std::filesystem::path(request.path) /
                                                 std::filesystem::path(written).filename())
                                                    .string();
                      WriteToStandardOutput(streams.out, platform::ShownText(shown) + "\n",
                                            "the list of PDFs");
                  },
                  streams.err) == kExitDone &&
              all;
    }
    return all;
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
        } else {
            request.names.emplace_back(argument);
        }
    }
    if (!report->report && !request.names.empty()) {
        return Refuse("the blank form takes no NAME");
    }
    if (report->report && request.names.empty()) {
        return Refuse("--print " + request.report + " needs the taxpayer's file NAME");
    }
    if (request.names.size() > 1 && request.output != PrintRequest::Output::Pdf) {
        return Refuse("one NAME only, but for --pdf FOLDER; \"" + request.names[1] +
                      "\" is one too many");
    }
    return {request, {}};
}

int RunPrint(std::span<const std::string_view> operands, const CommandStreams& streams) {
    const ParsedPrintRequest parsed = ParsePrintRequest(operands);
    if (!parsed.request) {
        return ReportUsageError(parsed.error, streams.err);
    }
    const PrintRequest& request = *parsed.request;
    // Several names go into a folder of PDFs; into one file they cannot.
    // A path ending in "/" means a folder, made when it is not there.
    if (request.output == PrintRequest::Output::Pdf && request.names.size() > 1 &&
        !request.path.ends_with('/') && !IsFolder(AbsolutePath(request.path))) {
        return ReportUsageError("one NAME only for one PDF; for several, --pdf FOLDER: \"" +
                                    request.path + "\" is no folder",
                                streams.err);
    }
    bool printedAll = true;
    const int status = RunCommandWork(
        [&] {
            // The output is named from where the caller stands; the program's
            // files are read in its working folder.
            const std::string path = AbsolutePath(request.path);
            platform::EnterWorkingFolder(config::kSettingsFileName, streams.err);
            if (request.output == PrintRequest::Output::Pdf &&
                (request.names.size() > 1 || IsFolder(path))) {
                printedAll = PrintEachIntoFolder(request, path, streams);
                return;
            }
            const ReportWord& report = *FindReport(request.report);
            depreciation::RateTables tables;
            Deliver(request, path,
                    Printed(report, SettingsFor(report),
                            request.names.empty() ? std::string() : request.names.front(), tables),
                    streams.out);
        },
        streams.err);
    return status == kExitDone && !printedAll ? kExitFailed : status;
}

} // namespace larkspan::shell

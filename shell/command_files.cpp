// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "shell/command_files.h"

#include "config/settings_file.h"
#include "core/text.h"
#include "platform/console/cp437.h"
#include "platform/errors/runtime_error.h"
#include "platform/errors/shown_bytes.h"
#include "platform/files/directory.h"
#include "platform/files/files.h"
#include "platform/files/output_stream.h"
#include "record/tax_file.h"
#include "shell/file_selection.h"

#include <climits>
#include <clocale>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <optional>

namespace larkspan::shell {

namespace errors = platform::errors;
using platform::RunTimeError;

int RunCommandWork(const std::function<void()>& work, std::FILE* err) {
    // The line may echo what was typed or found (a NAME, a path): shown so
    // that nothing in it acts on the terminal.
    auto report = [err](const std::string& line) {
        std::fprintf(err, "larkspan: %s\n", platform::ShownText(line).c_str());
    };
    try {
        work();
        return 0;
    } catch (const CommandFailure& failure) {
        report(failure.what());
    } catch (const RunTimeError& error) {
        report(platform::ErrorInWords(error));
    } catch (const std::exception& error) {
        report(error.what());
    }
    return 1;
}

core::Settings ReadProgramSettings() {
    try {
        return config::ReadSettingsFile(config::kSettingsFileName);
    } catch (const config::SettingsFileError& error) {
        throw CommandFailure(std::string("settings file ") + config::kSettingsFileName + ": " +
                             error.what());
    }
}

std::string AcceptedDataFileName(const std::string& typed) {
    std::string name = AcceptedFileName(typed);
    if (!record::IsDosFileName(name)) {
        throw CommandFailure("\"" + typed +
                             "\" is not a data file name: 1 to 8 characters, none of them a "
                             "blank, \".\" or one of \"*+,/:;<=>?[\\]|");
    }
    return name;
}

TaxpayerFile ReadTaxpayer(const core::Settings& settings, const std::string& typed) {
    TaxpayerFile file;
    file.name = AcceptedDataFileName(typed);
    // Named as DataPath names it until the file's own name is known.
    file.path = record::DataFilePrefix(settings.DataPath) + file.name + ".QOV";
    try {
        file.path = record::DataFileName(settings.DataPath, file.name);
        file.bytes = record::TaxFile::OpenTaxFile(file.path).ReadRecordBytes();
        file.record = record::UnpackTaxRecord(file.bytes);
    } catch (const RunTimeError& error) {
        if (error.Code() == errors::FileNotFound && error.Words().empty()) {
            // Named with the folder it was looked for in: the program may be
            // working in its own folder rather than where it was started.
            const std::filesystem::path looked = std::filesystem::absolute(file.path);
            throw CommandFailure("no data file " + looked.filename().string() + " in " +
                                 looked.parent_path().lexically_normal().string());
        }
        if (error.Code() == errors::InputPastEnd) {
            throw CommandFailure("data file " + file.path + " is damaged: shorter than one record");
        }
        throw CommandFailure("data file " + file.path + ": " + platform::ErrorInWords(error));
    }
    return file;
}

CommandFailure RateTableFailure(const std::string& name, int code) {
    return CommandFailure(name +
                          ": the depreciation rate table its home needs (a *.TBL file in this "
                          "folder): " +
                          platform::ErrorInWords(code));
}

void WriteToStandardOutput(std::FILE* out, const std::string& bytes, const std::string& what) {
    // A reader that goes away is a failure to report, not the end of us.
    if (const int error = platform::WriteToStream(out, bytes)) {
        throw CommandFailure("cannot write " + what +
                             " to standard output: " + std::strerror(error));
    }
}

namespace {

// The locale's characters for one of the code page's, "?" where it has none.
class LocaleCharacters {
public:
    [[nodiscard]] std::string For(char32_t c) const {
        // A fresh state converts each character on its own. The byte count depends on the locale:
        // é takes two bytes in UTF-8 and one in Latin-1, hence the resize to length.
        std::mbstate_t state{};
        std::string encoded(MB_LEN_MAX, '\0');
        const std::size_t length = std::wcrtomb(encoded.data(), static_cast<wchar_t>(c), &state);
        if (length == static_cast<std::size_t>(-1)) {
            return "?";
        }
        encoded.resize(length);
        return encoded;
    }

private:
    platform::UsersCharacters users_;
};

bool IsDataFileName(const std::string& name) {
    return name.size() > 4 && core::InCapitals(name.substr(name.size() - 4)) == ".QOV";
}

// True when the file is one of the data files of the folder.
bool IsADataFileIn(const std::string& folder, const platform::FileIdentity& file) {
    // Names only pick the candidates; the match is by IdentityOf, so an output file whose own name
    // lacks the ending can still prove to be a data file. A folder that cannot be opened counts as
    // holding none.
    platform::DirectoryReader reader;
    if (reader.Open(folder) != platform::DirectoryStatus::Ok) {
        return false;
    }
    platform::DirectoryEntry entry;
    while (reader.Next(entry) == platform::DirectoryStatus::Ok) {
        if (IsDataFileName(entry.name) &&
            platform::IdentityOf(folder + "/" + entry.name) == std::optional(file)) {
            return true;
        }
    }
    return false;
}

} // namespace

// Escape sequences meant for a printer show as visible text instead of being obeyed by the
// terminal. Line ends and form feeds pass unchanged, while a tab becomes ^I. The locale is
// switched once for the whole text and put back on return.
std::string TerminalText(std::string_view printerBytes) {
    const LocaleCharacters characters;
    std::string text;
    for (const char c : printerBytes) {
        const auto byte = static_cast<unsigned char>(c);
        const bool control =
            (byte < 0x20 && byte != '\r' && byte != '\n' && byte != '\f') || byte == 0x7F;
        if (control) {
            text += '^';
            text += static_cast<char>(byte ^ 0x40U); // ESC is ^[, DEL is ^?
        } else if (byte >= 0x80) {
            text += characters.For(platform::Cp437ToUnicode(byte));
        } else {
            text += c;
        }
    }
    return text;
}

void WritePrintout(std::FILE* out, const std::string& bytes, const std::string& what) {
    WriteToStandardOutput(out, platform::StreamIsTerminal(out) ? TerminalText(bytes) : bytes, what);
}

void RefuseDataFileAsOutput(const std::string& shown, const std::string& path,
                            const std::string& dataPath, const std::string& printed) {
    const std::optional<platform::FileIdentity> output = platform::IdentityOf(path);
    if (output && !printed.empty() && platform::IdentityOf(printed) == output) {
        throw CommandFailure("cannot write " + shown + ": it is the data file being printed");
    }
    // The folder the data files are in: what DataPath puts in front of a name.
    const std::string probe = record::DataFilePrefix(dataPath) + "X";
    const auto slash = probe.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : probe.substr(0, slash + 1);
    const std::filesystem::path outputPath(path);
    const bool inDataFolder =
        platform::IdentityOf(outputPath.parent_path().string()) == platform::IdentityOf(folder) &&
        platform::IdentityOf(folder).has_value();
    if ((inDataFolder && IsDataFileName(outputPath.filename().string())) ||
        (output && IsADataFileIn(folder, *output))) {
        throw CommandFailure("cannot write " + shown + ": it is a taxpayer's data file");
    }
}

void WritePrivateFile(const std::string& shown, const std::string& path, const std::string& bytes) {
    if (platform::IsFolder(path)) {
        throw CommandFailure("cannot write " + shown + ": it is a folder");
    }
    try {
        platform::ReplacePrivateFile(path, bytes);
    } catch (const RunTimeError& error) {
        throw CommandFailure("cannot write " + shown + ": " + platform::ErrorInWords(error));
    }
}

std::string AbsolutePath(const std::string& path) {
    if (path.empty()) {
        return {};
    }
    // A current folder that cannot be named is never left, so the name
    // from there stays right as it is.
    std::error_code unnamed;
    const std::filesystem::path absolute = std::filesystem::absolute(path, unnamed);
    return unnamed ? path : absolute.string();
}

} // namespace larkspan::shell

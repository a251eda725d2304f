#include "shell/command_files.h"

#include "config/settings_file.h"
#include "platform/errors/runtime_error.h"
#include "platform/files/files.h"
#include "record/tax_file.h"
#include "shell/file_selection.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

namespace larkspan::shell {

namespace errors = platform::errors;
using platform::RunTimeError;

int RunCommandWork(const std::function<void()>& work, std::FILE* err) {
    try {
        work();
        return 0;
    } catch (const CommandFailure& failure) {
        std::fprintf(err, "larkspan: %s\n", failure.what());
    } catch (const RunTimeError& error) {
        std::fprintf(err, "larkspan: %s\n", platform::ErrorInWords(error.Code()).c_str());
    } catch (const std::exception& error) {
        std::fprintf(err, "larkspan: %s\n", error.what());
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
    file.path = record::DataFileName(settings.DataPath, file.name);
    try {
        record::TaxFile::OpenTaxFile(file.path).ReadTaxRecord(file.record);
    } catch (const RunTimeError& error) {
        if (error.Code() == errors::FileNotFound) {
            // Named with the folder it was looked for in: the program may be
            // working in its own folder rather than where it was started.
            const std::filesystem::path looked = std::filesystem::absolute(file.path);
            throw CommandFailure("no data file " + looked.filename().string() + " in " +
                                 looked.parent_path().lexically_normal().string());
        }
        if (error.Code() == errors::InputPastEnd) {
            throw CommandFailure("data file " + file.path + " is damaged: shorter than one record");
        }
        throw CommandFailure("data file " + file.path + ": " +
                             platform::ErrorInWords(error.Code()));
    }
    return file;
}

void WriteToStandardOutput(std::FILE* out, const std::string& bytes, const std::string& what) {
    // A reader that goes away is a failure to report, not the end of us.
    std::signal(SIGPIPE, SIG_IGN);
    errno = 0;
    const bool written =
        std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size() && std::fflush(out) == 0;
    if (!written) {
        throw CommandFailure("cannot write " + what + " to standard output: " +
                             (errno != 0 ? std::strerror(errno) : "write error"));
    }
}

void WritePrivateFile(const std::string& shown, const std::string& path, const std::string& bytes) {
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode)) {
        throw CommandFailure("cannot write " + shown + ": it is a folder");
    }
    try {
        platform::ReplaceFile(path, bytes, 0600);
    } catch (const RunTimeError& error) {
        throw CommandFailure("cannot write " + shown + ": " + platform::ErrorInWords(error.Code()));
    }
}

std::string AbsolutePath(const std::string& path) {
    return path.empty() ? std::string() : std::filesystem::absolute(path).string();
}

} // namespace larkspan::shell

#pragma once

#include "core/settings.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace larkspan::config {

inline constexpr const char* kSettingsFileName = "QOV90.CFG";

// Why the settings file could not be read. Start-up reads it before the
// screen is taken over, so this is reported as plain text.
class SettingsFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The six settings from the text of a settings file.
core::Settings ParseSettings(std::string_view content);

// The one line a settings file holds for these settings, line end included.
std::string FormatSettings(const core::Settings& settings);

// Reads the settings file. Missing, unreadable, short or malformed: SettingsFileError.
core::Settings ReadSettingsFile(const std::string& path);

// Rewrites the whole settings file. A failure is a RunTimeError, and the old
// file is then left as it was.
void WriteSettingsFile(const std::string& path, const core::Settings& settings);

} // namespace larkspan::config

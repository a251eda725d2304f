// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

#include "core/settings.h"

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace larkspan::config {

inline constexpr const char* kSettingsFileName = "QOV90.CFG";

// The most a settings file may hold: its one line is some forty characters;
// a larger file is none the program wrote, and is refused unread.
inline constexpr std::size_t kMostSettingsBytes = 4096;

// Why the settings file could not be read. Start-up reads it before the
// screen is taken over, so this is reported as plain text.
class SettingsFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The six settings from the text of a settings file (a byte-order mark at its
// start is skipped). Short or malformed, or holding a text the file could
// not keep if written back: SettingsFileError.
core::Settings ParseSettings(std::string_view content);

// The one line a settings file holds for these settings, line end included.
std::string FormatSettings(const core::Settings& settings);

// Reads the settings file. Missing, unreadable, no regular file (a pipe, a
// device), larger than kMostSettingsBytes, short or malformed:
// SettingsFileError. It never waits and never reads more than that.
core::Settings ReadSettingsFile(const std::string& path);

// Rewrites the whole settings file. A failure is a RunTimeError, and the old
// file is then left as it was.
void WriteSettingsFile(const std::string& path, const core::Settings& settings);

} // namespace larkspan::config

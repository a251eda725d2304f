// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

#include "config/configure_system.h"
#include "config/settings_file.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/keys.h"
#include "tests/support/temp_dir.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace larkspan::config {

using core::Settings;
using platform::Key;

inline Settings MakeSettings(std::int16_t mono, std::int16_t noSnow, std::string path,
                             std::int16_t pause, std::int16_t port) {
    Settings s;
    s.Monochrome = mono;
    s.NoSnowSuppression = noSnow;
    s.DataPath = std::move(path);
    s.PrinterPause = pause;
    s.PrinterPort = port;
    s.VersionSuffix = ".2B";
    return s;
}

// Keys as a test types them: single keys and texts, one key per character.
using Step = std::variant<Key, std::string_view>;

// A program state on the scripted console whose settings file lies in a
// fresh directory, holding the state's own settings and a second line that
// the reader ignores: a file still ending in that line was never rewritten.
class ConfigTest : public shell::ShellTest {
protected:
    static constexpr const char* kUnread = "not rewritten\r\n";

    void Start(const Settings& settings) {
        state.settings = settings;
        state.colorMap = state::ColorMapFor(settings.Monochrome);
        testing::WriteBytes(settingsPath, FormatSettings(settings) + kUnread);
    }

    void Script(std::initializer_list<Step> steps) {
        for (const Step& step : steps) {
            if (const Key* key = std::get_if<Key>(&step)) {
                console.Press(*key);
            } else {
                console.Type(std::get<std::string_view>(step));
            }
        }
    }

    // Runs Configure System on the script; true when it returned.
    bool Configure() {
        return RunsToItsEnd([this] { ConfigureSystem(state, settingsPath); });
    }

    [[nodiscard]] std::string SettingsBytes() const { return testing::ReadBytes(settingsPath); }
    [[nodiscard]] bool Untouched(const Settings& settings) const {
        return SettingsBytes() == FormatSettings(settings) + kUnread;
    }

    [[nodiscard]] int Beeps() const {
        int beeps = 0;
        for (const platform::Sound& sound : console.Sounds()) {
            beeps += sound.kind == platform::Sound::Kind::Beep ? 1 : 0;
        }
        return beeps;
    }

    testing::TempDir dir;
    std::string settingsPath = dir.File(kSettingsFileName);
};

} // namespace larkspan::config

// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

// What the end-to-end tests share: the way from the start to the main menu,
// retyping a field, and the pages the same program draws on the scripted
// console, which the real terminal must show at the same points.

#include "config/settings_file.h"
#include "platform/console/scripted_console.h"
#include "shell/main_menu.h"
#include "shell/startup.h"
#include "state/program_state.h"
#include "tests/e2e/terminal_harness.h"
#include "tests/support/temp_dir.h"

#include <cctype>
#include <ctime>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace larkspan::e2e {

// From the start to the main menu, through the title and introduction screens.
inline void ToMainMenu(Terminal& t) {
    ASSERT_TRUE(t.WaitFor("Press Any Key to Continue")) << t.Screen();
    t.Type(" ");
    ASSERT_TRUE(t.WaitFor("Press Any Key To Begin")) << t.Screen();
    t.Type(" ");
    ASSERT_TRUE(t.WaitFor("ESC - Exit to DOS")) << t.Screen();
    t.Settle();
}

// From the main menu into the form of a data file not yet made: Data
// Entry, the name typed as given (the program shows it in capitals), and Y
// to create it.
inline void ToNewDataFileForm(Terminal& t, const std::string& name) {
    t.Type("2");
    ASSERT_TRUE(t.WaitFor("Enter File Name,")) << t.Screen();
    t.Type(name + "\r");
    std::string shown = name;
    for (char& c : shown) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    ASSERT_TRUE(t.WaitFor(shown + " Does Not Exist")) << t.Screen();
    t.Type("Y");
    ASSERT_TRUE(t.WaitForAt(1, 35, "Data Entry")) << t.Screen();
}

// A field's text replaced: Del at its first cell as often as it has
// characters, then the new text and Enter.
inline void Retype(Terminal& t, int characters, std::string_view text) {
    for (int i = 0; i < characters; ++i) {
        t.Press(Key::Del);
    }
    t.Type(text);
    t.Press(Key::Enter);
}

// The program on the scripted console: the page each time it waited for a
// key, and the page it left when the keys ran out or it ended.
struct ScriptedRun {
    std::vector<platform::ScreenPage> waits;
    platform::ScreenPage last;
};

// Runs the program with its own menu functions and today's date on `keys`,
// in a fresh folder of its own: with this settings file when one is given
// (read as the program reads it), else with the settings' defaults.
inline ScriptedRun RunScripted(const std::vector<platform::Key>& keys,
                               const std::optional<std::string>& settingsFile = std::nullopt) {
    testing::TempDir folder;
    if (settingsFile) {
        testing::WriteBytes(folder.File(config::kSettingsFileName), *settingsFile);
    }
    testing::ChangeDirectory here(folder.Path());
    platform::ScriptedConsole console;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    console.SetToday({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday});
    ScriptedRun run;
    console.onWait = [&run](const platform::ScreenPage& page) { run.waits.push_back(page); };
    for (platform::Key key : keys) {
        console.Press(key);
    }
    state::ProgramState state(console);
    if (settingsFile) {
        state.settings = config::ReadSettingsFile(config::kSettingsFileName);
    }
    try {
        shell::StartUp(state);
        shell::RunMainMenu(state, shell::ProgramFunctions());
    } catch (const platform::ScriptExhausted&) {
    }
    run.last = console.Video();
    return run;
}

// Each character of the text as an ordinary key.
inline std::vector<platform::Key> Typed(std::string_view text) {
    std::vector<platform::Key> keys;
    for (char c : text) {
        keys.push_back(platform::keys::Char(static_cast<unsigned char>(c)));
    }
    return keys;
}

} // namespace larkspan::e2e

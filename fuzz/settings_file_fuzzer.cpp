// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
// The settings reader on any file content. Reading either gives the six
// settings or the plain SettingsFileError start-up reports; settings it
// accepted and the writer takes are read back the same after a save.

#include "config/settings_file.h"
#include "fuzz/fuzz_support.h"
#include "platform/errors/runtime_error.h"

#include <cstdint>

using namespace larkspan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::ScratchDir dir;
    const std::string path = dir.Write(config::kSettingsFileName, fuzz::Bytes(data, size));

    core::Settings settings;
    try {
        settings = config::ReadSettingsFile(path);
    } catch (const config::SettingsFileError&) {
        return 0;
    }
    const std::string saved = (dir.Path() / "SAVED.CFG").string();
    try {
        config::WriteSettingsFile(saved, settings);
    } catch (const platform::RunTimeError&) {
        return 0; // a text the file cannot hold: refused, the old file kept
    }
    if (config::ReadSettingsFile(saved) != settings) {
        fuzz::Broken("settings saved are not read back the same");
    }
    return 0;
}

// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

#include <cstdint>
#include <string>

namespace larkspan::core {

// The six values kept in the settings file, in file order.
struct Settings {
    std::int16_t Monochrome = 0;
    std::int16_t NoSnowSuppression = 0;
    std::string DataPath;
    std::int16_t PrinterPause = 0;
    std::int16_t PrinterPort = 1;
    std::string VersionSuffix;

    friend bool operator==(const Settings&, const Settings&) = default;
};

} // namespace larkspan::core

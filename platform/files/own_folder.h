// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace larkspan::platform {

// Why someone other than the user running the program could change what
// the program's own folder holds (plant a settings file, swap a data file),
// or nothing when nobody can: the folder and every folder above it must be
// the user's or root's, reached through no link of anyone else's, and
// writable by nobody else: not by all users, and not by a group that has a
// member other than the user (a group of the user alone, as a per-user
// group is, is the user's own). A folder above that is root's and sticky,
// as /tmp is, is allowed: there nobody may rename or remove what another
// user made. The same rule as ssh's StrictModes for ~/.ssh. The reason
// names the folder. A folder that does not exist yet is judged by the
// folders above it.
std::optional<std::string> WhyOthersMayChange(const std::filesystem::path& folder);

} // namespace larkspan::platform

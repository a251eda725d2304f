// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

// The rows of `larkspan --summary`: one for every name in the data path that
// ends in ".QOV" (in any case), of whatever kind it is, sorted by name.

#include "core/settings.h"
#include "transfer/summary.h"

#include <vector>

namespace larkspan::shell {

// Each data file is read once, by its name in the folder, and figured as a
// print run figures it, each rate table read once for them all. A name the
// program could not open (not of the 8.3 form the file list shows, or no
// name a taxpayer's file can have), a file that is no regular file (a
// folder, a named pipe, a link to nothing), an empty, short or unreadable
// one is a row that says why; names that differ only in case are a row
// each, both marked. A data path that cannot be listed is a CommandFailure.
std::vector<transfer::SummaryRow> DataFileSummary(const core::Settings& settings);

} // namespace larkspan::shell

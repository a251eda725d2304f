// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

// The JSON value type of the taxpayer files, for this folder's own use: the
// keys in the order they were put (the record's order), and numbers held as
// singles, so that nlohmann/json writes each as the shortest decimal that
// reads back as the same single.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace larkspan::transfer {

using Json = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool,
                                  std::int64_t, std::uint64_t, float>;

} // namespace larkspan::transfer

// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

namespace larkspan::core {

// A computed figure as it is kept: rounded to single precision. A value
// beyond the single range becomes the infinity that IEEE rounding gives it,
// so a damaged record's huge amounts never make the conversion undefined.
float ToSingle(double value);

} // namespace larkspan::core

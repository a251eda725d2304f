// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

// The keys the tests press, by name, as the keyboard delivers them.

#include "platform/console/keys.h"

namespace larkspan::testing::keys {

using platform::Key;
namespace pc = platform::keys;

// These four are built with pc::Char, as keys that deliver a character.
inline constexpr Key kEnter = pc::Char(pc::Enter);
inline constexpr Key kEsc = pc::Char(pc::Esc);
inline constexpr Key kTab = pc::Char(pc::Tab);
inline constexpr Key kBackspace = pc::Char(pc::Backspace);
// From here on the keys are built with pc::Ext, so they don't compare as characters.
inline constexpr Key kF1 = pc::Ext(pc::F1);
inline constexpr Key kF2 = pc::Ext(pc::F2);
inline constexpr Key kF10 = pc::Ext(pc::F10);
inline constexpr Key kUp = pc::Ext(pc::Up);
inline constexpr Key kDown = pc::Ext(pc::Down);
inline constexpr Key kLeft = pc::Ext(pc::Left);
inline constexpr Key kRight = pc::Ext(pc::Right);
inline constexpr Key kHome = pc::Ext(pc::Home);
inline constexpr Key kEnd = pc::Ext(pc::End);
inline constexpr Key kPgUp = pc::Ext(pc::PgUp);
inline constexpr Key kPgDn = pc::Ext(pc::PgDn);
inline constexpr Key kIns = pc::Ext(pc::Ins);
inline constexpr Key kDel = pc::Ext(pc::Del);

} // namespace larkspan::testing::keys

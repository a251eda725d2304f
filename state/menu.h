// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

#include "state/program_state.h"

#include <functional>
#include <optional>
#include <span>
#include <string_view>

namespace larkspan::state {

// One item of a menu: its highlighted bar and its plain text, each from its
// own column of the item's row, and the key that chooses it.
struct MenuItem {
    int row = 0;
    int barColumn = 0;
    std::string_view bar;
    int plainColumn = 0;
    std::string_view plain;
    int code = 0;
};

// What a menu's handler did with a choice: the menu waits again with its
// first item lit, draws itself anew first, or is left.
enum class MenuAction { Handled, Redraw, Leave };

// A handler's answer: what it did, and a key it read that the menu acts on
// next as if typed at it (the key that closed a message, which the user
// meant for the menu), if any.
struct MenuOutcome {
    // A plain action: a handler that reads no key for the menu says only that.
    MenuOutcome(MenuAction what) : action(what) {}
    MenuOutcome(MenuAction what, std::optional<platform::Key> key) : action(what), next(key) {}

    MenuAction action;
    std::optional<platform::Key> next;
};

// A menu with a highlight bar, as the main menu, Print Reports and Configure
// System have it: Up and Down move the bar round the items, Enter chooses
// the lit item, the items' own codes and `otherChoices` choose at once, and
// any other key beeps. Every key counts by one code: an extended key by its
// scan code, so the plain keys "H", "P", ";" and "<" act as Up, Down, F1
// and F2 do.
struct Menu {
    std::span<const MenuItem> items;
    Slots barColours;
    Slots plainColours;
    // The cells cleared from an item's bar column when it goes plain again;
    // 0: as many as its bar is long.
    int plainBlanks = 0;
    std::span<const int> otherChoices;
    // Draws the screen the menu stands on, with its items plain.
    std::function<void(ProgramState&)> draw;
};

// Draws the menu and runs it from its first item until the handler says to
// leave. The bar is taken off before the handler is called with the chosen
// code.
void RunMenu(ProgramState& state, const Menu& menu,
             const std::function<MenuOutcome(int code)>& handler);

} // namespace larkspan::state

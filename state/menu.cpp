// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "state/menu.h"

#include "platform/console/keys.h"
#include "screen/console_output.h"
#include "screen/video.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace larkspan::state {

namespace {

namespace keys = platform::keys;

// The menus' key code: an extended key counts by its scan code, so the plain
// keys "H", "P", ";" and "<" act as Up, Down, F1 and F2 do.
int MenuCode(platform::Key key) {
    return key.Extended() ? key.scan : key.ascii;
}

bool ChoosesAtOnce(const Menu& menu, int code) {
    return std::ranges::any_of(menu.items, [code](const MenuItem& m) { return m.code == code; }) ||
           std::ranges::find(menu.otherChoices, code) != menu.otherChoices.end();
}

// The item lit: its bar in the bar's colours, and a screen reader reads
// from the first letter of its text.
void Highlight(ProgramState& state, const Menu& menu, std::size_t item,
               screen::ReadingPlace& reading) {
    const MenuItem& m = menu.items[item];
    WriteInSlots(state, m.bar, At{m.row, m.barColumn}, menu.barColours);
    reading.MoveTo(m.row, m.plainColumn);
}

// The item plain again: the bar's cells cleared, then its plain text.
void Unhighlight(ProgramState& state, const Menu& menu, std::size_t item) {
    const MenuItem& m = menu.items[item];
    const std::size_t blanks =
        menu.plainBlanks != 0 ? static_cast<std::size_t>(menu.plainBlanks) : m.bar.size();
    WriteInSlots(state, std::string(blanks, ' '), At{m.row, m.barColumn}, menu.plainColours);
    WriteInSlots(state, m.plain, At{m.row, m.plainColumn}, menu.plainColours);
}

// The key the handler read for the menu, else the next one typed.
platform::Key TakeKey(ProgramState& state, std::optional<platform::Key>& next) {
    platform::Key key = next.value_or(platform::Key{});
    if (!next) {
        key = screen::WaitKey(state.console);
    }
    next.reset();
    return key;
}

} // namespace

void RunMenu(ProgramState& state, const Menu& menu,
             const std::function<MenuOutcome(int code)>& handler) {
    const std::size_t last = menu.items.size() - 1;
    screen::ReadingPlace reading(state.Video());
    menu.draw(state);
    std::size_t item = 0;
    std::optional<platform::Key> next; // a key the handler read for the menu
    for (;;) {
        Highlight(state, menu, item, reading);
        const int code = MenuCode(TakeKey(state, next));
        if (code == keys::Up || code == keys::Down) {
            Unhighlight(state, menu, item);
            if (code == keys::Up) {
                item = item == 0 ? last : item - 1;
            } else {
                item = item == last ? 0 : item + 1;
            }
            continue;
        }
        int chosen = 0;
        if (code == keys::Enter) {
            chosen = menu.items[item].code;
        } else if (ChoosesAtOnce(menu, code)) {
            chosen = code;
        } else {
            state.console.Beep();
            continue;
        }
        Unhighlight(state, menu, item);
        item = 0;
        reading.Clear(); // nothing is lit while the choice runs
        const MenuOutcome outcome = handler(chosen);
        next = outcome.next;
        switch (outcome.action) {
        case MenuAction::Leave:
            return;
        case MenuAction::Redraw:
            menu.draw(state);
            break;
        case MenuAction::Handled:
            break;
        }
    }
}

} // namespace larkspan::state

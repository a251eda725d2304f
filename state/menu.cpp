#include "state/menu.h"

#include "screen/video.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace larkspan::state {

namespace keys = platform::keys;

int MenuCode(platform::Key key) {
    return key.Extended() ? key.scan : key.ascii;
}

namespace {

bool ChoosesAtOnce(const Menu& menu, int code) {
    return std::ranges::any_of(menu.items, [code](const MenuItem& m) { return m.code == code; }) ||
           std::ranges::find(menu.otherChoices, code) != menu.otherChoices.end();
}

void Unhighlight(ProgramState& state, const Menu& menu, std::size_t item) {
    const MenuItem& m = menu.items[item];
    ShowPlain(state, m, menu.plainColours,
              menu.plainBlanks != 0 ? menu.plainBlanks : static_cast<int>(m.bar.size()));
}

} // namespace

void RunMenu(ProgramState& state, const Menu& menu,
             const std::function<MenuAction(int code)>& handler) {
    const std::size_t last = menu.items.size() - 1;
    menu.draw(state);
    std::size_t item = 0;
    for (;;) {
        ShowBar(state, menu.items[item], menu.barColours);
        const int code = MenuCode(screen::WaitKey(state.console));
        int chosen = 0;
        if (code == keys::Up || code == keys::Down) {
            Unhighlight(state, menu, item);
            if (code == keys::Up) {
                item = item == 0 ? last : item - 1;
            } else {
                item = item == last ? 0 : item + 1;
            }
            continue;
        }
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
        switch (handler(chosen)) {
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

void ShowBar(ProgramState& state, const MenuItem& item, Slots colours) {
    WriteInSlots(state, item.bar, At{item.row, item.barColumn}, colours);
}

void ShowPlain(ProgramState& state, const MenuItem& item, Slots colours, int blanks) {
    WriteInSlots(state, std::string(static_cast<std::size_t>(blanks), ' '),
                 At{item.row, item.barColumn}, colours);
    WriteInSlots(state, item.plain, At{item.row, item.plainColumn}, colours);
}

} // namespace larkspan::state

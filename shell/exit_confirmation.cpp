#include "shell/exit_confirmation.h"

#include "screen/console_output.h"
#include "screen/video.h"
#include "shell/startup.h"

#include <cctype>

namespace larkspan::shell {

using core::ProgramState;
using core::WriteInSlots;

bool ConfirmExit(ProgramState& state) {
    screen::SaveScreen(state.SavedScreens[0], state.Video());
    core::DrawWindow(state, 9, 16, 12, 43, 4, -2, 15, 6, " Exit to DOS ", 15);
    WriteInSlots(state, " If you wish to exit this", 9, 17, 15, 6);
    WriteInSlots(state, " program, press ", 10, 17, 15, 6);
    WriteInSlots(state, "Y", 10, 33, 14, 6);
    WriteInSlots(state, ", else", 10, 34, 15, 6);
    WriteInSlots(state, " any other key to return", 11, 17, 15, 6);
    WriteInSlots(state, " to the program.", 12, 17, 15, 6);

    state.LastKey.clear();
    WaitForAnyKey(state);
    core::SetSlotColours(state, 3, 1);
    bool leave = state.LastKey.size() == 1 &&
                 std::toupper(static_cast<unsigned char>(state.LastKey[0])) == 'Y';
    if (!leave) {
        screen::RestoreScreen(state.SavedScreens[0], state.Video());
        return false;
    }
    screen::DisplayMode(state.Video(), 0);
    core::SetSlotColours(state, 3, 0);
    screen::Cls(state.Video());
    screen::BigText(state.Video(), "Thank You!", "", 10, 1, core::SlotAttribute(state, 2, 0));
    WriteInSlots(state, " for trying Larkspan 1990", 18, 28, 14, 0);
    return true;
}

} // namespace larkspan::shell

#include "shell/exit_confirmation.h"

#include "screen/console_output.h"
#include "screen/video.h"
#include "shell/startup.h"

#include <cctype>

namespace larkspan::shell {

using screen::Frame;
using screen::Shadow;
using state::At;
using state::Buffer;
using state::DrawWindow;
using state::ProgramState;
using state::RestoreScreen;
using state::SaveScreen;
using state::SetSlotColours;
using state::SlotAttribute;
using state::Slots;
using state::WriteInSlots;
bool ConfirmExit(ProgramState& state) {
    SaveScreen(state, Buffer::Shell);
    DrawWindow(state, {.top = 9,
                       .left = 16,
                       .bottom = 12,
                       .right = 43,
                       .frame = Frame::DoubleTopBottom,
                       .colours = {15, 6},
                       .shadow = Shadow::GreyLowerLeft,
                       .title = " Exit to DOS ",
                       .titleSlot = 15});
    WriteInSlots(state, " If you wish to exit this", At{9, 17}, Slots{15, 6});
    WriteInSlots(state, " program, press ", At{10, 17}, Slots{15, 6});
    WriteInSlots(state, "Y", At{10, 33}, Slots{14, 6});
    WriteInSlots(state, ", else", At{10, 34}, Slots{15, 6});
    WriteInSlots(state, " any other key to return", At{11, 17}, Slots{15, 6});
    WriteInSlots(state, " to the program.", At{12, 17}, Slots{15, 6});

    state.LastKey.clear();
    WaitForAnyKey(state);
    SetSlotColours(state, Slots{3, 1});
    bool leave = state.LastKey.size() == 1 &&
                 std::toupper(static_cast<unsigned char>(state.LastKey[0])) == 'Y';
    if (!leave) {
        RestoreScreen(state, Buffer::Shell);
        return false;
    }
    screen::DisplayMode(state.Video(), 0);
    SetSlotColours(state, Slots{3, 0});
    screen::Cls(state.Video());
    screen::BigText(state.Video(), "Thank You!", "", 10, 1, SlotAttribute(state, Slots{2, 0}));
    WriteInSlots(state, " for trying Larkspan 1990", At{18, 28}, Slots{14, 0});
    return true;
}

} // namespace larkspan::shell

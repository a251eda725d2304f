#include "shell/command_shell.h"

#include "screen/console_output.h"

namespace larkspan::shell {

using state::SetSlotColours;
using state::Slots;

void RunCommandShell(state::ProgramState& state) {
    // The interpreter runs as a child process: whatever directory the user
    // goes to there, the program's own stays as it was, so nothing has to
    // be changed back afterwards.
    SetSlotColours(state, Slots{7, 0});
    screen::Cls(state.Video());
    screen::Color(state.Video(), state.Colour(14), state.Video().background);
    screen::Locate(state.Video(), 2, 1);
    screen::Print(state.Video(), "Operating System Shell.  Enter EXIT to return to program.");
    screen::NewLine(state.Video());
    screen::Color(state.Video(), state.Colour(7), state.Video().background);
    state.console.RunCommandShell();
}

} // namespace larkspan::shell

#include "shell/startup.h"

#include "screen/console_output.h"
#include "screen/video.h"

namespace larkspan::shell {

using screen::Frame;
using state::At;
using state::DrawWindow;
using state::kNeutralExitKey;
using state::ProgramState;
using state::SetSlotColours;
using state::SlotAttribute;
using state::Slots;
using state::WriteInSlots;
state::ColorMapSlots ColorMapFor(int monochrome) {
    if (monochrome == 0) {
        return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    }
    return {0, 0, 7, 7, 7, 7, 7, 7, 0, 15, 15, 15, 15, 15, 15, 15};
}

void WaitForAnyKey(ProgramState& state) {
    platform::Key key = screen::WaitKey(state.console);
    state.LastKey = key.Extended() ? std::string{'\0', static_cast<char>(key.scan)}
                                   : std::string(1, static_cast<char>(key.ascii));
}

void ShowTitleScreen(ProgramState& state) {
    DrawWindow(
        state,
        {.top = 2, .left = 2, .bottom = 22, .right = 79, .frame = Frame::Blank, .colours = {7, 7}});
    screen::BigText(state.Video(), "LARKSPAN", "", 5, 9, SlotAttribute(state, Slots{4, 7}));
    screen::BigText(state.Video(), "1990", "", 17, 24, SlotAttribute(state, Slots{1, 7}));
    WriteInSlots(state, "tm", At{17, 60}, Slots{0, 7});
    WriteInSlots(state, "Press Any Key to Continue", At{24, 28}, Slots{14, 0});
    WriteInSlots(state, "VR 1990.2B", At{24, 70}, Slots{7, 0});
}

void ShowIntroductionScreen(ProgramState& state) {
    DrawWindow(
        state,
        {.top = 2, .left = 2, .bottom = 24, .right = 79, .frame = Frame::Blank, .colours = {0, 3}});
    struct Line {
        int row;
        int column;
        int foregroundSlot;
        const char* text;
    };
    static constexpr Line kLines[] = {
        {2, 30, 1, "L A R K S P A N "},
        {2, 47, 15, "1990"},
        {4, 4, 0, "LARKSPAN 1990 is a program to help you with your taxes by simpli-"},
        {5, 4, 0, "fying the method of figuring your tax liability and or deductions. This"},
        {6, 4, 0, "program also tells you where to deduct various expenses."},
        {15, 21, 15, "This version is updated on law changes thru Dec 31, 1990."},
        {16, 4, 0, "See the user's manual for information on updates."},
        {25, 29, 15, "Press Any Key To Begin"},
    };
    for (const Line& line : kLines) {
        WriteInSlots(state, line.text, At{line.row, line.column}, Slots{line.foregroundSlot, 3});
    }
}

void StartUp(ProgramState& state, bool noColour) {
    screen::DisplayMode(state.Video(), 0);
    state.ColorMap = ColorMapFor(noColour ? 1 : state.settings.Monochrome);
    state.VersionLabel = "90" + state.settings.VersionSuffix;
    state.LastKey.clear();
    state.EditExitKey = kNeutralExitKey;
    state.VideoPage = 0;
    state.FastVideo = state.settings.NoSnowSuppression != 0 ? -1 : 0;
    state.window.VideoPage = state.VideoPage;
    state.window.FastVideo = state.FastVideo;

    screen::Cls(state.Video());
    ShowTitleScreen(state);
    WaitForAnyKey(state);

    SetSlotColours(state, Slots{7, 0});
    screen::Cls(state.Video());
    ShowIntroductionScreen(state);
    WaitForAnyKey(state);

    SetSlotColours(state, Slots{7, 0});
    screen::Cls(state.Video());
}

} // namespace larkspan::shell

// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "state/program_state.h"

#include "screen/console_output.h"
#include "screen/video.h"

namespace larkspan::state {

std::uint8_t SlotAttribute(const ProgramState& state, Slots colours) {
    return screen::Attribute(state.Colour(colours.foreground), state.Colour(colours.background));
}

void SetSlotColours(ProgramState& state, Slots colours) {
    screen::Color(state.Video(), state.Colour(colours.foreground),
                  state.Colour(colours.background));
}

void WriteInSlots(ProgramState& state, std::string_view text, At at, Slots colours) {
    screen::WriteText(state.Video(), text, at.row, at.column, SlotAttribute(state, colours));
}

void WriteLinesInSlots(ProgramState& state, std::initializer_list<std::string_view> lines, At first,
                       Slots colours) {
    At at = first;
    for (std::string_view line : lines) {
        WriteInSlots(state, line, at, colours);
        ++at.row;
    }
}

At DrawHelp(ProgramState& state, Buffer buffer, const HelpText& help) {
    SaveScreen(state, buffer);
    DrawWindow(state, help.window);
    WriteLinesInSlots(state, help.lines, help.firstLine, roles::kHelpText);
    WriteInSlots(state, " Any Key Exits Help ", help.anyKey, roles::kHelpBox);
    return help.lines.size() == 0 ? help.firstLine
                                  : FirstLetter(*help.lines.begin(), help.firstLine);
}

void DrawWindow(ProgramState& state, const Window& window) {
    screen::WindowSpec& w = state.window;
    w.Top = window.top;
    w.Left = window.left;
    w.Bottom = window.bottom;
    w.Right = window.right;
    w.FrameStyle = static_cast<int>(window.frame);
    w.Shadow = static_cast<int>(window.shadow);
    w.Foreground = state.Colour(window.colours.foreground);
    w.Background = state.Colour(window.colours.background);
    w.Title = std::string(window.title);
    w.TitleColour = window.titleSlot < 0 ? -1 : state.Colour(window.titleSlot);
    w.VideoPage = state.VideoPage;
    w.FastVideo = state.FastVideo;
    screen::WINDOW(state.console, w);
}

void WaitForAnyKey(ProgramState& state) {
    platform::Key key = screen::WaitKey(state.console);
    state.LastKey = key.Extended() ? std::string{'\0', static_cast<char>(key.scan)}
                                   : std::string(1, static_cast<char>(key.ascii));
}

At FirstLetter(std::string_view text, At at) {
    const std::size_t blanks = std::min(text.find_first_not_of(' '), text.size());
    return {at.row, at.column + static_cast<int>(blanks)};
}

void SaveScreen(ProgramState& state, Buffer buffer) {
    screen::SaveScreen(state.Saved(buffer), state.Video());
}

void RestoreScreen(ProgramState& state, Buffer buffer) {
    screen::RestoreScreen(state.Saved(buffer), state.Video());
}

} // namespace larkspan::state

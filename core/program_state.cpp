/*
 * Draws text and windows in colours given as slot numbers, which the colour map turns into
 * colours. The lookup happens at each call, so a changed map shows only in what is drawn
 * afterwards. Window drawing goes through the one description kept in the shared state, so each
 * window overwrites the settings of the one before.
 */
#include "core/program_state.h"

#include "screen/console_output.h"
#include "screen/video.h"

namespace larkspan::core {

// A slot outside 0 to 15 throws std::out_of_range from the map lookup, before any text is written.
std::uint8_t SlotAttribute(const ProgramState& state, int foregroundSlot, int backgroundSlot) {
    return screen::Attribute(state.Colour(foregroundSlot), state.Colour(backgroundSlot));
}

void SetSlotColours(ProgramState& state, int foregroundSlot, int backgroundSlot) {
    screen::Color(state.Video(), state.Colour(foregroundSlot), state.Colour(backgroundSlot));
}

void WriteInSlots(ProgramState& state, std::string_view text, int row, int column,
                  int foregroundSlot, int backgroundSlot) {
    screen::WriteText(state.Video(), text, row, column,
                      SlotAttribute(state, foregroundSlot, backgroundSlot));
}

void WriteLinesInSlots(ProgramState& state, std::initializer_list<std::string_view> lines,
                       int firstRow, int column, int foregroundSlot, int backgroundSlot) {
    int row = firstRow;
    for (std::string_view line : lines) {
        // An empty line still takes up its row.
        WriteInSlots(state, line, row++, column, foregroundSlot, backgroundSlot);
    }
}

void DrawWindow(ProgramState& state, int top, int left, int bottom, int right, int frameStyle,
                int shadow, int foregroundSlot, int backgroundSlot, std::string_view title,
                int titleColourSlot) {
    screen::WindowSpec& w = state.window;
    w.Top = top;
    w.Left = left;
    w.Bottom = bottom;
    w.Right = right;
    w.FrameStyle = frameStyle;
    w.Shadow = shadow;
    w.Foreground = state.Colour(foregroundSlot);
    w.Background = state.Colour(backgroundSlot);
    w.Title = std::string(title);
    // A negative slot goes on as -1 without a lookup, which would throw.
    w.TitleColour = titleColourSlot < 0 ? -1 : state.Colour(titleColourSlot);
    w.VideoPage = state.VideoPage;
    w.FastVideo = state.FastVideo;
    screen::WINDOW(state.console, w);
}

} // namespace larkspan::core

// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "state/program_state.h"

#include "core/text.h"
#include "screen/console_output.h"
#include "screen/video.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace larkspan::state {

// Draws in colour slots and keeps screens to put back. Each drawing call looks its slots up in the
// state's colour map as it runs, so a changed map shows only in what is drawn afterwards.
// SavedScreen keeps the page in one of the state's buffers until its destructor puts it back;
// guards alive together need different buffers, or the later one overwrites the earlier picture.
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

void ShowHelp(ProgramState& state, Buffer buffer, const HelpText& help) {
    // Saved before the window is drawn, or the help itself would be kept. `reading` is declared
    // later and so ends before the screen is put back.
    const SavedScreen saved(state, buffer);
    DrawWindow(state, help.window);
    WriteLinesInSlots(state, help.lines, help.firstLine, roles::kHelpText);
    WriteInSlots(state, " Any Key Exits Help ", help.anyKey, roles::kHelpBox);
    // An empty list has no first line to dereference, so the reader starts at firstLine itself.
    const ReadingAt reading(state, help.lines.size() == 0
                                       ? help.firstLine
                                       : FirstLetter(*help.lines.begin(), help.firstLine));
    WaitForAnyKey(state);
}

// Slot 0 is a real slot, so a missing title slot is passed on as nullopt, not as a number.
void DrawWindow(ProgramState& state, const Window& window) {
    screen::WINDOW(state.console,
                   {.top = window.top,
                    .left = window.left,
                    .bottom = window.bottom,
                    .right = window.right,
                    .frame = window.frame,
                    .foreground = state.Colour(window.colours.foreground),
                    .background = state.Colour(window.colours.background),
                    .shadow = window.shadow,
                    .title = std::string(window.title),
                    .titleColour = window.titleSlot
                                       ? std::optional<int>(state.Colour(*window.titleSlot))
                                       : std::nullopt});
}

platform::Key WaitForAnyKey(ProgramState& state) {
    return screen::WaitKey(state.console);
}

bool IsLetter(platform::Key key, char letter) {
    return !key.Extended() && core::Capital(static_cast<char>(key.ascii)) == core::Capital(letter);
}

At FirstLetter(std::string_view text, At at) {
    // For empty or blank text the search gives npos, which min cuts to the length: three blanks at
    // column 16 give column 19.
    const std::size_t blanks = std::min(text.find_first_not_of(' '), text.size());
    return {at.row, at.column + static_cast<int>(blanks)};
}

SavedScreen::SavedScreen(ProgramState& state, Buffer buffer)
    : state_(&state), buffer_(buffer), errorsInFlight_(std::uncaught_exceptions()) {
    screen::SaveScreen(state.Saved(buffer), state.Video());
}

// Emptying the source leaves one guard to put the screen back.
SavedScreen::SavedScreen(SavedScreen&& other) noexcept
    : state_(std::exchange(other.state_, nullptr)), buffer_(other.buffer_),
      errorsInFlight_(other.errorsInFlight_) {}

SavedScreen::~SavedScreen() {
    // A count above the one at construction means an error is unwinding through this scope.
    // Comparing with that count, not with zero, lets a guard made during an unwinding still
    // restore.
    if (state_ != nullptr && std::uncaught_exceptions() == errorsInFlight_) {
        Restore();
    }
}

void SavedScreen::Restore() {
    if (state_ != nullptr) {
        screen::RestoreScreen(state_->Saved(buffer_), state_->Video());
    }
}

// After this Restore does nothing either.
void SavedScreen::Release() {
    state_ = nullptr;
}

} // namespace larkspan::state

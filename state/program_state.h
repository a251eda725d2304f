// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

#include "core/settings.h"
#include "platform/console/console.h"
#include "platform/console/screen_page.h"
#include "platform/files/file_lock.h"
#include "record/tax_record.h"
#include "screen/console_output.h"
#include "screen/window.h"
#include "state/colours.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace larkspan::state {

// The four saved screens, named for whose screen each one keeps.
enum class Buffer : std::size_t {
    Shell = 0,    // the main menu's help and the exit confirmation
    Function = 1, // the main screen while a menu function, the file selection
                  // or the error handler runs
    Dialog = 2,   // a box opened inside a function
    Box = 3,      // a second box that can be open over the first
};

// EditExitKey values. Both let the navigation and function keys end an edit.
inline constexpr int kEntryExitKeys = 99;   // set before every edit of the data entry form
inline constexpr int kNeutralExitKey = 999; // the value between edits; file selection and
                                            // Configure System set it before theirs

// Everything the program keeps for the whole run, shared by all its parts.
// One is made at start-up and passed by reference; a test makes its own.
struct ProgramState {
    explicit ProgramState(platform::Console& console_) : console(console_) {}

    platform::Console& console;
    core::Settings settings;
    ColorMapSlots ColorMap{};
    int FastVideo = -1;
    int VideoPage = 0;
    std::array<platform::CellGrid, 4> SavedScreens{};
    std::string CurrentFileName;
    std::string LastKey;
    int EditExitKey = kNeutralExitKey;
    std::string VersionLabel;
    record::TaxRecord record;
    // While Data Entry is open: its hold on the chosen taxpayer's data file.
    std::optional<platform::FileLock> taxpayerHold;
    // The shell's one window description, filled before each window it draws.
    screen::WindowSpec window;
    // Set when Configure System changed the colour map: the main screen is
    // then drawn anew.
    int colourChangeFlag = 0;

    [[nodiscard]] platform::ScreenPage& Video() { return console.Video(); }
    [[nodiscard]] int Colour(int slot) const { return ColorMap.at(static_cast<std::size_t>(slot)); }
    [[nodiscard]] platform::CellGrid& Saved(Buffer buffer) {
        return SavedScreens.at(static_cast<std::size_t>(buffer));
    }
};

// A screen position, 1-based.
struct At {
    int row = 1;
    int column = 1;
};

// Where the first letter of text written at `at` stands, behind its blanks.
At FirstLetter(std::string_view text, At at);

// A screen reader reads from `at` while the cursor is hidden, for as long
// as this lives: a window's question, from where its text begins.
class ReadingAt : public screen::ReadingPlace {
public:
    ReadingAt(ProgramState& state, At at) : ReadingPlace(state.Video(), at.row, at.column) {}
};

// A window as the program describes it: its interior, frame, colours (slots),
// shadow, and a title in a colour slot. The opening delay is always 0, and the
// display page and retrace flag are the program's own.
struct Window {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    screen::Frame frame = screen::Frame::Blank;
    Slots colours{};
    screen::Shadow shadow = screen::Shadow::None;
    std::string_view title{};
    int titleSlot = -1; // -1: the title in the frame's colour
};

// A help window: the window, its lines of text (in slot 0 on the help's
// green, slot 2) from a position, and where " Any Key Exits Help " stands.
struct HelpText {
    Window window;
    std::initializer_list<std::string_view> lines;
    At firstLine;
    At anyKey;
};

// Saves the screen into `buffer` and draws the help window over it; the
// caller waits for its key, with a screen reader reading from where this
// returns (the first letter of the help), and restores the buffer.
[[nodiscard]] At DrawHelp(ProgramState& state, Buffer buffer, const HelpText& help);

// The attribute of slot f on slot b.
std::uint8_t SlotAttribute(const ProgramState& state, Slots colours);

// Makes slot f on slot b the colours of printed text and screen clears.
void SetSlotColours(ProgramState& state, Slots colours);

// Writes text straight into the page at a position, in slot f on slot b.
void WriteInSlots(ProgramState& state, std::string_view text, At at, Slots colours);

// Writes lines of text one below the other from a position, in slot f on slot b.
void WriteLinesInSlots(ProgramState& state, std::initializer_list<std::string_view> lines, At first,
                       Slots colours);

// Fills the shell's window description and draws it; the title and shadow
// are used up by the drawing, as they always are.
void DrawWindow(ProgramState& state, const Window& window);

// Waits for any key, which is used up; it is kept in LastKey.
void WaitForAnyKey(ProgramState& state);

// The whole screen into one of the saved screens, and back.
void SaveScreen(ProgramState& state, Buffer buffer);
void RestoreScreen(ProgramState& state, Buffer buffer);

} // namespace larkspan::state

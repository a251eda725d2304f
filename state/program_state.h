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

// Everything the program keeps for the whole run, shared by all its parts.
// One is made at start-up and passed by reference; a test makes its own.
// Members are named in lowerCamel case.
struct ProgramState {
    explicit ProgramState(platform::Console& console_) : console(console_) {}

    platform::Console& console;
    core::Settings settings;
    ColorMapSlots colorMap{};
    std::array<platform::CellGrid, 4> savedScreens{};
    std::string currentFileName;
    std::string versionLabel;
    record::TaxRecord record;
    // While Data Entry is open: its hold on the chosen taxpayer's data file.
    std::optional<platform::FileLock> taxpayerHold;
    // Set when Configure System changed the colour map: the main screen is
    // then drawn anew.
    bool colourChanged = false;

    [[nodiscard]] platform::ScreenPage& Video() { return console.Video(); }
    [[nodiscard]] int Colour(int slot) const { return colorMap.at(static_cast<std::size_t>(slot)); }
    [[nodiscard]] platform::CellGrid& Saved(Buffer buffer) {
        return savedScreens.at(static_cast<std::size_t>(buffer));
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
// shadow, and a title in a colour slot.
struct Window {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    screen::Frame frame = screen::Frame::Blank;
    Slots colours{};
    screen::Shadow shadow = screen::Shadow::None;
    std::string_view title{};
    std::optional<int> titleSlot{}; // none: the title in the frame's colour
};

// A help window: the window, its lines of text (in slot 0 on the help's
// green, slot 2) from a position, and where " Any Key Exits Help " stands.
struct HelpText {
    Window window;
    std::initializer_list<std::string_view> lines;
    At firstLine;
    At anyKey;
};

// The whole screen kept in one of the saved screens while the guard lives,
// and put back when it goes. A run-time error that leaves the guard's scope
// leaves the screen as the error found it: the error's message is shown over
// the picture of that moment.
class SavedScreen {
public:
    SavedScreen(ProgramState& state, Buffer buffer);
    ~SavedScreen();
    SavedScreen(SavedScreen&& other) noexcept;
    SavedScreen(const SavedScreen&) = delete;
    SavedScreen& operator=(const SavedScreen&) = delete;
    SavedScreen& operator=(SavedScreen&&) = delete;

    // Puts the saved screen back now (a window closed before the next one
    // opens over the same picture); it is put back again when the guard goes.
    void Restore();
    // The screen stays as it is when the guard goes.
    void Release();

private:
    ProgramState* state_; // none once released
    Buffer buffer_;
    int errorsInFlight_;
};

// Saves the screen into `buffer`, draws the help window over it, waits for
// any key with a screen reader reading from the help's first letter, and
// puts the screen back.
void ShowHelp(ProgramState& state, Buffer buffer, const HelpText& help);

// The attribute of slot f on slot b.
std::uint8_t SlotAttribute(const ProgramState& state, Slots colours);

// Makes slot f on slot b the colours of printed text and screen clears.
void SetSlotColours(ProgramState& state, Slots colours);

// Writes text straight into the page at a position, in slot f on slot b.
void WriteInSlots(ProgramState& state, std::string_view text, At at, Slots colours);

// Writes lines of text one below the other from a position, in slot f on slot b.
void WriteLinesInSlots(ProgramState& state, std::initializer_list<std::string_view> lines, At first,
                       Slots colours);

// Draws the window in the colours its slots hold now.
void DrawWindow(ProgramState& state, const Window& window);

// Waits for any key and returns it.
platform::Key WaitForAnyKey(ProgramState& state);

// Whether the key is the letter (either case): the program's Y/N answers.
[[nodiscard]] bool IsLetter(platform::Key key, char letter);

} // namespace larkspan::state

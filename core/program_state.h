#pragma once

#include "core/depreciation_table.h"
#include "core/settings.h"
#include "platform/console.h"
#include "platform/screen_page.h"
#include "record/tax_record.h"
#include "screen/window.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace larkspan::core {

// The 16 colour slots. Every colour on the screen is the colour in one slot.
using ColorMapSlots = std::array<int, 16>;

// Everything the program keeps for the whole run, shared by all its parts.
// One is made at start-up and passed by reference; a test makes its own.
struct ProgramState {
    explicit ProgramState(platform::Console& console_) : console(console_) {}

    platform::Console& console;
    Settings settings;
    ColorMapSlots ColorMap{};
    int FastVideo = -1;
    int VideoPage = 0;
    // Buffers 0 and 1 belong to the shell (1 holds the main menu while a
    // function runs), 2 and 3 to the dialogs inside the functions.
    std::array<platform::CellGrid, 4> SavedScreens{};
    std::string CurrentFileName;
    std::string LastKey;
    int EditExitKey = 999;
    std::string VersionLabel;
    record::TaxRecord record;
    DepreciationTable rateTable;
    // The shell's one window description, filled before each window it draws.
    screen::WindowSpec window;
    // Set when Configure System changed the colour map: the main screen is
    // then drawn anew.
    int colourChangeFlag = 0;

    [[nodiscard]] platform::ScreenPage& Video() { return console.Video(); }
    [[nodiscard]] int Colour(int slot) const { return ColorMap.at(static_cast<std::size_t>(slot)); }
};

// The attribute of slot f on slot b.
std::uint8_t SlotAttribute(const ProgramState& state, int foregroundSlot, int backgroundSlot);

// Makes slot f on slot b the colours of printed text and screen clears.
void SetSlotColours(ProgramState& state, int foregroundSlot, int backgroundSlot);

// Writes text straight into the page at (row, column) in slot f on slot b.
void WriteInSlots(ProgramState& state, std::string_view text, int row, int column,
                  int foregroundSlot, int backgroundSlot);

// Writes lines of text one below the other from (firstRow, column) in slot f on slot b.
void WriteLinesInSlots(ProgramState& state, std::initializer_list<std::string_view> lines,
                       int firstRow, int column, int foregroundSlot, int backgroundSlot);

// Fills the shell's window description and draws it; the title and shadow
// are used up by the drawing, as they always are.
void DrawWindow(ProgramState& state, int top, int left, int bottom, int right, int frameStyle,
                int shadow, int foregroundSlot, int backgroundSlot, std::string_view title = {},
                int titleColourSlot = -1);

} // namespace larkspan::core

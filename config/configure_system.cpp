// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "config/configure_system.h"

#include "config/settings_file.h"
#include "core/numeric_value.h"
#include "core/text.h"
#include "platform/console/keys.h"
#include "screen/field_editor.h"
#include "screen/video.h"
#include "state/menu.h"

#include <chrono>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>

namespace larkspan::config {

using screen::Frame;
using screen::Shadow;
using state::At;
using state::Buffer;
using state::DrawWindow;
using state::ProgramState;
using state::SavedScreen;
using state::SetSlotColours;
using state::WriteInSlots;
using state::WriteLinesInSlots;
namespace roles = state::roles;

namespace {

namespace keys = platform::keys;

// Runs the settings menu and its five dialogs over the shared ProgramState. ConfigureSystem hands
// the item table and DrawMenu to RunMenu, and Dispatch turns each chosen key code into help, a
// dialog, a beep or the end of the menu. A dialog draws its window, offers the stored value
// through Ask and turns the answer back into a setting. Esc changes nothing, and the settings file
// is rewritten only when the new value differs from the stored one. ShownDataPath and
// AcceptedDataPath convert between the stored path and the text in the answer field.
constexpr state::MenuItem kMenu[] = {
    {7, 16, " 1 - Screen Colors       ", 17, "1 - Screen Colors", '1'},
    {8, 16, " 2 - Snow Suppression    ", 17, "2 - Snow Suppression", '2'},
    {9, 16, " 3 - File Path           ", 17, "3 - File Path", '3'},
    {10, 16, " 4 - Printer Page Pause  ", 17, "4 - Printer Page Pause", '4'},
    {11, 16, " 5 - Printer Ports       ", 17, "5 - Printer Ports", '5'},
    {12, 14, " ESC - Return to Main Menu ", 15, "ESC - Return to Main Menu", keys::Esc},
};

constexpr state::Window kMenuWindow{.top = 6,
                                    .left = 14,
                                    .bottom = 13,
                                    .right = 41,
                                    .frame = Frame::DoubleTopBottom,
                                    .colours = roles::kMenu,
                                    .shadow = Shadow::GreyLowerLeft,
                                    .title = " Configure System ",
                                    .titleSlot = roles::kMenu.foreground};

constexpr state::Window kHelpWindow{.top = 11,
                                    .left = 21,
                                    .bottom = 17,
                                    .right = 65,
                                    .frame = Frame::DoubleTopBottom,
                                    .colours = roles::kHelpBox,
                                    .shadow = Shadow::GreyLowerLeft,
                                    .title = " Help - Configure System ",
                                    .titleSlot = roles::kHelpBox.foreground};

// The dialogs share this one frame and differ in the title alone. Its bottom border is on row 17,
// so the answer row, 16, is the last row inside it.
constexpr state::Window DialogWindow(std::string_view title) {
    return {.top = 9,
            .left = 21,
            .bottom = 17,
            .right = 71,
            .frame = Frame::DoubleTopBottom,
            .colours = roles::kDialog,
            .shadow = Shadow::GreyLowerLeft,
            .title = title,
            .titleSlot = roles::kDialog.foreground};
}

constexpr int kAnswerRow = 16;
// Used both as the width of the File Path field and as the cut in ShownDataPath. The two must
// agree, because FilePath recognises an untouched answer by comparing it with the shown text.
constexpr int kPathWidth = 30;
constexpr auto kColourMessageTime = std::chrono::seconds(5);

// One visit of the menu: the program state and where its settings are kept.
struct Visit {
    // Both members are references, so a Visit must not outlive the state and the path string given
    // to ConfigureSystem.
    ProgramState& state;
    const std::string& settingsPath;

    // Writes the whole settings struct, not one item, so a dialog must store its new value in the
    // state before calling this. When the write throws, the new value is already in memory and
    // stays there.
    void SaveSettings() const { WriteSettingsFile(settingsPath, state.settings); }
};

void DrawMenu(ProgramState& state) {
    DrawWindow(state, kMenuWindow);
    for (const state::MenuItem& m : kMenu) {
        // The plain text starts one column to the right of the item's other text, which opens with
        // a blank. For item 1 that is column 17 against 16, so the digit stands at column 17 in
        // both.
        WriteInSlots(state, m.plain, At{m.row, m.plainColumn}, roles::kMenu);
    }
}

using core::AnswerIs;

void ShowHelp(ProgramState& state) {
    state::ShowHelp(
        state, Buffer::Dialog,
        {.window = kHelpWindow,
         .lines = {"This menu will help you select various",
                   "settings so that this program  will run",
                   "correctly on your computer. Each selection",
                   "will display a window with an explanation", "of what you can set and why."},
         .firstLine = {12, 22},
         .anyKey = {18, 33}});
    SetSlotColours(state, roles::kInForce);
}

// The window goes first, as the explanation is written on top of it. The caller adds its question
// on kAnswerRow afterwards, so the explanation has to end above row 16.
void DrawDialog(ProgramState& state, std::string_view title,
                std::initializer_list<std::string_view> explanation, At first) {
    DrawWindow(state, DialogWindow(title));
    WriteLinesInSlots(state, explanation, first, roles::kDialogText);
}

// The dialog's answer through the field editor on row 16; nothing after Esc.
std::optional<std::string> Ask(ProgramState& state, int column, int width, std::string answer) {
    // Row 18 is one below the dialog's bottom border, so this hint stands outside the frame.
    WriteInSlots(state, " ESC to Exit Without Change ", At{18, 32}, roles::kDialog);
    // The text passed in is what the field starts with, so leaving the field at once gives the
    // offered value back as the answer. Callers rely on this to tell an unchanged setting.
    screen::Edited edited = screen::EditField(
        state.console, {.row = kAnswerRow, .column = column, .width = width},
        state.Colour(roles::kAnswer.foreground), state.Colour(roles::kAnswer.background),
        std::move(answer), screen::EndKeys::AlsoMoves);
    // Esc drops whatever was typed. Any other key that ends the editing accepts the text as it
    // stands.
    if (edited.key == keys::Char(keys::Esc)) {
        return std::nullopt;
    }
    // A member of a local object is not moved by a plain return, so the move is spelled out to
    // spare a copy.
    return std::move(edited.text);
}

void SelectColors(const Visit& visit) {
    ProgramState& state = visit.state;
    DrawDialog(state, " Select Colors ",
               {
                   "If you have a monochrome monitor you can elect",
                   "to have this program display in mono and high",
                   "intensity.  If you have a color monitor, you",
                   "can have this program display color.  Enter your",
                   "selection below.",
               },
               At{10, 23});
    // The question is written in pieces so that the key letters C and M get their own colours. The
    // columns follow from the lengths: "olor or " is eight characters from column 27, which puts M
    // at 35. Changing a word means moving every piece after it, and the field at column 57.
    WriteInSlots(state, "C", At{kAnswerRow, 26}, roles::kDialogKey);
    WriteInSlots(state, "olor or ", At{kAnswerRow, 27}, roles::kDialogText);
    WriteInSlots(state, "M", At{kAnswerRow, 35}, roles::kDialogKey);
    WriteInSlots(state, "onochrome Monitor ? ", At{kAnswerRow, 36}, roles::kDialogText);
    const int before = state.settings.Monochrome;
    std::optional<std::string> answer = Ask(state, 57, 1, before != 0 ? "M" : "C");
    if (!answer) {
        return;
    }
    // Whatever AnswerIs does not take for C counts as monochrome; there is no second question for
    // other letters.
    state.settings.Monochrome = AnswerIs(*answer, 'C') ? 0 : 1;
    if (state.settings.Monochrome == before) {
        return;
    }
    // The new map is built from the one in use, so this must run once per real change, which the
    // comparison above ensures.
    state.colorMap = state::SwitchedColorMap(state.colorMap, state.settings.Monochrome != 0);
    state.colourChanged = true;
    // White over the background the answer field left in force.
    screen::WriteText(
        state.Video(), "Color changes will be activated at the Main Menu.", kAnswerRow + 1, 22,
        screen::Attribute(state.Colour(roles::kAnswer.foreground), state.Video().background));
    state.console.WaitKeyFor(kColourMessageTime);
    SetSlotColours(state, roles::kDialogText);
    // Saving comes last: if the write fails, the setting, the colour map and the change flag
    // already agree with each other in memory.
    visit.SaveSettings();
}

// Snow suppression is kept in the settings file, as the user set it; a
// terminal shows no snow, so the screen never changes with it.
void SnowSuppression(const Visit& visit) {
    ProgramState& state = visit.state;
    DrawDialog(state, " Snow Suppression ",
               {
                   "If you see snow or static on your screen on",
                   "occasion, then you need to suppress the snow.",
                   "If you don't see any snow on occasion, then",
                   "you do not need snow suppression.",
               },
               At{11, 22});
    WriteInSlots(state, "Suppress Snow ? (Y/N) ", At{kAnswerRow, 29}, roles::kDialogText);
    const int before = state.settings.NoSnowSuppression;
    // The setting is stored in the negative, so the letters are reversed: a stored 0 means snow is
    // suppressed and is offered as Y, and any other value is offered as N.
    std::optional<std::string> answer = Ask(state, 51, 1, before != 0 ? "N" : "Y");
    if (!answer) {
        return;
    }
    state.settings.NoSnowSuppression = AnswerIs(*answer, 'Y') ? 0 : 1;
    if (state.settings.NoSnowSuppression != before) {
        visit.SaveSettings();
    }
}

// A path with a double quote is asked again, as the file could never keep it.
void FilePath(const Visit& visit) {
    ProgramState& state = visit.state;
    // Only an answer with a double quote comes round again. The refused text is not kept; the
    // field starts once more from the stored path.
    for (;;) {
        DrawDialog(state, " File Path ",
                   {
                       "Enter the file path in which to access data",
                       "files.  If you do not specify a file path",
                       "the program will look for files in the same",
                       "drive and directory that this program resides",
                       "in.",
                   },
                   At{10, 22});
        const std::string shown = ShownDataPath(state.settings.DataPath);
        std::optional<std::string> answer = Ask(state, 29, kPathWidth, shown);
        // An answer left as shown keeps the path, also one too long to show whole.
        if (!answer || *answer == shown || *answer == state.settings.DataPath) {
            return;
        }
        // Must be tested before the path is stored. WriteSettingsFile refuses such a path with an
        // error, and by then the state would already hold it.
        if (answer->find('"') != std::string::npos) {
            state.console.Beep();
            continue;
        }
        std::string path = AcceptedDataPath(*answer);
        if (path != state.settings.DataPath) {
            state.settings.DataPath = std::move(path);
            visit.SaveSettings();
        }
        return;
    }
}

void PrinterPause(const Visit& visit) {
    ProgramState& state = visit.state;
    DrawDialog(state, " Printer Pause ",
               {
                   "If you don't have a continuous paper feed or",
                   "sheet feeder, then you can elect to have the",
                   "program pause after each page is printed so",
                   "you can insert another sheet of paper.",
               },
               At{10, 22});
    WriteInSlots(state, "Pause Printer ? ", At{kAnswerRow, 24}, roles::kDialogText);
    const int before = state.settings.PrinterPause;
    std::optional<std::string> answer = Ask(state, 40, 1, before != 0 ? "Y" : "N");
    if (!answer) {
        return;
    }
    // The result is 0 or 1, whatever number the file held. A stored 5 is offered as Y; accepting
    // it gives 1, which differs from 5, so the file is rewritten with 1.
    state.settings.PrinterPause = AnswerIs(*answer, 'Y') ? 1 : 0;
    if (state.settings.PrinterPause != before) {
        visit.SaveSettings();
    }
}

// Asked again, window and all, until the answer is a port from 1 to 3.
void PrinterPorts(const Visit& visit) {
    ProgramState& state = visit.state;
    for (;;) {
        DrawDialog(state, " Printer Port ",
                   {
                       "The default printer port is LPT1.  If you",
                       "use another port (LPT2 or LPT3) then enter",
                       "your selection below.",
                   },
                   At{10, 22});
        WriteInSlots(state, "Printer Port (enter 1, 2, or 3) ? ", At{kAnswerRow, 24},
                     roles::kDialogText);
        // A port of more digits than the field (a hand-edited file) is
        // offered cut to it; left so, it is no answer and changes nothing.
        constexpr int kPortWidth = 1;
        const std::string offered =
            std::to_string(state.settings.PrinterPort).substr(0, kPortWidth);
        std::optional<std::string> answer = Ask(state, 60, kPortWidth, offered);
        if (!answer) {
            return;
        }
        const double port = std::nearbyint(core::NumericValue(*answer));
        // The range test comes before the narrowing cast below, so the cast sees nothing but 1 to
        // 3. It also applies to an untouched answer: a stored 0 is offered as 0 and refused until
        // a valid port or Esc is given.
        if (port < 1 || port > 3) {
            state.console.Beep();
            continue;
        }
        // The first test protects a port that was cut for display. A stored 12 is offered as 1;
        // left so, the port reads as 1, which differs from 12, yet 12 is kept.
        if (*answer != offered && port != state.settings.PrinterPort) {
            state.settings.PrinterPort = static_cast<std::int16_t>(port);
            visit.SaveSettings();
        }
        return;
    }
}

using DialogFunction = void (*)(const Visit&);
// The order must match the digits in kMenu, since Dispatch uses the digit as the index: '1' gives
// 0, SelectColors, and '5' gives 4, PrinterPorts. A further dialog needs a menu item, an entry
// here and a wider range in Dispatch.
constexpr DialogFunction kDialogs[] = {SelectColors, SnowSuppression, FilePath, PrinterPause,
                                       PrinterPorts};

// F2 chooses, as in the main menu, but has nothing to do here.
constexpr int kOtherChoices[] = {keys::F1, keys::F2};

state::MenuAction Dispatch(const Visit& visit, int code) {
    ProgramState& state = visit.state;
    if (code == keys::Esc) {
        return state::MenuAction::Leave;
    }
    if (code == keys::F1) {
        ShowHelp(state);
    } else if (code >= '1' && code <= '5') {
        // Created before the dialog draws and destroyed at the end of this branch, so it spans the
        // whole dialog, including an early return or an exception.
        const SavedScreen menu(state, Buffer::Dialog);
        kDialogs[code - '1'](visit);
    } else {
        state.console.Beep();
    }
    return state::MenuAction::Handled;
}

} // namespace

std::string ShownDataPath(const std::string& dataPath) {
    std::string shown = dataPath;
    // A path of 31 characters with its closing "\" becomes 30 and is shown complete. The length
    // test comes first, so back() is never asked of an empty string.
    if (shown.size() > kPathWidth && shown.back() == '\\') {
        shown.pop_back();
    }
    // Here real characters are lost, so the result is for display and comparison and must not be
    // stored as the path.
    if (shown.size() > kPathWidth) {
        shown.resize(kPathWidth);
    }
    return shown;
}

std::string AcceptedDataPath(const std::string& answer) {
    std::string path(core::Trimmed(answer));
    // An empty answer stays empty, meaning no path, and a single character such as "\" is left
    // alone. The size test also keeps back() off an empty string.
    if (path.size() > 1 && path.back() != '\\') {
        path += '\\';
    }
    return path;
}

void ConfigureSystem(ProgramState& state) {
    ConfigureSystem(state, kSettingsFileName);
}

void ConfigureSystem(ProgramState& state, const std::string& settingsPath) {
    const Visit visit{state, settingsPath};
    // Taken before RunMenu draws anything. As a local it is destroyed after the last statement of
    // this function, so the colours set there come before its destructor runs.
    const SavedScreen mainScreen(state, Buffer::Function);
    const state::Menu menu{.items = kMenu,
                           .barColours = roles::kMenuBar,
                           .plainColours = roles::kMenu,
                           .otherChoices = kOtherChoices,
                           .draw = DrawMenu};
    // The lambda holds visit by reference, which is enough because visit lives until this function
    // returns.
    state::RunMenu(state, menu, [&visit](int chosen) { return Dispatch(visit, chosen); });
    SetSlotColours(state, roles::kInForce);
}

} // namespace larkspan::config

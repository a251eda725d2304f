// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "shell/main_menu.h"

#include "entry/data_entry.h"
#include "platform/errors/runtime_error.h"
#include "screen/console_output.h"
#include "screen/video.h"
#include "shell/command_shell.h"
#include "shell/error_handler.h"
#include "shell/exit_confirmation.h"
#include "shell/startup.h"
#include "state/menu.h"
#include "state/taxpayer_file.h"

#include <cstdio>
#include <string>

namespace larkspan::shell {

using screen::Frame;
using screen::Shadow;
using state::At;
using state::Buffer;
using state::DrawWindow;
using state::ProgramState;
using state::WriteInSlots;
namespace roles = state::roles;
namespace {

// Draws the main screen and runs what the user picks until the exit is confirmed. RunMainMenu
// hands the item table, the extra keys and DrawMainScreen to RunMenu, which passes each choice
// back as a code; Dispatch runs the function for that code, and its answer becomes the outcome
// RunMenu acts on. The choices share currentFileName, which FileCheck needs filled before it loads
// the record for Data Entry or Print Reports. A RunTimeError raised by a choice is reported in one
// place, followed by a redraw.
constexpr state::MenuItem kMenu[] = {
    {5, 13, " 1 - Print Input Form ", 14, "1 - Print Input Form", '1'},
    {6, 13, " 2 - Data Entry       ", 14, "2 - Data Entry", '2'},
    {7, 13, " 3 - Print Reports    ", 14, "3 - Print Reports", '3'},
    {8, 13, " 4 - Configure System ", 14, "4 - Configure System", '4'},
    {9, 13, " 5 - OS Shell         ", 14, "5 - OS Shell", '5'},
    {10, 11, " ESC - Exit to DOS      ", 12, "ESC - Exit to DOS", platform::keys::Esc},
};

constexpr int kHelp = platform::keys::F1;
constexpr int kFile = platform::keys::F2;
// The keys that have a case in Dispatch but no row in kMenu.
constexpr int kOtherChoices[] = {kHelp, kFile};
// An item goes plain over 26 cells, two more than the longest bar.
constexpr int kPlainBlanks = 26;

// Each part is taken modulo 100 to fit two digits, so 1990 prints as 90. A date such as 04/15/90
// is eight characters and fills columns 70 to 77 of the title bar.
std::string TodayText(platform::Console& console) {
    platform::Date today = console.Today();
    char text[16];
    std::snprintf(text, sizeof text, "%02d/%02d/%02d", today.month % 100, today.day % 100,
                  today.year % 100);
    return text;
}

// Before Data Entry and Print Reports: a data file must be chosen, and its
// record is loaded. False when the user chose none.
bool FileCheck(ProgramState& state, const MenuFunctions& functions) {
    if (state.currentFileName.empty()) {
        if (functions.selectFile) {
            functions.selectFile(state);
        }
        DrawFileNameLine(state);
        // Tested again because the user can leave the question with Esc or decline to create the
        // file; the name is empty after both.
        if (state.currentFileName.empty()) {
            return false;
        }
    }
    // Runs at each choice, also when the file was chosen long before. If it throws, the chosen
    // function does not start.
    state::LoadTaxpayer(state);
    return true;
}

// An empty function is skipped, because calling an empty std::function throws.
void RunInFunctionBuffer(ProgramState& state, const std::function<void(ProgramState&)>& function) {
    const state::SavedScreen menu(state, Buffer::Function);
    if (function) {
        function(state);
    }
}

// Menu goes on with the picture as it stands, Redraw has the main screen drawn anew, and End
// leaves the loop.
enum class AfterDispatch { Menu, Redraw, End };

// What the menu does after a choice, and a key a function read for it.
struct Dispatched {
    // Not explicit, so that Dispatch can return a bare AfterDispatch; next is then empty.
    Dispatched(AfterDispatch what) : after(what) {}
    Dispatched(AfterDispatch what, std::optional<platform::Key> key) : after(what), next(key) {}

    AfterDispatch after;
    std::optional<platform::Key> next;
};

// While a function of the menu runs, the program may not end without a word
// (at the notice of a terminal too small): what it has in hand would be lost.
class WorkInHand {
public:
    // The destructor clears the mark on the way out, also when an error leaves the function. It
    // sets false and not the earlier value, so one guard must not be nested in another.
    WorkInHand(platform::Console& console, bool inHand) : console_(console) {
        console_.SetWorkInHand(inHand);
    }
    ~WorkInHand() { console_.SetWorkInHand(false); }
    // A copy would clear the mark at its own end, while the function still runs.
    WorkInHand(const WorkInHand&) = delete;
    WorkInHand& operator=(const WorkInHand&) = delete;

private:
    platform::Console& console_;
};

Dispatched Dispatch(ProgramState& state, const MenuFunctions& functions, int code) {
    // Esc and the help only put up a window of the menu itself, so they have nothing to lose; the
    // file selection and the numbered functions count as work.
    const WorkInHand inHand(state.console, code != platform::keys::Esc && code != kHelp);
    switch (code) {
    case platform::keys::Esc:
        return ConfirmExit(state) ? AfterDispatch::End : AfterDispatch::Menu;
    case kHelp:
        ShowMainMenuHelp(state);
        return AfterDispatch::Menu;
    case kFile:
        if (functions.selectFile) {
            functions.selectFile(state);
        }
        return AfterDispatch::Menu;
    case '1':
        // The blank form keeps the menu's screen in the Function buffer
        // itself: it puts it back before its last message.
        if (functions.printInputForm) {
            // The key travels on in next to the MenuOutcome, so that the user need not press it a
            // second time.
            return {AfterDispatch::Menu, functions.printInputForm(state)};
        }
        return AfterDispatch::Menu;
    case '2':
        if (FileCheck(state, functions)) {
            RunInFunctionBuffer(state,
                                functions.dataEntry ? functions.dataEntry : entry::DataEntry);
        }
        return AfterDispatch::Menu;
    case '3':
        if (FileCheck(state, functions)) {
            RunInFunctionBuffer(state, functions.printReports);
        }
        return AfterDispatch::Menu;
    case '4':
        RunInFunctionBuffer(state, functions.configureSystem);
        // Looked at after the menu's saved picture is back, which still has the old colours.
        // DrawMainScreen clears the flag, so one change does not cause a redraw after each later
        // visit.
        return state.colourChanged ? AfterDispatch::Redraw : AfterDispatch::Menu;
    case '5':
        RunInFunctionBuffer(state, [](ProgramState& s) { RunCommandShell(s); });
        return AfterDispatch::Menu;
    default:
        return AfterDispatch::Menu;
    }
}

} // namespace

void DrawFileNameLine(ProgramState& state) {
    // Twelve cells hold the longest name, eight characters and ".QOV". They are blanked first, or
    // LEE.QOV written over SMITHSON.QOV would leave the end of the longer name standing.
    WriteInSlots(state, std::string(12, ' '), At{25, 1}, roles::kFileNameLine);
    if (!state.currentFileName.empty()) {
        WriteInSlots(state, state.currentFileName + ".QOV", At{25, 1}, roles::kFileNameLine);
    }
}

void DrawMainScreen(ProgramState& state) {
    state.colourChanged = false;
    // The blanks go first, as the title and the date are written on top of them.
    WriteInSlots(state, std::string(80, ' '), At{1, 1}, roles::kTitleBar);
    DrawWindow(state, {.top = 3,
                       .left = 2,
                       .bottom = 22,
                       .right = 79,
                       .frame = Frame::Blank,
                       .colours = roles::kBackdrop});
    WriteInSlots(state, "Larkspan 1990", At{1, 2}, roles::kTitleBarText);
    WriteInSlots(state, TodayText(state.console), At{1, 70}, roles::kTitleBarText);
    DrawWindow(state, {.top = 4,
                       .left = 10,
                       .bottom = 11,
                       .right = 38,
                       .frame = Frame::Double,
                       .colours = roles::kMenu,
                       .shadow = Shadow::GreyLowerLeft,
                       .title = " Main ",
                       .titleSlot = roles::kMenu.foreground});
    // Writes the plain texts only; the highlight is left to RunMenu. A bar text opens with a blank
    // and starts one column further left, 13 against 14 for item 1, so the words stay in place
    // when the bar moves.
    for (const state::MenuItem& m : kMenu) {
        WriteInSlots(state, m.plain, At{m.row, m.plainColumn}, roles::kMenu);
    }
    WriteInSlots(state, std::string(80, ' '), At{24, 1}, roles::kKeyLine);
    // The label and the character after it fill columns 1 to 8, which is why the next label starts
    // at column 9.
    WriteInSlots(state, "F1 Help\xB3", At{24, 1}, roles::kKeyLine);
    WriteInSlots(state, "F2 File\xB3", At{24, 9}, roles::kKeyLine);
    WriteInSlots(state, state.versionLabel, At{25, 75}, roles::kBottomLine);
    // Drawn even when no file is chosen: after an error has dropped the
    // choice, the name of the file it was must not stay on the screen.
    DrawFileNameLine(state);
}

// Uses the Shell buffer, as ConfirmExit does; Dispatch runs one or the other, so they can share
// it.
void ShowMainMenuHelp(ProgramState& state) {
    state::ShowHelp(state, Buffer::Shell,
                    {.window = {.top = 7,
                                .left = 16,
                                .bottom = 12,
                                .right = 49,
                                .frame = Frame::Single,
                                .colours = roles::kHelpBox,
                                .shadow = Shadow::GreyLowerLeft,
                                .title = " Help - Main Menu ",
                                .titleSlot = roles::kHelpBox.foreground},
                     .lines = {" This is the Main Menu. Press", " the number key that corresponds",
                               " to the function you wish to", " select, or move the highlight",
                               " bar to the function and press", " ENTER."},
                     .firstLine = {7, 17},
                     .anyKey = {13, 18}});
}

void RunMainMenu(ProgramState& state, const MenuFunctions& functions) {
    const state::Menu menu{.items = kMenu,
                           .barColours = roles::kMenuBar,
                           .plainColours = roles::kMenu,
                           .plainBlanks = kPlainBlanks,
                           .otherChoices = kOtherChoices,
                           .draw = DrawMainScreen};
    // Capturing by reference holds because state and functions both outlive the call to RunMenu.
    state::RunMenu(state, menu, [&state, &functions](int chosen) -> state::MenuOutcome {
        try {
            const Dispatched dispatched = Dispatch(state, functions, chosen);
            switch (dispatched.after) {
            case AfterDispatch::End:
                return state::MenuAction::Leave;
            case AfterDispatch::Redraw:
                return state::MenuAction::Redraw;
            case AfterDispatch::Menu:
                break;
            }
            return {state::MenuAction::Handled, dispatched.next};
        } catch (const platform::RunTimeError& error) {
            // The failed function has been left by now, and its work mark is cleared. Exceptions
            // of other types are not caught here: they leave the menu and end the program in main.
            ReportRunTimeError(state, error.Code());
            return state::MenuAction::Redraw;
        }
    });
}

} // namespace larkspan::shell

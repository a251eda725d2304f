// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "shell/file_selection.h"

#include "core/text.h"
#include "record/tax_file.h"
#include "screen/dir_menu.h"
#include "screen/dos_services.h"
#include "screen/field_editor.h"
#include "screen/strip.h"
#include "screen/video.h"
#include "shell/main_menu.h"
#include "shell/startup.h"
#include "state/taxpayer_file.h"

#include <optional>

namespace larkspan::shell {

using screen::Frame;
using screen::Shadow;
using state::At;
using state::Buffer;
using state::DrawWindow;
using state::kNeutralExitKey;
using state::ProgramState;
using state::RestoreScreen;
using state::SaveScreen;
using state::SetSlotColours;
using state::SlotAttribute;
using state::WriteInSlots;
namespace roles = state::roles;
namespace {

void ShowGetFileHelp(ProgramState& state) {
    const state::ReadingAt reading(
        state, state::DrawHelp(state, Buffer::Dialog,
                               {.window = {.top = 12,
                                           .left = 26,
                                           .bottom = 18,
                                           .right = 76,
                                           .frame = Frame::DoubleTopBottom,
                                           .colours = roles::kHelpText,
                                           .shadow = Shadow::GreyLowerLeft,
                                           .title = " Help - Get File ",
                                           .titleSlot = roles::kHelpBox.foreground},
                                .lines = {"If you know the exact file name that you want to",
                                          "get, just enter the file name.  You do not need",
                                          "to enter the file extension.  If you do not know",
                                          "the file name, just press F2 to see a list of",
                                          "files that are available."},
                                .firstLine = {13, 27},
                                .anyKey = {19, 41}}));
    WaitForAnyKey(state);
    RestoreScreen(state, Buffer::Dialog);
}

void ShowNoFiles(ProgramState& state) {
    state.console.Beep();
    DrawWindow(state, {.top = 10,
                       .left = 40,
                       .bottom = 12,
                       .right = 77,
                       .frame = Frame::Single,
                       .colours = roles::kErrorBox,
                       .shadow = Shadow::GreyLowerLeft});
    constexpr At kMessage{10, 41};
    WriteInSlots(state, "No files exist in your drive/path.", kMessage, roles::kErrorBox);
    WriteInSlots(state, "You must create a file first at the", At{11, 41}, roles::kErrorBox);
    WriteInSlots(state, "previous window (Enter File Name).", At{12, 41}, roles::kErrorBox);
    WriteInSlots(state, " ESC to Exit ", At{13, 52}, roles::kErrorBox);
    const state::ReadingAt reading(state, kMessage);
    WaitForAnyKey(state);
    RestoreScreen(state, Buffer::Dialog);
}

// The data files of the data path in a list to pick from. The picked name
// with its extension; empty after Esc, and nothing when there are no files.
std::optional<std::string> PickFromList(ProgramState& state) {
    SaveScreen(state, Buffer::Dialog);
    const std::string pattern = record::DataFilePrefix(state.settings.DataPath) + "*.QOV";
    {
        screen::DirectorySearch search;
        if (search.FindFirst(pattern, 0) != screen::dos::Found) {
            ShowNoFiles(state);
            return std::nullopt;
        }
    }
    screen::DirMenuSpec menu;
    menu.Pattern = pattern;
    menu.SearchAttribute = 0;
    menu.Top = 10;
    menu.Left = 12;
    menu.Bottom = 20;
    menu.FrameStyle = 1;
    menu.FrameAttribute = SlotAttribute(state, roles::kMenu);
    menu.NormalAttribute = SlotAttribute(state, roles::kMenu);
    menu.BarAttribute = SlotAttribute(state, roles::kMenuBar);
    menu.TitleColour = state.Colour(roles::kMenu.foreground);
    menu.Title = " Files ";
    menu.OpeningDelay = 0;
    menu.Shadow = -2;
    menu.VideoPage = state.VideoPage;
    menu.FastVideo = state.FastVideo;
    screen::DIRWMENU(state.console, menu);
    return menu.Pattern;
}

// Creates the data file of CurrentFileName with a fresh record, or, on any
// answer but "Y", leaves no file chosen.
void OfferToCreate(ProgramState& state) {
    state.console.Beep();
    SaveScreen(state, Buffer::Function);
    DrawWindow(state, {.top = 13,
                       .left = 35,
                       .bottom = 15,
                       .right = 63,
                       .frame = Frame::Single,
                       .colours = roles::kWarningBox,
                       .shadow = Shadow::GreyLowerLeft});
    WriteInSlots(state, state.CurrentFileName + " Does Not Exist", At{13, 40}, roles::kDialog);
    constexpr At kQuestion{15, 37};
    WriteInSlots(state, "Create at this Time? (Y/N)", kQuestion, roles::kDialog);
    {
        const state::ReadingAt reading(state, kQuestion);
        WaitForAnyKey(state);
    }
    if (core::IsYes(state.LastKey)) {
        state::CreateTaxpayer(state);
    } else {
        state.CurrentFileName.clear();
    }
}

void Accept(ProgramState& state, const std::string& answer) {
    state.EditExitKey = kNeutralExitKey;
    state.CurrentFileName = AcceptedFileName(answer);
    RestoreScreen(state, Buffer::Function);
    // A name that could not be a DOS file name is never looked up: it counts
    // as missing, and creating it is refused.
    bool exists = record::IsDosFileName(state.CurrentFileName) &&
                  screen::FileExists(state::TaxpayerFileName(state)) != 0;
    if (!exists) {
        OfferToCreate(state);
    }
}

bool Blank(const std::string& text) {
    std::string stripped = text;
    screen::STRIP(stripped);
    return stripped.empty();
}

} // namespace

std::string AcceptedFileName(std::string answer) {
    screen::STRIP(answer);
    std::size_t dot = answer.substr(0, 12).find('.');
    if (dot != std::string::npos) {
        answer.resize(dot);
    }
    return core::InCapitals(std::move(answer));
}

void SelectFile(ProgramState& state) {
    SaveScreen(state, Buffer::Function);
    DrawWindow(state, {.top = 9,
                       .left = 30,
                       .bottom = 11,
                       .right = 68,
                       .frame = Frame::Single,
                       .colours = roles::kDialog,
                       .shadow = Shadow::GreyLowerLeft});
    WriteInSlots(state, "Enter File Name,", At{9, 41}, roles::kFileNamePrompt);
    WriteInSlots(state, "or press F2 to display directory.", At{10, 32}, roles::kFileNamePrompt);
    WriteInSlots(state, " ESC to Exit ", At{12, 43}, roles::kDialog);
    std::string answer = state.CurrentFileName;
    for (;;) {
        state.EditExitKey = kNeutralExitKey;
        screen::EditField(state.console, 11, 45, 8, state.Colour(roles::kAnswer.foreground),
                          state.Colour(roles::kAnswer.background), state.EditExitKey, answer);
        SetSlotColours(state, roles::kInForce);
        const int key = state.EditExitKey;
        if (key == platform::keys::Esc) {
            break;
        }
        if (key == platform::keys::F1) {
            ShowGetFileHelp(state);
            continue;
        }
        // An answer of blanks only names no file: the list is shown, as for
        // an empty one.
        if (key == platform::keys::F2 || Blank(answer)) {
            std::optional<std::string> picked = PickFromList(state);
            if (!picked) {
                continue;
            }
            answer = *picked;
            if (answer.empty()) {
                continue;
            }
        }
        Accept(state, answer);
        break;
    }
    state.LastKey = "Y";
    RestoreScreen(state, Buffer::Function);
    DrawFileNameLine(state);
}

} // namespace larkspan::shell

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
#include <utility>

namespace larkspan::shell {

using screen::Frame;
using screen::Shadow;
using state::At;
using state::Buffer;
using state::DrawWindow;
using state::ProgramState;
using state::SavedScreen;
using state::SetSlotColours;
using state::SlotAttribute;
using state::WriteInSlots;
namespace roles = state::roles;
namespace keys = platform::keys;
namespace {

// Gets the name of a taxpayer's data file from the user and makes sure that the file is there or
// is offered for creation. SelectFile leads: AskForFileName loops over the field, the help and the
// list until it has a name or Esc, AcceptedFileName brings the name to the form kept in
// currentFileName, and OfferToCreate runs when ChosenFileExists finds nothing. The question keeps
// its background in the Function buffer, so the help and the notice that open over it use the
// Dialog buffer.
void ShowGetFileHelp(ProgramState& state) {
    state::ShowHelp(
        state, Buffer::Dialog,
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
                   "the file name, just press F2 to see a list of", "files that are available."},
         .firstLine = {13, 27},
         .anyKey = {19, 41}});
}

// Must put back what it covers, because the file name question beneath is drawn once and not again
// after the notice.
void ShowNoFiles(ProgramState& state) {
    const SavedScreen saved(state, Buffer::Dialog);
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
}

// Shared by AnyDataFile and PickFromList, so that the check for files and the list search for the
// same names.
std::string DataFilePattern(const ProgramState& state) {
    return record::DataFilePrefix(state.settings.DataPath) + "*.QOV";
}

// One match is enough, so the search goes no further than the first. The attribute 0 is the one
// the list uses too; if the two differed, the list could open empty or files could go unseen.
bool AnyDataFile(const ProgramState& state) {
    screen::DirectorySearch search;
    return search.FindFirst(DataFilePattern(state), 0) == screen::dos::Found;
}

// The data files of the data path in a list to pick from: the picked name
// with its extension, or nothing after Esc.
std::optional<std::string> PickFromList(ProgramState& state) {
    return screen::DIRWMENU(state.console, {.pattern = DataFilePattern(state),
                                            .searchAttribute = 0,
                                            .top = 10,
                                            .left = 12,
                                            .bottom = 20,
                                            .frame = Frame::Single,
                                            .frameAttribute = SlotAttribute(state, roles::kMenu),
                                            .normalAttribute = SlotAttribute(state, roles::kMenu),
                                            .barAttribute = SlotAttribute(state, roles::kMenuBar),
                                            .titleColour = state.Colour(roles::kMenu.foreground),
                                            .title = " Files ",
                                            .shadow = Shadow::GreyLowerLeft});
}

// Creates the data file of currentFileName with a fresh record, or, on any
// answer but "Y", leaves no file chosen.
void OfferToCreate(ProgramState& state) {
    // This window saves no screen of its own; the saved screen of SelectFile is still in scope
    // while it is open.
    state.console.Beep();
    DrawWindow(state, {.top = 13,
                       .left = 35,
                       .bottom = 15,
                       .right = 63,
                       .frame = Frame::Single,
                       .colours = roles::kWarningBox,
                       .shadow = Shadow::GreyLowerLeft});
    WriteInSlots(state, state.currentFileName + " Does Not Exist", At{13, 40}, roles::kDialog);
    constexpr At kQuestion{15, 37};
    WriteInSlots(state, "Create at this Time? (Y/N)", kQuestion, roles::kDialog);
    platform::Key answer;
    {
        const state::ReadingAt reading(state, kQuestion);
        answer = WaitForAnyKey(state);
    }
    if (state::IsLetter(answer, 'Y')) {
        // A RunTimeError raised here is not caught in this file: it passes through SelectFile and,
        // under the main menu, ends in RunMainMenu.
        state::CreateTaxpayer(state);
    } else {
        // An empty name makes FileCheck return false, so neither Data Entry nor Print Reports
        // starts without a file.
        state.currentFileName.clear();
    }
}

// Whether the chosen data file is there. A name that could not be a DOS
// file name is never looked up: it counts as missing, and creating it is
// refused.
bool ChosenFileExists(const ProgramState& state) {
    return record::IsDosFileName(state.currentFileName) &&
           screen::FileExists(state::TaxpayerFileName(state));
}

// True for an empty text as well as for blanks.
bool Blank(std::string_view text) {
    return screen::STRIP(text).empty();
}

void DrawFileNameQuestion(ProgramState& state) {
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
}

// The file's name as typed or picked from the list; nothing after Esc.
std::optional<std::string> AskForFileName(ProgramState& state) {
    DrawFileNameQuestion(state);
    // The field opens with the file chosen before, so accepting it unchanged keeps that choice.
    std::string answer = state.currentFileName;
    for (;;) {
        // Eight cells hold the name part of an 8.3 file name; the extension need not be typed.
        screen::Edited edited = screen::EditField(
            state.console, {.row = 11, .column = 45, .width = 8},
            state.Colour(roles::kAnswer.foreground), state.Colour(roles::kAnswer.background),
            answer, screen::EndKeys::AlsoMoves);
        // Taken over before the key is looked at, so that after the help or the notice the field
        // shows again what was typed.
        answer = std::move(edited.text);
        SetSlotColours(state, roles::kInForce);
        // Returns no value rather than an empty name, so that SelectFile leaves currentFileName as
        // it was.
        if (edited.key == keys::Char(keys::Esc)) {
            return std::nullopt;
        }
        if (edited.key == keys::Ext(keys::F1)) {
            ShowGetFileHelp(state);
            continue;
        }
        // An answer of blanks only names no file: the list is shown, as for
        // an empty one.
        if (edited.key == keys::Ext(keys::F2) || Blank(answer)) {
            // Asked before the list opens, so that a path without data files brings the notice and
            // not an empty list.
            if (!AnyDataFile(state)) {
                ShowNoFiles(state); // the answer stays as typed
                continue;
            }
            // After Esc in the list the field starts empty.
            answer = PickFromList(state).value_or("");
            if (answer.empty()) {
                continue;
            }
        }
        // Reached with a name that is not empty, by any ending key but Esc, F1 and F2, or from the
        // list. A picked name still has its extension here.
        return answer;
    }
}

} // namespace

// For example, " smith.qov " loses its blanks, the dot is found at position 5, the text is cut to
// "smith" and comes back as "SMITH". An answer that begins with a dot comes back empty.
std::string AcceptedFileName(std::string answer) {
    answer = screen::STRIP(answer);
    // Twelve characters are a full 8.3 name: eight, the dot and three. A dot further on is not cut
    // and stays in the name for IsDosFileName to judge.
    std::size_t dot = answer.substr(0, 12).find('.');
    if (dot != std::string::npos) {
        answer.resize(dot);
    }
    return core::InCapitals(std::move(answer));
}

void SelectFile(ProgramState& state) {
    {
        SavedScreen selection(state, Buffer::Function);
        if (const std::optional<std::string> answer = AskForFileName(state)) {
            state.currentFileName = AcceptedFileName(*answer);
            selection.Restore(); // the question closes before the offer opens
            if (!ChosenFileExists(state)) {
                OfferToCreate(state);
            }
        }
    }
    // Stands after the block, so that the saved picture, which shows the old name, cannot be put
    // back over the new one.
    DrawFileNameLine(state);
}

} // namespace larkspan::shell

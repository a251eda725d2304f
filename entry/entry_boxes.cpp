// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "entry/entry_boxes.h"

#include "core/text.h"
#include "screen/video.h"

#include <string_view>
#include <vector>

namespace larkspan::entry {

namespace {

using screen::Frame;
using screen::Shadow;
using state::At;
using state::Buffer;
using state::ProgramState;
namespace roles = state::roles;

// A box of the form: its window, its lines and its caption.
struct MessageBox {
    // The rows and columns here are the interior of the box: the frame lies one cell outside, so
    // the first text line may stand on `top` itself.
    state::Window window;
    At text;
    // Lies on the row below the window's last interior row, so the caption is written into the
    // bottom frame line.
    At caption;
    // Views of string literals, which live as long as the program. A view of a temporary string
    // would dangle, since the boxes are kept in statics.
    std::vector<std::string_view> lines;
};

constexpr std::string_view kCaption = " Press Any Key to Continue ";

// Fixes the top left corner and the colours for every error box, so a box only chooses its size
// and title. `bottom` has to be worked out from the text: with the first line on row 8, three
// lines need 10.
constexpr state::Window BoxWindow(int bottom, int right, std::string_view title) {
    return {.top = 8,
            .left = 10,
            .bottom = bottom,
            .right = right,
            .frame = Frame::Single,
            .colours = roles::kErrorBox,
            .shadow = Shadow::GreyLowerLeft,
            .title = title,
            .titleSlot = roles::kErrorBox.foreground};
}

// The four boxes are statics, built together on the first call whatever the refusal, so the
// returned reference stays valid after the call.
const MessageBox& RefusalBox(Refusal refusal) {
    static const MessageBox kHomeArea{BoxWindow(10, 57, " Error "),
                                      At{8, 11},
                                      At{11, 20},
                                      {"You can't enter a value greater than",
                                       "10,000 square feet for the total square",
                                       "footage of your home.  Try again."}};
    static const MessageBox kOfficeArea{BoxWindow(10, 57, " Error "),
                                        At{8, 11},
                                        At{11, 20},
                                        {"You can't enter a value greater than",
                                         "5,000 square feet for your office space.", "Try again."}};
    // Two lines on rows 8 and 9, hence bottom 9 and the caption on row 10. The blanks that open
    // the second line centre it under the first.
    static const MessageBox kMustEnter{BoxWindow(9, 39, " Error "),
                                       At{8, 14},
                                       At{10, 11},
                                       {"You must enter a value.", "      Try again."}};
    static const MessageBox kInputError{
        BoxWindow(10, 45, " Input Error "),
        At{8, 14},
        At{11, 11},
        {"The value of your entry is", "too large or less than zero.", "      Try again"}};
    switch (refusal) {
    case Refusal::HomeAreaTooLarge:
        return kHomeArea;
    case Refusal::OfficeAreaTooLarge:
        return kOfficeArea;
    case Refusal::MustEnter:
        return kMustEnter;
    // Leaves the switch for the return below it, which also gives the function a result on every
    // path.
    case Refusal::InputError:
        break;
    }
    return kInputError;
}

// The conflicts' boxes: the bottom row of each follows its number of lines.
MessageBox ConflictBox(int bottom, std::vector<std::string_view> lines) {
    // The caller counts the lines and passes bottom = 7 + their number: two lines take rows 8 and
    // 9 (bottom 9), six take 8 to 13 (bottom 13). Nothing checks it, so a line added to a text
    // needs a larger bottom as well. From column 11 to the right edge at 57 a line has room for 47
    // characters.
    return {BoxWindow(bottom, 57, " Error "), At{8, 11}, At{bottom + 1, 20}, std::move(lines)};
}

const MessageBox& RentConflictBox(int conflict) {
    // The order is the numbering of the conflicts in RentConflicts and ResetRentConflict: the
    // first box is conflict 1, the seventh conflict 7. A box moved here would show the wrong text
    // for the figure being reset.
    static const std::vector<MessageBox> kBoxes{
        ConflictBox(9, {"You can not take a depreciation deduction",
                        "when you have an amount entered for Rent."}),
        ConflictBox(10, {"You can't enter a home purchase date when",
                         "you have an amount entered for Rent.  You",
                         "must enter 0 for Rent if you own a home."}),
        ConflictBox(10, {"You can't enter a method for depreciation",
                         "when you have an amount entered for Rent.",
                         "You must enter 0 for Rent if you own a home."}),
        ConflictBox(11, {"You can't enter an amount for the Cost/Basis",
                         "of your home if you have an amount entered for",
                         "Rent.  You must enter 0 for Rent if you own a", "home."}),
        ConflictBox(10, {"You can't enter an amount for Mortgage Interest",
                         "when you have an amount entered for Rent.  You",
                         "must enter 0 for Rent if you own a home."}),
        ConflictBox(10, {"You can't enter an amount for Property Tax if",
                         "you have an amount entered for Rent.  You must",
                         "enter 0 for Rent if you own a home."}),
        ConflictBox(13, {"You can't enter an amount for Rent if you own ",
                         "your home.  If you do rent your home, then you",
                         "must enter zero's for the purchase date, Cost/",
                         "Basis, Mortgage Interest, and Property Tax ",
                         "expenses, and answer 'N' to the question for", "depreciation."}),
    };
    // Conflicts count from 1 and the vector from 0. A number outside 1 to 7 makes at() throw; 0
    // wraps round to a huge index and throws too.
    return kBoxes.at(static_cast<std::size_t>(conflict - 1));
}

// Beep, save the screen, the box until a key, and the screen back.
void ShowBox(ProgramState& state, const MessageBox& box, Buffer buffer) {
    state.console.Beep();
    // Taken before anything is drawn, so that it holds the screen without the box; its destructor
    // puts that screen back when the function returns.
    const state::SavedScreen saved(state, buffer);
    DrawWindow(state, box.window);
    At at = box.text;
    // One row per line, with no test against the window's bottom: the fit rests on the rows given
    // when the box was built.
    for (std::string_view line : box.lines) {
        WriteInSlots(state, line, at, roles::kErrorText);
        ++at.row;
    }
    WriteInSlots(state, kCaption, box.caption, roles::kErrorBox);
    const state::ReadingAt reading(state, box.text);
    screen::WaitKey(state.console);
    // The box's colours must not stay current: the form goes on in its value colours once the box
    // is gone.
    SetSlotColours(state, roles::kFormValue);
}

} // namespace

void ShowRefusal(ProgramState& state, Refusal refusal, Buffer buffer) {
    ShowBox(state, RefusalBox(refusal), buffer);
}

// Only shows the box; the record is left as it is, and the reset is ResetRentConflict's work. The
// box is looked up before ShowBox starts, so a bad conflict number throws before any beep or
// drawing.
void ShowRentConflict(ProgramState& state, int conflict) {
    ShowBox(state, RentConflictBox(conflict), Buffer::Dialog);
}

state::SavedScreen ShowSsnHint(ProgramState& state) {
    // The picture has to be taken before the hint is drawn over it. Handing the guard to the
    // caller is what keeps the hint up: were it destroyed here, the form would come back at once.
    state::SavedScreen form(state, Buffer::Box);
    DrawWindow(state, {.top = 6,
                       .left = 30,
                       .bottom = 6,
                       .right = 78,
                       .frame = Frame::Single,
                       .colours = roles::kWarningBox,
                       .shadow = Shadow::GreyLowerLeft});
    WriteInSlots(state, "Just enter the 9 digits of your SSN, no dashes.", At{6, 31},
                 roles::kDialogText);
    // No key is awaited here, so the form's value colours are set while the hint is still on the
    // screen.
    SetSlotColours(state, roles::kFormValue);
    return form;
}

SaveAnswer AskToSave(ProgramState& state) {
    state::SavedScreen form(state, Buffer::Box);
    state.console.Beep();
    DrawWindow(state, {.top = 8,
                       .left = 27,
                       .bottom = 9,
                       .right = 50,
                       .frame = Frame::Single,
                       .colours = roles::kDialog,
                       .shadow = Shadow::GreyLowerLeft});
    // Serves both as the start of the question and as the reading position while the keys are
    // awaited.
    constexpr At kQuestion{8, 28};
    // The prompt is written in pieces because the key letters have a colour of their own. Each
    // column follows from the piece before: these 18 characters from column 28 end at 45, so the Y
    // stands at 46. A changed wording shifts all the later columns.
    WriteInSlots(state, "Save this Input? (", kQuestion, roles::kDialog);
    WriteInSlots(state, "Y", At{8, 46}, roles::kDialogKey);
    WriteInSlots(state, "/", At{8, 47}, roles::kDialog);
    WriteInSlots(state, "N", At{8, 48}, roles::kDialogKey);
    WriteInSlots(state, ")", At{8, 49}, roles::kDialog);
    WriteInSlots(state, "R", At{9, 30}, roles::kDialogKey);
    WriteInSlots(state, "eturn to Editing", At{9, 31}, roles::kDialog);
    const state::ReadingAt reading(state, kQuestion);
    for (;;) {
        platform::Key key = screen::WaitKey(state.console);
        // Capital lets one case label serve both the small and the capital letter.
        switch (core::Capital(static_cast<char>(key.ascii))) {
        case 'R':
            // The guard is not released on this path, so its destructor puts the form back under
            // the user's hands.
            return SaveAnswer::Return;
        case 'Y':
            form.Release(); // the form is left: its picture is not put back
            return SaveAnswer::Save;
        case 'N':
            form.Release();
            return SaveAnswer::Discard;
        // The prompt stays as drawn and the loop waits for the next key; there is no way out but
        // the three letters.
        default:
            state.console.Beep();
            break;
        }
    }
}

} // namespace larkspan::entry

// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "state/error_window.h"

#include "platform/errors/runtime_error.h"
#include "state/colours.h"

#include <string>

namespace larkspan::state {

namespace {

namespace errors = platform::errors;
using screen::Frame;
using screen::Shadow;
namespace roles = state::roles;

// Turns a run-time error code into a window on the screen. PlannedMessage is the one place that
// pairs codes with texts, and both IsPlannedError and ShowErrorWindow ask it, so the two agree on
// which codes are planned. ShowErrorWindow beeps, then draws the small window for a planned code
// or the wide OOPS window for another, and hands back where its message begins.
struct Message {
    int column;
    const char* text;
    const char* secondLine = nullptr; // at row 13, column 16
};

// The message of a planned error, or nothing for an unplanned one.
const Message* PlannedMessage(int code) {
    // Static, because the caller gets a pointer to one of these and reads it after this function
    // has returned.
    static constexpr Message kDeviceNotAvailable{16, "Printer/Device Not Available"};
    static constexpr Message kOutOfPaper{16, "   Printer Out of Paper"};
    static constexpr Message kDiskFull{26, "Disk Full"};
    static constexpr Message kBadFileName{24, "Bad File Name"};
    static constexpr Message kNotReady{20, "Disk Drive Not Ready"};
    static constexpr Message kBadDisk{21, "Disk Error/Bad Disk"};
    static constexpr Message kPathAccess{16, "Path/File Access Error,", "   or Path Not Found."};
    // A data file another program has open in Data Entry: it is nobody's
    // fault, and it passes.
    static constexpr Message kInUse{16, "File in Use by Another User", "   or Program."};
    switch (code) {
    case errors::DeviceTimeout:
    case errors::DeviceFault:
    case errors::DeviceIoError:
    case errors::DeviceUnavailable:
        return &kDeviceNotAvailable;
    case errors::OutOfPaper:
        return &kOutOfPaper;
    case errors::DiskFull:
        return &kDiskFull;
    case errors::BadFileName:
        return &kBadFileName;
    case errors::DiskNotReady:
        return &kNotReady;
    case errors::DiskMediaError:
        return &kBadDisk;
    case errors::PathFileAccess:
    case errors::PathNotFound:
        return &kPathAccess;
    case errors::FileInUse:
        return &kInUse;
    // Null is what makes a code unplanned; a new planned code needs its case above.
    default:
        return nullptr;
    }
}

void DrawErrorWindow(ProgramState& state, int bottom, int right) {
    DrawWindow(state, {.top = 10,
                       .left = 15,
                       .bottom = bottom,
                       .right = right,
                       .frame = Frame::Single,
                       .colours = roles::kErrorBox,
                       .shadow = Shadow::GreyLowerLeft,
                       .title = " ERROR ",
                       .titleSlot = roles::kErrorBox.foreground});
}

} // namespace

bool IsPlannedError(int code) {
    return PlannedMessage(code) != nullptr;
}

At ShowErrorWindow(ProgramState& state, int code) {
    state.console.Beep();
    if (const Message* message = PlannedMessage(code)) {
        const At at{12, message->column};
        // The caption goes on row 14, one under this bottom; the OOPS window keeps the same step
        // with 15 and 16, so the two numbers move together.
        DrawErrorWindow(state, 13, 44);
        WriteInSlots(state, message->text, at, roles::kErrorBox);
        if (message->secondLine != nullptr) {
            WriteInSlots(state, message->secondLine, At{13, 16}, roles::kErrorBox);
        }
        WriteInSlots(state, " Press ENTER for Main Menu ", At{14, 17}, roles::kErrorBox);
        // "   Printer Out of Paper" is written from column 16, so its first letter, and the place
        // returned, is column 19.
        return FirstLetter(message->text, at);
    }
    constexpr At kOops{10, 17};
    DrawErrorWindow(state, 15, 75);
    WriteInSlots(state, "OOPS !", kOops, roles::kErrorBox);
    // The text ends at column 69 plus the length of the number, so up to six digits stay within
    // the right edge of 75.
    WriteInSlots(state, " Error #:  " + (" " + std::to_string(code)), At{10, 58}, roles::kErrorBox);
    // Four lines fill rows 12 to 15; a fifth would land on the caption's row 16.
    WriteLinesInSlots(state,
                      {
                          "Some kind of Error occured that we didn't plan on.  If you",
                          "got this error message, please define your actions that",
                          "created this error and the Error # above, and contact us.",
                          "Our address and phone # is in the manual.",
                      },
                      At{12, 16}, roles::kErrorBox);
    WriteInSlots(state, " Press Any Key for Main Menu ", At{16, 30}, roles::kErrorBox);
    return kOops;
}

} // namespace larkspan::state

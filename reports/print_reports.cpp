// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "reports/print_reports.h"

#include "platform/console/keys.h"
#include "reports/print_run.h"
#include "screen/video.h"
#include "state/menu.h"
#include "state/taxpayer_file.h"

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace larkspan::reports {

namespace {

using namespace state;
namespace keys = platform::keys;

bool IsEsc(platform::Key key) {
    return !key.Extended() && key.ascii == keys::Esc;
}
bool IsF1(platform::Key key) {
    return key.Extended() && key.scan == keys::F1;
}

// The printer windows of one function: Print Reports and Print Input Form
// draw the same dialogs at their own places and in their own buffers.
struct PrinterScreens {
    Buffer buffer; // under the help, page pause and printer-error windows
    Window pause;
    At pauseNewPage; // "Insert New Page in Printer"
    At pauseAnyKey;
    At pauseEsc;
    const char* errorLastLine;
    At cancelled; // where the 22 blanks go
    At cancelledText;
};

constexpr PrinterScreens kReportScreens{
    .buffer = Buffer::Box,
    .pause = {.top = 12,
              .left = 24,
              .bottom = 14,
              .right = 52,
              .frame = screen::Frame::DoubleTopBottom,
              .colours = roles::kDialog,
              .shadow = screen::Shadow::GreyLowerLeft},
    .pauseNewPage = {12, 25},
    .pauseAnyKey = {13, 26},
    .pauseEsc = {14, 33},
    .errorLastLine = "or Press ESC to Quit",
    .cancelled = {13, 20},
    .cancelledText = {13, 22},
};

constexpr PrinterScreens kFormScreens{
    .buffer = Buffer::Dialog,
    .pause = {.top = 9,
              .left = 20,
              .bottom = 11,
              .right = 48,
              .frame = screen::Frame::DoubleTopBottom,
              .colours = roles::kDialog,
              .shadow = screen::Shadow::GreyLowerLeft},
    .pauseNewPage = {9, 21},
    .pauseAnyKey = {10, 22},
    .pauseEsc = {11, 29},
    .errorLastLine = "or press ESC to Quit",
    .cancelled = {10, 17},
    .cancelledText = {10, 19},
};

// Beeps and tells that the printer is not ready until a key is pressed;
// returns the key.
platform::Key AskForPrinter(ProgramState& state, const PrinterScreens& screens) {
    state.console.Beep();
    const SavedScreen saved(state, screens.buffer);
    DrawWindow(state, {.top = 9,
                       .left = 20,
                       .bottom = 11,
                       .right = 53,
                       .frame = screen::Frame::DoubleTopBottom,
                       .colours = roles::kErrorBox,
                       .shadow = screen::Shadow::GreyLowerLeft,
                       .title = " Error ",
                       .titleSlot = roles::kErrorBox.foreground});
    constexpr At kMessage{9, 27};
    WriteInSlots(state, "Printer is not Ready", kMessage, roles::kErrorBox);
    WriteInSlots(state, "Prepare Printer and Press ENTER", At{10, 22}, roles::kErrorBox);
    WriteInSlots(state, screens.errorLastLine, At{11, 26}, roles::kErrorBox);
    const state::ReadingAt reading(state, kMessage);
    return screen::WaitKey(state.console);
}

// Asks the port until it is ready; false when the user gave up with Esc.
bool CheckPrinter(ProgramState& state, const PrinterScreens& screens) {
    while (!state.console.PrinterReady(state.settings.PrinterPort)) {
        // An Esc typed while the port was asked (a print system that kept
        // the program waiting) gives up as Esc at the window would.
        if (state.console.EscWaiting()) {
            screen::WaitKey(state.console);
            return false;
        }
        if (IsEsc(AskForPrinter(state, screens))) {
            return false;
        }
    }
    return true;
}

// The wait for a new sheet; false when the user left with Esc.
bool PagePause(ProgramState& state, const PrinterScreens& screens) {
    state.console.Beep();
    const SavedScreen saved(state, screens.buffer);
    DrawWindow(state, screens.pause);
    WriteInSlots(state, "Insert New Page in Printer", screens.pauseNewPage, roles::kDialog);
    WriteInSlots(state, "Press Any Key When Ready", screens.pauseAnyKey, roles::kDialog);
    WriteInSlots(state, "ESC to Exit", screens.pauseEsc, roles::kDialog);
    const state::ReadingAt reading(state, screens.pauseNewPage);
    return !IsEsc(screen::WaitKey(state.console));
}

// "Printing Cancelled", for 3 seconds or until a key.
void ShowCancelled(ProgramState& state, const PrinterScreens& screens) {
    WriteInSlots(state, std::string(22, ' '), screens.cancelled, roles::kDialog);
    WriteInSlots(state, "Printing Cancelled", screens.cancelledText, roles::kDialogText);
    state.console.WaitKeyFor(std::chrono::seconds(3));
}

// A look at the keyboard that does not wait. Esc cancels: the message shows
// for 3 seconds or until a key, and the run then ejects the sheet. Any
// other key is dropped.
bool PollCancel(ProgramState& state, const PrinterScreens& screens) {
    const std::optional<platform::Key> key = state.console.PollKey();
    if (!key || !IsEsc(*key)) {
        return false;
    }
    ShowCancelled(state, screens);
    return true;
}

PrintRunHooks ScreenHooks(ProgramState& state, const PrinterScreens& screens) {
    PrintRunHooks hooks;
    hooks.printerReady = [&state, &screens] { return CheckPrinter(state, screens); };
    hooks.newSheet = [&state, &screens] { return PagePause(state, screens); };
    hooks.cancelled = [&state, &screens] { return PollCancel(state, screens); };
    return hooks;
}

// The configured port for one run, told what the run prints (for the name
// of its print job or PDF file); `delivered` takes where the run went.
class NamedRun final : public platform::PrinterChannel {
public:
    NamedRun(std::unique_ptr<platform::PrinterChannel> port, const platform::PrintRunName& run,
             platform::Delivery& delivered)
        : port_(std::move(port)), delivered_(delivered) {
        port_->Name(run);
    }
    void Write(std::string_view bytes) override { port_->Write(bytes); }
    void Close() override {
        port_->Close();
        delivered_ = port_->Delivered();
    }

private:
    std::unique_ptr<platform::PrinterChannel> port_;
    platform::Delivery& delivered_;
};

OpenPrinter ConfiguredPort(ProgramState& state, platform::PrintRunName run,
                           platform::Delivery& delivered) {
    return [&state, run = std::move(run), &delivered] {
        return std::make_unique<NamedRun>(state.console.OpenPrinter(state.settings.PrinterPort),
                                          run, delivered);
    };
}

std::string_view ReportWord(Report report) {
    switch (report) {
    case Report::Worksheet:
        return "worksheet";
    case Report::FilingInstructions:
        return "instructions";
    case Report::DataListing:
        return "listing";
    case Report::Statement:
        return "statement";
    case Report::All:
        break;
    }
    return "all";
}

// A key that closes a message and is meant for nothing else: Esc, Enter and
// the space bar. Any other key closes it and goes on to the menu.
bool OnlyCloses(platform::Key key) {
    return !key.Extended() &&
           (key.ascii == keys::Esc || key.ascii == keys::Enter || key.ascii == ' ');
}

// Where a run went, for 3 seconds or until a key: the spool file, the PDF
// file or the print job, or that the job waits in a stopped queue. The
// window stands far enough in for its shadow, two columns to its left.
// Returns the key that closed it where it is meant for the menu.
std::optional<platform::Key> ShowDelivered(ProgramState& state,
                                           const platform::Delivery& delivered) {
    if (delivered.where.empty()) {
        return std::nullopt;
    }
    constexpr Window kWindow{.top = 16,
                             .left = 4,
                             .bottom = 17,
                             .right = 78,
                             .frame = screen::Frame::DoubleTopBottom,
                             .colours = roles::kDialog,
                             .shadow = screen::Shadow::GreyLowerLeft,
                             .titleSlot = roles::kDialogText.foreground};
    constexpr At kHeading{kWindow.top, kWindow.left + 1};
    constexpr At kWhere{kWindow.top + 1, kWindow.left + 1};
    constexpr std::size_t kWidth =
        static_cast<std::size_t>(kWindow.right) + 1 - static_cast<std::size_t>(kWhere.column);
    const std::string& where = delivered.where;
    const std::string shown =
        where.size() <= kWidth ? where : "..." + where.substr(where.size() - (kWidth - 3));
    Window window = kWindow;
    window.title = delivered.waits ? " Printer Stopped " : " Printed ";
    const SavedScreen saved(state, Buffer::Box);
    DrawWindow(state, window);
    WriteInSlots(state,
                 delivered.waits ? "The printer is stopped; the job waits in its queue:"
                                 : "Printed to:",
                 kHeading, roles::kDialogText);
    WriteInSlots(state, shown, kWhere, roles::kDialog);
    const std::optional<platform::Key> key = state.console.WaitKeyFor(std::chrono::seconds(3));
    if (!key || OnlyCloses(*key)) {
        return std::nullopt;
    }
    return key;
}

// How a run ended, told: where it went, or, when Esc gave up its last wait
// for the printer (no cancel point came after it), that it was cancelled,
// in the "Working..." window. That window is closed (`closeWorking`) before
// the one that says where the run went. Returns the key that closed the
// last window where it is meant for the menu.
std::optional<platform::Key> ShowRunEnd(ProgramState& state, const PrinterScreens& screens,
                                        RunEnd end, const platform::Delivery& delivered,
                                        const std::function<void()>& closeWorking) {
    if (delivered.givenUp && end == RunEnd::Printed) {
        ShowCancelled(state, screens);
        closeWorking();
        return std::nullopt;
    }
    closeWorking();
    return ShowDelivered(state, delivered);
}

constexpr Window HelpWindow(int top, int left, int bottom, int right, const char* title) {
    return {.top = top,
            .left = left,
            .bottom = bottom,
            .right = right,
            .frame = screen::Frame::DoubleTopBottom,
            .colours = roles::kHelpBox,
            .shadow = screen::Shadow::GreyLowerLeft,
            .title = title,
            .titleSlot = roles::kHelpBox.foreground};
}

void ShowMenuHelp(ProgramState& state) {
    ShowHelp(
        state, Buffer::Box,
        {.window = HelpWindow(11, 30, 18, 73, " Help - Print Reports Menu "),
         .lines = {"Select the items you want to print, or ", "select #5 to print all the reports.",
                   "If you elected a printer pause in the", "configuration menu, then the printer",
                   "will pause after each page so you can", "insert another page."},
         .firstLine = {12, 31},
         .anyKey = {19, 40}});
}

void ShowPrinterHelp(ProgramState& state) {
    ShowHelp(
        state, Buffer::Box,
        {.window = HelpWindow(14, 30, 19, 73, " Help - Prepare Printer "),
         .lines = {"Pressing any key will begin the process of",
                   "printing the worksheets and statements. If",
                   "you don't want to print, press ESC to go", "back to the Print Reports Menu."},
         .firstLine = {15, 31},
         .anyKey = {20, 40}});
}

// --- The Print Reports menu ---

// The Esc item stands two columns left of the report items.
constexpr std::array<state::MenuItem, 6> kItems{{
    {7, 17, " 1 - Worksheet            ", 18, "1 - Worksheet", '1'},
    {8, 17, " 2 - Filing Instructions  ", 18, "2 - Filing Instructions", '2'},
    {9, 17, " 3 - Data Entered         ", 18, "3 - Data Entered", '3'},
    {10, 17, " 4 - Tax Return Statement ", 18, "4 - Tax Return Statement", '4'},
    {11, 17, " 5 - Print All Reports    ", 18, "5 - Print All Reports", '5'},
    {12, 15, " ESC - Main Menu            ", 16, "ESC - Main Menu", keys::Esc},
}};
constexpr int kOtherChoices[] = {keys::F1};

void DrawMenu(ProgramState& state) {
    DrawWindow(state, {.top = 6,
                       .left = 14,
                       .bottom = 13,
                       .right = 46,
                       .frame = screen::Frame::DoubleTopBottom,
                       .colours = roles::kMenu,
                       .shadow = screen::Shadow::GreyLowerLeft,
                       .title = " Print Reports ",
                       .titleSlot = roles::kMenu.foreground});
    for (const MenuItem& m : kItems) {
        WriteInSlots(state, m.plain, At{m.row, m.plainColumn}, roles::kMenu);
    }
}

// --- One print run ---

// The Prepare Printer window; false when the user went back with Esc.
bool PreparePrinter(ProgramState& state) {
    DrawWindow(state, {.top = 10,
                       .left = 18,
                       .bottom = 13,
                       .right = 44,
                       .frame = screen::Frame::DoubleTopBottom,
                       .colours = roles::kDialog,
                       .shadow = screen::Shadow::GreyLowerLeft});
    constexpr At kPrepare{10, 24};
    WriteInSlots(state, "Prepare Printer", kPrepare, roles::kDialogText);
    WriteInSlots(state, "Press Any Key When Ready", At{11, 19}, roles::kDialogText);
    WriteInSlots(state, "ESC to Exit", At{12, 26}, roles::kDialog);
    const state::ReadingAt reading(state, kPrepare);
    for (;;) {
        const platform::Key key = screen::WaitKey(state.console);
        if (IsEsc(key)) {
            return false;
        }
        if (!IsF1(key)) {
            return true;
        }
        ShowPrinterHelp(state);
    }
}

// Prints the chosen report. Leaves Print Reports when the user left at a
// page pause; hands the menu the key that closed the last window where it
// is meant for it.
MenuOutcome PrintRun(ProgramState& state, Report report) {
    SavedScreen menu(state, Buffer::Dialog);
    if (!PreparePrinter(state)) {
        return MenuAction::Handled;
    }
    WriteInSlots(state, std::string(24, ' '), At{12, 19}, roles::kDialog);
    WriteInSlots(state, "Working...", At{12, 26}, roles::kDialog);
    WriteInSlots(state, "ESC to Cancel Printing", At{13, 20}, roles::kDialogText);
    state.console.Present();

    state::LoadTaxpayer(state);
    platform::Delivery delivered;
    depreciation::RateTables tables; // read afresh for each print run
    const RunEnd end = PrintReportRun(report, state.record, tables, state.settings,
                                      ConfiguredPort(state,
                                                     {.fileName = state.currentFileName,
                                                      .report = std::string(ReportWord(report))},
                                                     delivered),
                                      ScreenHooks(state, kReportScreens));
    const std::optional<platform::Key> next =
        ShowRunEnd(state, kReportScreens, end, delivered, [&menu] { menu.Restore(); });
    if (end == RunEnd::LeftAtPagePause) {
        return MenuAction::Leave;
    }
    return {MenuAction::Handled, next};
}

} // namespace

void PrintReports(ProgramState& state) {
    const Menu menu{.items = kItems,
                    .barColours = roles::kMenuBar,
                    .plainColours = roles::kMenu,
                    .otherChoices = kOtherChoices,
                    .draw = DrawMenu};
    RunMenu(state, menu, [&state](int chosen) -> MenuOutcome {
        if (chosen == keys::Esc) {
            return MenuAction::Leave;
        }
        if (chosen == keys::F1) {
            ShowMenuHelp(state);
            return MenuAction::Handled;
        }
        // A run comes back to the menu from the saved screen, but for an
        // Esc at the page pause, which leaves Print Reports.
        return PrintRun(state, static_cast<Report>(chosen));
    });
    SetSlotColours(state, roles::kInForce);
}

std::optional<platform::Key> PrintInputForm(ProgramState& state) {
    SavedScreen menu(state, Buffer::Function);
    DrawWindow(state, {.top = 7,
                       .left = 16,
                       .bottom = 10,
                       .right = 39,
                       .frame = screen::Frame::DoubleTopBottom,
                       .colours = roles::kDialog,
                       .shadow = screen::Shadow::GreyLowerLeft,
                       .title = " Print Input Form ",
                       .titleSlot = roles::kDialogText.foreground});
    constexpr At kPrepare{7, 21};
    WriteInSlots(state, "Prepare Printer", kPrepare, roles::kDialog);
    WriteInSlots(state, "Press Any Key When Ready", At{8, 16}, roles::kDialog);
    WriteInSlots(state, "ESC to Exit", At{9, 22}, roles::kDialogText);
    bool print = false;
    // The window stays while the form prints: its first line is still read.
    const state::ReadingAt reading(state, kPrepare);
    std::optional<platform::Key> next;
    for (;;) {
        const platform::Key key = screen::WaitKey(state.console);
        if (!IsF1(key)) {
            print = !IsEsc(key);
            break;
        }
        ShowHelp(
            state, Buffer::Dialog,
            {.window = HelpWindow(9, 12, 11, 52, " Help - Print Input Form "),
             .lines = {"This will print out a form that you can",
                       "use for gathering your information for", "entry in the Data Entry screen."},
             .firstLine = {9, 13},
             .anyKey = {12, 22}});
    }
    if (print) {
        WriteInSlots(state, std::string(12, ' '), At{9, 22}, roles::kDialogText);
        WriteInSlots(state, "Working...", At{9, 22}, roles::kDialogText);
        WriteInSlots(state, "ESC to Cancel Printing", At{10, 17}, roles::kDialog);
        state.console.Present();
        platform::Delivery delivered;
        const RunEnd end = PrintInputFormRun(
            state.settings, ConfiguredPort(state, {.fileName = "", .report = "form"}, delivered),
            ScreenHooks(state, kFormScreens));
        next = ShowRunEnd(state, kFormScreens, end, delivered, [&menu] { menu.Restore(); });
    }
    SetSlotColours(state, roles::kInForce);
    return next;
}

} // namespace larkspan::reports

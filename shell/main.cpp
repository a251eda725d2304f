// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
// Larkspan 1990: the home-office deduction for the 1990 tax year.

#include "config/settings_file.h"
#include "platform/errors/shown_bytes.h"
#include "platform/files/working_folder.h"
#include "platform/printers/printer_routing.h"
#include "platform/terminal/terminal_console.h"
#include "shell/command_line.h"
#include "shell/main_menu.h"
#include "shell/startup.h"
#include "state/program_state.h"

#include <cstdio>
#include <exception>
#include <string_view>
#include <vector>

namespace {

using namespace larkspan;

int RunScreens() {
    // The current directory when it holds the settings file, else the
    // user's own folder; the notice that it was made just now is read
    // before the screens cover it.
    platform::EnterWorkingFolder(config::kSettingsFileName, stderr,
                                 platform::NoticeReading::kUntilEnter);

    // The settings come first: without them the program cannot draw a
    // thing, and a message on the plain terminal is the clearest report.
    core::Settings settings;
    try {
        settings = config::ReadSettingsFile(config::kSettingsFileName);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "larkspan: cannot start: settings file %s: %s\n",
                     config::kSettingsFileName, platform::ShownText(error.what()).c_str());
        return shell::kExitFailed;
    }

    // Where the printer ports go, read now: a routing the program cannot
    // follow is better told before the screen is taken than as a printer
    // that is never ready. The print system itself is not asked: a scheduler
    // that does not answer must not hold the start.
    platform::PrinterRouting routing;
    try {
        routing = platform::ReadPrinterRouting(platform::kPrinterRoutingFileName);
    } catch (const platform::PrinterRoutingError& error) {
        std::fprintf(stderr, "larkspan: cannot start: printer routing %s\n",
                     platform::ShownText(error.what()).c_str());
        return shell::kExitFailed;
    }

    try {
        platform::TerminalConsole console(routing);
        state::ProgramState state(console);
        state.settings = settings;

        const shell::MenuFunctions functions = shell::ProgramFunctions();

        shell::StartUp(state);
        shell::RunMainMenu(state, functions);
        console.CloseKeepingPicture();
        return shell::kExitDone;
    } catch (const std::exception& error) {
        // The console's destructor has given the terminal back by now (also
        // when the user left at the notice of a terminal too small).
        std::fprintf(stderr, "larkspan: %s\n", platform::ShownText(error.what()).c_str());
        return shell::kExitFailed;
    } catch (...) {
        std::fprintf(stderr, "larkspan: stopped by an unexpected failure\n");
        return shell::kExitFailed;
    }
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (auto status = shell::RunInvocation(shell::ParseCommandLine(arguments))) {
        return *status;
    }
    return RunScreens();
}

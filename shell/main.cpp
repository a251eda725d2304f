// Larkspan 1990: the home-office deduction for the 1990 tax year.

#include "config/settings_file.h"
#include "platform/terminal_console.h"
#include "reports/print_reports.h"
#include "shell/file_selection.h"
#include "shell/main_menu.h"
#include "shell/startup.h"
#include "state/program_state.h"

#include <cstdio>
#include <exception>

int main() {
    using namespace larkspan;

    // The settings come first: without them the program cannot draw a
    // thing, and a message on the plain terminal is the clearest report.
    core::Settings settings;
    try {
        settings = config::ReadSettingsFile(config::kSettingsFileName);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "larkspan: cannot start: settings file %s: %s\n",
                     config::kSettingsFileName, error.what());
        return 1;
    }

    try {
        platform::TerminalConsole console;
        state::ProgramState state(console);
        state.settings = settings;

        shell::MenuFunctions functions;
        functions.selectFile = shell::SelectFile;
        functions.printInputForm = reports::PrintInputForm;
        functions.printReports = reports::PrintReports;

        shell::StartUp(state);
        shell::RunMainMenu(state, functions);
        console.CloseKeepingPicture();
        return 0;
    } catch (const std::exception& error) {
        // The console's destructor has given the terminal back by now.
        std::fprintf(stderr, "larkspan: %s\n", error.what());
        return 2;
    } catch (...) {
        std::fprintf(stderr, "larkspan: stopped by an unexpected failure\n");
        return 2;
    }
}

// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "config/configure_system.h"
#include "entry/data_entry.h"
#include "reports/print_reports.h"
#include "shell/file_selection.h"
#include "shell/main_menu.h"

namespace larkspan::shell {

// One list, so that the program and the tests that drive it whole start
// the same functions.
MenuFunctions ProgramFunctions() {
    MenuFunctions functions;
    functions.printInputForm = reports::PrintInputForm;
    functions.dataEntry = entry::DataEntry;
    functions.printReports = reports::PrintReports;
    functions.configureSystem = [](state::ProgramState& state) { config::ConfigureSystem(state); };
    functions.selectFile = SelectFile;
    return functions;
}

} // namespace larkspan::shell

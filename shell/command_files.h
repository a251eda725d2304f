// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

// What the commands beside the screens share: the one-line failure, the
// program's settings and a taxpayer's data file read as the screens read
// them, and an output written to standard output or into a private file.

#include "core/settings.h"
#include "record/tax_file.h"
#include "record/tax_record.h"

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace larkspan::shell {

// A failure of a command, as the one line that reports it (without the
// program's name in front).
struct CommandFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Runs a command's work and turns every failure into its one line on `err`:
// the exit status, 0 when the work was done.
int RunCommandWork(const std::function<void()>& work, std::FILE* err);

// The settings file of the working folder; a file that cannot be used is a
// CommandFailure naming it.
core::Settings ReadProgramSettings();

// The data file name the program keeps for `typed` (upper case, cut at the
// first "."); a name no DOS file could have is a CommandFailure saying so.
std::string AcceptedDataFileName(const std::string& typed);

// A taxpayer's data file as the program found it.
struct TaxpayerFile {
    std::string name; // as the program keeps it: "SMITH"
    std::string path; // DataPath, the name and ".QOV", as the file is found
    record::TaxRecord record;
    record::RecordBytes bytes; // record 1 as the file holds it
};

// Reads the data file of the name as typed, in the settings' DataPath. A
// missing, damaged or unreadable file is a CommandFailure naming the path.
TaxpayerFile ReadTaxpayer(const core::Settings& settings, const std::string& typed);

// The failure of working out a taxpayer's figures: the one file they read
// is the rate table of the home's method of depreciation.
CommandFailure RateTableFailure(const std::string& name, int code);

// Writes a command's output to `out`; a reader that goes away, or a full
// disk, is a CommandFailure: "cannot write <what> to standard output: ...".
void WriteToStandardOutput(std::FILE* out, const std::string& bytes, const std::string& what);

// Printer bytes as a terminal may be given them: the code page's characters
// as the terminal's own (by the locale; "?" for one it has none for), CR,
// LF and FF as they are, and every other control byte made visible in caret
// notation (ESC as "^["), so that no record can move, colour, clear or
// retitle the terminal.
std::string TerminalText(std::string_view printerBytes);

// Writes a printout to `out`: as TerminalText when `out` is a terminal,
// else the printer's bytes unchanged (a pipe, a file). Failures as
// WriteToStandardOutput's.
void WritePrintout(std::FILE* out, const std::string& bytes, const std::string& what);

// Writes `bytes` into the file at `path` (absolute), mode 0600, replacing it
// whole or not at all; `shown` names it in the failure. A folder there is
// refused.
void WritePrivateFile(const std::string& shown, const std::string& path, const std::string& bytes);

// Refuses an output FILE (`path`, absolute; `shown` as the user typed it)
// that is a taxpayer's data file, so that no output ever takes a data
// file's place: `printed` (the data file the output is made from, empty
// for none) however it is reached (a link, a second name), any data file
// in the folder of `dataPath`, and a new .QOV name there, which the program
// would then take for a data file.
void RefuseDataFileAsOutput(const std::string& shown, const std::string& path,
                            const std::string& dataPath, const std::string& printed);

// The output FILE of a command made absolute from where the command was
// given, before the program enters its working folder; empty stays empty.
std::string AbsolutePath(const std::string& path);

} // namespace larkspan::shell

// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

#include "platform/console/console.h"

#include <chrono>
#include <memory>
#include <string>

namespace larkspan::platform {

// The printer ports LPT1 to LPT3. Port n is the file "LPTn.PRN" in the
// current directory, created with mode 0600 when missing and appended to, or
// whatever that name points to: a symbolic link to a printer device, or a
// named pipe that a print spooler reads.

// "LPT1.PRN" for port 1; ports outside 1 to 3 have no file.
std::string PrinterPortFile(int port);

// True when port n (1 to 3) could be opened for writing now without waiting:
// a missing file that could be created, a file or device that opens, a pipe
// with a reader. A pipe nobody reads, a dangling link, a directory and any
// port outside 1 to 3 are not ready. Creates nothing.
bool PrinterPortReady(int port, const std::string& directory = ".");

// How long a printer may take nothing before it has timed out.
inline constexpr std::chrono::milliseconds kPortStallLimit{30000};

// Opens port n for printing. A printer that takes nothing for `stallLimit`
// has timed out (24); while it is waited for, `giveUp` is asked every tenth
// of a second, and when it says so the run is given up: nothing more is
// written, the Esc is left for the program, and Delivered says so. Every
// failure, of the open and of each write, is a RunTimeError with its
// printer code (bad port: 64).
std::unique_ptr<PrinterChannel>
OpenPrinterPort(int port, const std::string& directory = ".",
                std::chrono::milliseconds stallLimit = kPortStallLimit, GiveUpAsked giveUp = {});

} // namespace larkspan::platform

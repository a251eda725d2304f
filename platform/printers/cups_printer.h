#pragma once

#include "platform/console/console.h"

#include <memory>
#include <string>

namespace larkspan::platform {

// A printer port routed to a destination of the CUPS print system, reached
// through libcups. libcups is loaded the first time a port needs it, so that
// a program whose ports are files starts without it (and without the dozens
// of libraries it brings along).

enum class DestinationState {
    Ready,       // exists, not stopped, accepting jobs
    NotReady,    // exists, but stopped or refusing jobs
    Unknown,     // the print system has no such destination (or no default)
    Unreachable, // the print system cannot be asked now, or libcups is missing
};

// The state of the destination `name` (empty: the system's default one).
DestinationState CupsDestinationState(const std::string& name);

// Opens a print run on the destination. The print job is created with the
// first bytes written, so a run that prints nothing sends no job; it goes to
// the printer on Close. Raw queues get the bytes as they are, other queues
// plain text at 10 characters and 6 lines per inch. The destination gone or
// refusing, and every failure after the job began: "Printer/Device Not
// Available" (68).
std::unique_ptr<PrinterChannel> OpenCupsPrinter(const std::string& name);

} // namespace larkspan::platform

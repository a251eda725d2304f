// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

#include "platform/console/console.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace larkspan::platform {

// A printer port routed to a destination of the CUPS print system, reached
// through libcups. libcups is loaded the first time a port needs it, so that
// a program whose ports are files starts without it (and without the dozens
// of libraries it brings along).
//
// The print system is never waited for without end: every exchange with
// the scheduler (a request and its answer, a piece of a print job) must end
// within a bound (kSchedulerBound unless told), and ends within a tenth of
// a second when the user gives up (Esc). A scheduler that does not answer
// in time is a printer that is not ready.
//
// A print job cannot print before the program knows it is whole: it is
// made held, and let go only when the scheduler has taken its last byte.
// A job left with a scheduler that stopped answering stays held, and is
// cancelled at the next exchange with it, or when the program ends; so is
// one whose making was given up, once the scheduler names it (within a
// minute, out of sight).

enum class DestinationState {
    Ready,       // exists, not stopped, accepting jobs
    NotReady,    // exists, but stopped or refusing jobs
    Unknown,     // the print system has no such destination (or no default)
    Unreachable, // the print system does not answer now, or libcups is missing
};

// The longest one exchange with the print system may take.
inline constexpr std::chrono::milliseconds kSchedulerBound{3000};

// The bound of the program's own ports: LARKSPAN_CUPS_WAIT in milliseconds,
// for a print server that answers slowly; kSchedulerBound when it is unset
// or not a number from 100 to 60000.
std::chrono::milliseconds SchedulerBoundFromEnvironment();

// The state of the destination `name` (empty: the system's default one).
// Given up: Unreachable.
DestinationState CupsDestinationState(const std::string& name, const GiveUpAsked& giveUp = {},
                                      std::chrono::milliseconds bound = kSchedulerBound);

// A print run on the destination. The print system is first asked when the
// first bytes are written, so a run that prints nothing sends no job. A raw
// queue gets the bytes as they are, in one print job begun then; any other
// queue gets, when the run ends, the PDF of the run laid out for the queue's
// default paper (the page of the pdf route), so that every sheet holds the
// whole 1990 page. The job is let go when the run ends well (Close). A
// destination gone or refusing, a scheduler that does not answer in time,
// and every failure after the job began: "Printer/Device Not Available"
// (68), the job cancelled. A wait the user gave up ends the run as a
// cancelled one: nothing more is sent, the job is cancelled, the Esc is
// left for the program, and Delivered says so.
std::unique_ptr<PrinterChannel> OpenCupsPrinter(const std::string& name, GiveUpAsked giveUp = {},
                                                std::chrono::milliseconds bound = kSchedulerBound);

} // namespace larkspan::platform

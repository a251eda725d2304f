// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

#include "platform/console/console.h"
#include "platform/printers/cups_printer.h"
#include "platform/printers/paper.h"

#include <array>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace larkspan::platform {

// Where each printer port LPT1 to LPT3 sends a print run. Without a routing
// file every port is its file LPTn.PRN in the current directory, as always.
// The file, beside the settings file, holds one line per routed port:
//
//     LPT1 = cups                 the print system's default destination
//     LPT2 = cups Office_Laser    that destination of the print system
//     LPT3 = pdf                  a PDF file per print run, in this folder
//     LPT3 = pdf /home/me/Taxes   ... or in that folder
//     LPT3 = pdf /home/me/Taxes a4   ... on A4 sheets (letter, legal, a4)
//     LPT1 = file                 the file LPT1.PRN, as without a routing
//
// A "#" at the start of a line or after a blank begins a comment, which
// runs to the line's end; blank lines are ignored. Port names, the words
// file, cups and pdf and the papers may be written in any case. A last word
// in the form of a paper's name (A5, B10, tabloid) that is none of ours is
// a fault of its line; a PDF folder of such a name is written with its path
// ("./a4"), and any other last word is the folder's. A destination's name
// is printable text (UTF-8 included) without blanks, "/" or "#".
inline constexpr const char* kPrinterRoutingFileName = "PRINTERS.CFG";

enum class PortTarget {
    SpoolFile, // LPTn.PRN in the current directory
    Cups,      // a destination of the print system
    Pdf,       // a PDF file per print run
};

struct PortRoute {
    PortTarget target = PortTarget::SpoolFile;
    // Cups: the destination's name; empty means the system's default one.
    // Pdf: the folder the files go to; empty means the current directory.
    std::string where{};
    // Pdf: the sheets; none named means the system's paper (SystemPaper).
    std::optional<Paper> paper{};

    bool operator==(const PortRoute&) const = default;
};

struct PrinterRouting {
    std::array<PortRoute, 3> ports{};

    // The route of port n; ports outside 1 to 3 have the default route (and
    // are never ready whatever the route).
    [[nodiscard]] const PortRoute& For(int port) const;
    bool operator==(const PrinterRouting&) const = default;
};

// Why the routing file cannot be used, naming the file, the line and what is
// wrong with it. The program reports it as plain text before it starts.
class PrinterRoutingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The routing described by the text of a routing file; `fileName` names the
// file in the messages.
PrinterRouting ParsePrinterRouting(std::string_view text, std::string_view fileName);

// Reads the routing file; a missing file is the default routing. A file that
// is not a regular file, cannot be read or does not parse: PrinterRoutingError.
PrinterRouting ReadPrinterRouting(const std::string& path);

// Whether port n can take a print run now, by its route: the spool file as
// PrinterPortReady says, a print system destination that exists, is
// neither stopped nor refusing jobs and answers within
// SchedulerBoundFromEnvironment (or before the user gives up), a PDF folder
// that can be written.
bool RoutedPrinterReady(const PrinterRouting& routing, int port, const std::string& directory = ".",
                        const GiveUpAsked& giveUp = {});

// Opens port n by its route. One print run is one channel: its Close ends
// the run (the spool file closed, the print job sent, the PDF written).
// `giveUp` is asked while a print system is waited for (cups_printer.h).
std::unique_ptr<PrinterChannel> OpenRoutedPrinter(const PrinterRouting& routing, int port,
                                                  const std::string& directory = ".",
                                                  GiveUpAsked giveUp = {});

} // namespace larkspan::platform

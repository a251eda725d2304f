// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
// The printer routing reader on any file content. Reading either gives a
// routing or the PrinterRoutingError that stops the start, whose message is
// printable ASCII whatever the file holds; a routing read is read back the
// same from the lines that say it.

#include "fuzz/fuzz_support.h"
#include "platform/printers/printer_routing.h"

#include <cstdint>
#include <string>

using namespace larkspan;

namespace {

// The lines that say the routing, one per port.
std::string LinesOf(const platform::PrinterRouting& routing) {
    std::string text;
    for (int port = 1; port <= 3; ++port) {
        const platform::PortRoute& route = routing.For(port);
        text += "LPT" + std::to_string(port) + " = ";
        switch (route.target) {
        case platform::PortTarget::SpoolFile:
            text += "file";
            break;
        case platform::PortTarget::Cups:
            text += "cups " + route.where;
            break;
        case platform::PortTarget::Pdf:
            text += "pdf " + route.where;
            if (route.paper) {
                text += " " + std::string(platform::MediaName(*route.paper));
            }
            break;
        }
        text += "\n";
    }
    return text;
}

bool Printable(std::string_view text) {
    for (char c : text) {
        if (c < 0x20 || c > 0x7E) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::ScratchDir dir;
    const std::string path = dir.Write(platform::kPrinterRoutingFileName, fuzz::Bytes(data, size));

    platform::PrinterRouting routing;
    try {
        routing = platform::ReadPrinterRouting(path);
    } catch (const platform::PrinterRoutingError& error) {
        if (!Printable(error.what())) {
            fuzz::Broken("a message shows a byte of the file as it is");
        }
        return 0;
    }
    try {
        if (platform::ParsePrinterRouting(LinesOf(routing), "PRINTERS.CFG") != routing) {
            fuzz::Broken("a routing is not read back the same from its lines");
        }
    } catch (const platform::PrinterRoutingError&) {
        fuzz::Broken("the lines of a routing read are refused");
    }
    return 0;
}

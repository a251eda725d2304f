// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "platform/printers/printer_routing.h"

#include "platform/errors/runtime_error.h"
#include "platform/errors/shown_bytes.h"
#include "platform/files/files.h"
#include "platform/printers/cups_printer.h"
#include "platform/printers/internal/words.h"
#include "platform/printers/lpt_printer.h"
#include "platform/printers/pdf_printout.h"

#include <algorithm>
#include <array>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace larkspan::platform {

namespace {

// A routing file is a few short lines; anything much longer is no routing.
constexpr std::size_t kLongestRoutingFile = std::size_t{16} * 1024;

using words::SameLetters;
using words::Trim;

// A line without its comment: from a "#" that starts the line or follows a
// blank. A "#" inside a word (a folder "tax#1") is the word's.
std::string_view WithoutComment(std::string_view line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        // The preceding character counts as a blank when trimming it leaves nothing. In "pdf
        // /a/tax#1 # mine" the first "#" follows an "x" and stays; the second follows a blank and
        // cuts the line.
        if (line[i] == '#' && (i == 0 || Trim(line.substr(i - 1, 1)).empty())) {
            return line.substr(0, i);
        }
    }
    return line;
}

// Text from the file as a message quotes it.
std::string Quoted(std::string_view text) {
    return "\"" + ShownBytes(text) + "\"";
}

// "LPT1" to "LPT3", in any case.
std::optional<int> PortNumber(std::string_view name) {
    for (int port = 1; port <= 3; ++port) {
        if (SameLetters(name, "LPT" + std::to_string(port))) {
            return port;
        }
    }
    return std::nullopt;
}

// The length of the UTF-8 sequence at the start of `text` when it is one
// printable character (not a C0 or C1 control, DEL, or a byte that is no
// UTF-8: a stray continuation, a sequence cut short, too long or past
// U+10FFFF, a surrogate); 0 when it is not.
std::size_t PrintableCharacter(std::string_view text) {
    constexpr unsigned char kFirstPrintable = 0x20;
    constexpr unsigned char kDelete = 0x7F;
    constexpr char32_t kLastControl = 0x9F; // the C1 controls end here
    constexpr char32_t kFirstSurrogate = 0xD800;
    constexpr char32_t kLastSurrogate = 0xDFFF;
    constexpr char32_t kLastCharacter = 0x10FFFF;
    const auto lead = static_cast<unsigned char>(text.front());
    if (lead < 0x80) {
        return lead >= kFirstPrintable && lead != kDelete ? 1 : 0;
    }
    struct Form {
        unsigned char mask;
        unsigned char value;
        std::size_t length;
        char32_t least; // below it, the sequence is longer than it needs be
    };
    constexpr std::array<Form, 3> kForms{{
        {0xE0, 0xC0, 2, 0x80},
        {0xF0, 0xE0, 3, 0x800},
        {0xF8, 0xF0, 4, 0x10000},
    }};
    for (const Form& form : kForms) {
        if ((lead & form.mask) != form.value) {
            continue;
        }
        if (text.size() < form.length) {
            return 0;
        }
        char32_t code = lead & static_cast<unsigned char>(~form.mask & 0xFFU);
        for (std::size_t i = 1; i < form.length; ++i) {
            const auto next = static_cast<unsigned char>(text[i]);
            if ((next & 0xC0U) != 0x80U) {
                return 0;
            }
            code = (code << 6U) | (next & 0x3FU);
        }
        const bool printable = code >= form.least && code > kLastControl &&
                               (code < kFirstSurrogate || code > kLastSurrogate) &&
                               code <= kLastCharacter;
        return printable ? form.length : 0;
    }
    return 0;
}

// A destination name as the print system allows it: printable text (UTF-8
// included), no blanks, no "/" or "#".
bool PlausibleDestinationName(std::string_view name) {
    for (std::string_view rest = name; !rest.empty();) {
        const std::size_t length = PrintableCharacter(rest);
        if (length == 0 || rest.front() == ' ' || rest.front() == '/' || rest.front() == '#') {
            return false;
        }
        rest.remove_prefix(length);
    }
    return !name.empty() && name.size() <= 127;
}

// Whether a word has the form of a paper's name: a letter and one or two
// digits (A5, B10), or one of the American names.
bool LooksLikeAPaper(std::string_view word) {
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if ((word.size() == 2 || word.size() == 3) && letter(word[0]) &&
        std::all_of(word.begin() + 1, word.end(), digit)) {
        return true;
    }
    constexpr std::array<std::string_view, 5> kAmericanPapers = {"letter", "legal", "executive",
                                                                 "tabloid", "ledger"};
    return std::any_of(kAmericanPapers.begin(), kAmericanPapers.end(),
                       [word](std::string_view paper) { return SameLetters(word, paper); });
}

// Carries the file name and line number into ParseRoute, which can then report an error without
// knowing either.
class LineError {
public:
    LineError(std::string_view fileName, int line) : prefix_(std::string(fileName) + " line ") {
        prefix_ += std::to_string(line) + ": ";
    }
    // Since this never returns, ParseRoute can end on it without a value, and code after a failed
    // check can rely on that check.
    [[noreturn]] void Raise(const std::string& what) const {
        throw PrinterRoutingError(prefix_ + what);
    }

private:
    std::string prefix_;
};

PortRoute ParseRoute(std::string_view target, const LineError& error) {
    const auto blank = target.find_first_of(" \t");
    const std::string_view word = target.substr(0, blank);
    const std::string_view rest =
        blank == std::string_view::npos ? std::string_view() : Trim(target.substr(blank));
    if (SameLetters(word, "file")) {
        if (!rest.empty()) {
            error.Raise("\"file\" takes nothing after it (the port's file is LPTn.PRN)");
        }
        return {.target = PortTarget::SpoolFile};
    }
    if (SameLetters(word, "cups")) {
        if (!rest.empty() && !PlausibleDestinationName(rest)) {
            error.Raise(Quoted(rest) + " is not a print system destination name");
        }
        return {.target = PortTarget::Cups, .where = std::string(rest)};
    }
    if (SameLetters(word, "pdf")) {
        // The last word may name the paper; one that looks like a paper's
        // name is taken for one, so that a paper the program has not is
        // told rather than made part of the folder.
        const auto lastBlank = rest.find_last_of(" \t");
        const bool oneWord = lastBlank == std::string_view::npos;
        const std::string_view last = oneWord ? rest : rest.substr(lastBlank + 1);
        if (const std::optional<Paper> paper = PaperNamed(last)) {
            const std::string_view folder = oneWord ? "" : Trim(rest.substr(0, lastBlank));
            return {.target = PortTarget::Pdf, .where = std::string(folder), .paper = paper};
        }
        if (LooksLikeAPaper(last)) {
            error.Raise(Quoted(last) +
                        " is no paper the program knows (letter, legal or a4); a folder of that "
                        "name is written with its path (" +
                        Quoted("./" + std::string(last)) + ")");
        }
        return {.target = PortTarget::Pdf, .where = std::string(rest)};
    }
    error.Raise(Quoted(word) + " is no destination; a port goes to file, cups [NAME] or pdf "
                               "[FOLDER] [PAPER]");
}

// With directory "/work", an empty folder gives "/work", "out" gives "/work/out" and "/srv/pdf"
// stays as it is. With "." a relative folder is left alone, and an empty one stays empty, which
// OpenPdfPrinter takes as the current directory.
std::string PdfFolder(const PortRoute& route, const std::string& directory) {
    if (route.where.empty()) {
        return directory == "." ? std::string() : directory;
    }
    if (route.where.front() == '/' || directory == ".") {
        return route.where;
    }
    return directory + "/" + route.where;
}

} // namespace

const PortRoute& PrinterRouting::For(int port) const {
    // Static because a reference to it is returned. For ports 1 to 3 the reference points into
    // this table and lasts only as long as the table does.
    static const PortRoute kDefault;
    if (port < 1 || port > 3) {
        return kDefault;
    }
    return ports[static_cast<std::size_t>(port - 1)];
}

PrinterRouting ParsePrinterRouting(std::string_view text, std::string_view fileName) {
    PrinterRouting routing;
    // Kept apart from the routes because "LPT1 = file" equals the default route, so the table
    // alone cannot show that a port was already named.
    std::array<bool, 3> seen{};
    int lineNumber = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view rawLine = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Blank and comment lines count too, so the number in a message matches the line in the
        // file.
        ++lineNumber;
        const std::string_view line = Trim(WithoutComment(rawLine));
        if (line.empty()) {
            continue;
        }
        const LineError error(fileName, lineNumber);
        // The first "=" splits the line, so a folder may contain another one.
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) {
            error.Raise("expected PORT = DESTINATION, e.g. LPT1 = cups");
        }
        const std::string_view portName = Trim(line.substr(0, equals));
        const std::optional<int> port = PortNumber(portName);
        if (!port) {
            error.Raise(Quoted(portName) + " is no printer port (LPT1, LPT2 or LPT3)");
        }
        const auto index = static_cast<std::size_t>(*port - 1);
        if (seen[index]) {
            error.Raise("LPT" + std::to_string(*port) + " is routed twice");
        }
        seen[index] = true;
        routing.ports[index] = ParseRoute(Trim(line.substr(equals + 1)), error);
    }
    return routing;
}

PrinterRouting ReadPrinterRouting(const std::string& path) {
    std::string text;
    try {
        text = ReadRegularFile(path, kLongestRoutingFile);
    } catch (const RunTimeError& error) {
        // Only a missing file falls back to the default routing; a file that exists but cannot be
        // used stops with an error. Parsing is outside the try, so its errors pass through
        // unchanged.
        switch (error.Code()) {
        case errors::FileNotFound:
            return {};
        case errors::BadFileName:
            throw PrinterRoutingError(path + ": not a plain routing file (a file of at most " +
                                      std::to_string(kLongestRoutingFile) + " bytes)");
        default:
            throw PrinterRoutingError(path + ": cannot be read (error " +
                                      std::to_string(error.Code()) + ")");
        }
    }
    return ParsePrinterRouting(text, path);
}

bool RoutedPrinterReady(const PrinterRouting& routing, int port, const std::string& directory,
                        const GiveUpAsked& giveUp) {
    if (port < 1 || port > 3) {
        return false;
    }
    const PortRoute& route = routing.For(port);
    switch (route.target) {
    case PortTarget::SpoolFile:
        break;
    case PortTarget::Cups:
        return CupsDestinationState(route.where, giveUp, SchedulerBoundFromEnvironment()) ==
               DestinationState::Ready;
    case PortTarget::Pdf: {
        std::string folder = PdfFolder(route, directory);
        if (folder.empty()) {
            folder = ".";
        }
        struct stat status {};
        return PdfLibraryAvailable() && ::stat(folder.c_str(), &status) == 0 &&
               S_ISDIR(status.st_mode) && ::access(folder.c_str(), W_OK | X_OK) == 0;
    }
    }
    return PrinterPortReady(port, directory);
}

std::unique_ptr<PrinterChannel> OpenRoutedPrinter(const PrinterRouting& routing, int port,
                                                  const std::string& directory,
                                                  GiveUpAsked giveUp) {
    if (port < 1 || port > 3) {
        throw RunTimeError(errors::BadFileName);
    }
    const PortRoute& route = routing.For(port);
    switch (route.target) {
    case PortTarget::SpoolFile:
        break;
    case PortTarget::Cups:
        return OpenCupsPrinter(route.where, std::move(giveUp), SchedulerBoundFromEnvironment());
    case PortTarget::Pdf:
        return OpenPdfPrinter(PdfFolder(route, directory), route.paper.value_or(SystemPaper()));
    }
    return OpenPrinterPort(port, directory, kPortStallLimit, std::move(giveUp));
}

} // namespace larkspan::platform

#include "platform/printers/printer_routing.h"

#include "platform/errors/runtime_error.h"
#include "platform/printers/cups_printer.h"
#include "platform/printers/lpt_printer.h"
#include "platform/printers/pdf_printout.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace larkspan::platform {

namespace {

// A routing file is a few short lines; anything much longer is no routing.
constexpr std::size_t kLongestRoutingFile = std::size_t{16} * 1024;

std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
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

// A destination name as the print system allows it: printable, no blanks,
// no "/" or "#".
bool PlausibleDestinationName(std::string_view name) {
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F || c == '/' || c == '#') {
            return false;
        }
    }
    return !name.empty() && name.size() <= 127;
}

class LineError {
public:
    LineError(std::string_view fileName, int line) : prefix_(std::string(fileName) + " line ") {
        prefix_ += std::to_string(line) + ": ";
    }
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
        return {PortTarget::SpoolFile, ""};
    }
    if (SameLetters(word, "cups")) {
        if (!rest.empty() && !PlausibleDestinationName(rest)) {
            error.Raise("\"" + std::string(rest) + "\" is not a print system destination name");
        }
        return {PortTarget::Cups, std::string(rest)};
    }
    if (SameLetters(word, "pdf")) {
        return {PortTarget::Pdf, std::string(rest)};
    }
    error.Raise("\"" + std::string(word) +
                "\" is no destination; a port goes to file, cups [NAME] or pdf [FOLDER]");
}

std::string ReadSmallRegularFile(const std::string& path, bool& missing) {
    missing = false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) {
            missing = true;
            return {};
        }
        throw PrinterRoutingError(path + ": " + std::strerror(errno));
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        throw PrinterRoutingError(path + ": not a regular file");
    }
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            const int error = errno;
            ::close(fd);
            throw PrinterRoutingError(path + ": " + std::strerror(error));
        }
        if (got == 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(got));
        if (text.size() > kLongestRoutingFile) {
            ::close(fd);
            throw PrinterRoutingError(path + ": too long for a printer routing");
        }
    }
    ::close(fd);
    return text;
}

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
    static const PortRoute kDefault;
    if (port < 1 || port > 3) {
        return kDefault;
    }
    return ports[static_cast<std::size_t>(port - 1)];
}

PrinterRouting ParsePrinterRouting(std::string_view text, std::string_view fileName) {
    PrinterRouting routing;
    std::array<bool, 3> seen{};
    int lineNumber = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view rawLine = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++lineNumber;
        const std::string_view line = Trim(rawLine);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        const LineError error(fileName, lineNumber);
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) {
            error.Raise("expected PORT = DESTINATION, e.g. LPT1 = cups");
        }
        const std::string_view portName = Trim(line.substr(0, equals));
        const std::optional<int> port = PortNumber(portName);
        if (!port) {
            error.Raise("\"" + std::string(portName) +
                        "\" is no printer port (LPT1, LPT2 or LPT3)");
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
    bool missing = false;
    const std::string text = ReadSmallRegularFile(path, missing);
    if (missing) {
        return {};
    }
    return ParsePrinterRouting(text, path);
}

void CheckRoutedDestinations(const PrinterRouting& routing, std::string_view fileName) {
    for (int port = 1; port <= 3; ++port) {
        const PortRoute& route = routing.For(port);
        if (route.target != PortTarget::Cups ||
            CupsDestinationState(route.where) != DestinationState::Unknown) {
            continue;
        }
        const std::string lpt = "LPT" + std::to_string(port);
        throw PrinterRoutingError(
            std::string(fileName) + ": " + lpt + ": " +
            (route.where.empty() ? "the print system has no default destination"
                                 : "the print system has no destination \"" + route.where + "\""));
    }
}

bool RoutedPrinterReady(const PrinterRouting& routing, int port, const std::string& directory) {
    if (port < 1 || port > 3) {
        return false;
    }
    const PortRoute& route = routing.For(port);
    switch (route.target) {
    case PortTarget::SpoolFile:
        break;
    case PortTarget::Cups:
        return CupsDestinationState(route.where) == DestinationState::Ready;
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
                                                  const std::string& directory) {
    if (port < 1 || port > 3) {
        throw RunTimeError(errors::BadFileName);
    }
    const PortRoute& route = routing.For(port);
    switch (route.target) {
    case PortTarget::SpoolFile:
        break;
    case PortTarget::Cups:
        return OpenCupsPrinter(route.where);
    case PortTarget::Pdf:
        return OpenPdfPrinter(PdfFolder(route, directory));
    }
    return OpenPrinterPort(port, directory);
}

} // namespace larkspan::platform

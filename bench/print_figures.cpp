// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
// The print run's speed as a user meets it: the time from the key that
// starts "5 - Print All Reports" (the key in the Prepare Printer window) to
// the last byte arriving at the printer port, against the time `cat` takes
// to write the same bytes into the same kind of port, in the same run. The
// port is a named pipe read by this program, so the moment the last byte
// arrives is seen as it happens.
//
//   print_figures [--runs N]
//
// Prints the medians; the exit status is 1 when the run takes more than
// twice cat's time.

#include "record/tax_file.h"
#include "tests/e2e/terminal_harness.h"
#include "tests/reports/report_cases.h"
#include "tests/support/temp_dir.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace larkspan;
using namespace larkspan::e2e;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

namespace {

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The reading end of the port. A writing end of our own stays open, so the
// pipe never reads as ended between the program's runs, and a read blocks
// until bytes come.
class PortReader {
public:
    explicit PortReader(const fs::path& fifo) {
        if (::mkfifo(fifo.c_str(), 0600) != 0) {
            std::perror("mkfifo");
            std::exit(2);
        }
        read_ = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        keepOpen_ = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        ::fcntl(read_, F_SETFL, ::fcntl(read_, F_GETFL) & ~O_NONBLOCK);
    }
    PortReader(const PortReader&) = delete;
    PortReader& operator=(const PortReader&) = delete;
    ~PortReader() {
        ::close(read_);
        ::close(keepOpen_);
    }

    // Reads `expected` bytes; returns when the last of them arrived.
    Clock::time_point ReadAll(std::size_t expected, std::string& into) const {
        into.clear();
        std::vector<char> buffer(65536);
        while (into.size() < expected) {
            const ssize_t n = ::read(read_, buffer.data(), buffer.size());
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                std::perror("read");
                std::exit(2);
            }
            into.append(buffer.data(), static_cast<std::size_t>(n));
        }
        return Clock::now();
    }

private:
    int read_ = -1;
    int keepOpen_ = -1;
};

// `cat file` with its output into the port, as a shell's "cat file > LPT1.PRN".
void StartCat(const fs::path& file, const fs::path& port, pid_t& pid) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, port.c_str(), O_WRONLY, 0);
    const std::string path = file.string();
    char cat[] = "cat";
    std::vector<char> argument(path.begin(), path.end());
    argument.push_back('\0');
    char* argv[] = {cat, argument.data(), nullptr};
    if (posix_spawnp(&pid, "cat", &actions, nullptr, argv, environ) != 0) {
        std::perror("posix_spawnp cat");
        std::exit(2);
    }
    posix_spawn_file_actions_destroy(&actions);
}

} // namespace

int main(int argc, char** argv) {
    int runs = 15;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--runs") {
            runs = std::max(1, std::atoi(argv[i + 1]));
        }
    }
    const fs::path golden =
        fs::path(LARKSPAN_SOURCE_DIR) / "tests/reports/golden/worked_example/5_all.prn";
    const std::string expected = testing::ReadBytes(golden.string());

    Options options;
    options.program = Terminal::LarkspanBinary();
    options.dataFiles = {"QOV90.CFG"};
    for (const auto& entry : fs::directory_iterator(fs::path(LARKSPAN_SOURCE_DIR) / "data")) {
        if (entry.path().extension() == ".TBL") {
            options.dataFiles.push_back(entry.path().filename().string());
        }
    }
    Terminal t(options);
    record::TaxFile::OpenTaxFile((t.Directory() / "SMITH.QOV").string())
        .WriteTaxRecord(reports::cases::WorkedExample());
    const fs::path port = t.Directory() / "LPT1.PRN";
    PortReader reader(port);

    auto require = [&t](bool ok, const char* what) {
        if (!ok) {
            std::fprintf(stderr, "print_figures: %s did not show\n%s\n", what, t.Screen().c_str());
            std::exit(2);
        }
    };
    require(t.WaitFor("Press Any Key to Continue"), "the title");
    t.Type(" ");
    require(t.WaitFor("Press Any Key To Begin"), "the introduction");
    t.Type(" ");
    require(t.WaitFor("ESC - Exit to DOS"), "the main menu");
    t.Type("3");
    require(t.WaitFor("Enter File Name,"), "the file selection");
    t.Type("smith\r");
    require(t.WaitFor("ESC - Main Menu"), "the Print Reports menu");

    std::vector<double> ours;
    std::vector<double> cats;
    std::string paper;
    for (int run = 0; run < runs; ++run) {
        t.Settle(50ms);
        t.Type("5");
        require(t.WaitFor("Press Any Key When Ready"), "the Prepare Printer window");
        t.Settle(50ms);
        const Clock::time_point key = Clock::now();
        t.Type(" ");
        const Clock::time_point last = reader.ReadAll(expected.size(), paper);
        ours.push_back(std::chrono::duration<double, std::milli>(last - key).count());
        if (paper != expected) {
            std::fprintf(stderr,
                         "print_figures: the port received other bytes than the golden file\n");
            return 2;
        }
        // The run says where it went, for 3 seconds or until a key: a key
        // ends it, so that the next run's "5" is not taken by it.
        require(t.WaitFor("Printed to:"), "where the run went");
        t.Type(" ");
        require(t.WaitUntil([&t] { return t.Screen().find("Printed to:") == std::string::npos; }),
                "the menu after the run");
        require(t.WaitForAt(7, 17, " 1 - Worksheet            "), "the menu after the run");

        pid_t pid = 0;
        const Clock::time_point start = Clock::now();
        StartCat(golden, port, pid);
        const Clock::time_point catLast = reader.ReadAll(expected.size(), paper);
        cats.push_back(std::chrono::duration<double, std::milli>(catLast - start).count());
        int status = 0;
        ::waitpid(pid, &status, 0);
    }

    const double oursMs = Median(ours);
    const double catMs = Median(cats);
    std::printf(
        "Print run figures: worked example, \"5 - Print All Reports\", %zu bytes, %d runs\n",
        expected.size(), runs);
    std::printf("  %-52s %10.3f ms\n", "key in Prepare Printer to last byte in the port (median)",
                oursMs);
    std::printf("  %-52s %10.3f ms\n", "cat of the same bytes into the same port (median)", catMs);
    std::printf("  %-52s %10.2f x   (target <= 2 x)\n", "ratio", oursMs / catMs);
    return oursMs <= 2 * catMs ? 0 : 1;
}

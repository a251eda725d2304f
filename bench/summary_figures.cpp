// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
// The summary's speed as a script meets it: `larkspan --summary` over a
// data folder of 20,000 taxpayers, whole process, beside a plain reader
// (bench/plain_reader.py: list the folder, open, read and unpack each
// record, nothing more) over the same files, in turn in the same run; once
// with the names in capitals, as the program makes them, and once in small
// letters, which the program must match without regard to case.
//
//   summary_figures [--runs N]
//
// Prints the medians; the exit status is 1 when the summary takes longer
// than the reader.

#include "bench/program_folder.h"
#include "record/tax_file.h"
#include "tests/reports/report_cases.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int kTaxpayers = 20000;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The folder of the program with its data files, every method of
// depreciation among them; written plainly, as fast as the disk takes it.
class TaxpayerFolder : public larkspan::bench::ProgramFolder {
public:
    explicit TaxpayerFolder(bool capitals) {
        const auto cases = larkspan::reports::cases::AllCases();
        for (int i = 0; i < kTaxpayers; ++i) {
            const auto bytes = larkspan::record::PackTaxRecord(
                cases.at(static_cast<std::size_t>(i) % cases.size()).record());
            const std::string number = std::to_string(100000 + i).substr(1);
            const std::string name = (capitals ? "T" : "t") + number + (capitals ? ".QOV" : ".qov");
            std::ofstream(File(name), std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
        }
    }
};

// The milliseconds the command takes, its output into a file of the folder.
double Timed(const TaxpayerFolder& folder, const std::vector<std::string>& command) {
    const Clock::time_point start = Clock::now();
    folder.Run(command, folder.File("out.txt"));
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    int runs = 7;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--runs") {
            runs = std::max(1, std::atoi(argv[i + 1]));
        }
    }
    const std::string reader = (fs::path(LARKSPAN_SOURCE_DIR) / "bench/plain_reader.py").string();
    std::printf("Summary figures: %d data files, whole process, median of %d runs\n", kTaxpayers,
                runs);
    bool held = true;
    for (const bool capitals : {true, false}) {
        const TaxpayerFolder folder(capitals);
        const std::vector<std::string> summary = {folder.Program().string(), "--summary"};
        const std::vector<std::string> plain = {"python3", reader, "."};
        Timed(folder, summary); // both read from the page cache from here on
        Timed(folder, plain);
        std::vector<double> ours;
        std::vector<double> theirs;
        for (int run = 0; run < runs; ++run) {
            ours.push_back(Timed(folder, summary));
            theirs.push_back(Timed(folder, plain));
        }
        const double oursMs = Median(ours);
        const double readerMs = Median(theirs);
        const char* names = capitals ? "names in capitals" : "names in small letters";
        std::printf("  %-22s larkspan --summary %8.1f ms   plain reader %8.1f ms   %5.2f x"
                    "   (target <= 1 x)\n",
                    names, oursMs, readerMs, oursMs / readerMs);
        held = held && oursMs <= readerMs;
    }
    return held ? 0 : 1;
}

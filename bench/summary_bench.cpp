// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
// The summary of many taxpayers, whole process: `larkspan --summary` and
// `--summary --csv` over a data folder of 1,000 data files (the kept cases
// over and over, every method of depreciation among them, so that each
// rate table is read), into a file; and the same rows worked out in the
// program, without the start and the output.
#include "bench/program_folder.h"
#include "platform/files/folder.h"
#include "tests/reports/report_cases.h"
#include "transfer/summary.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kTaxpayers = 1000;

class ManyTaxpayers : public larkspan::bench::ProgramFolder {
public:
    ManyTaxpayers() {
        const auto cases = larkspan::reports::cases::AllCases();
        for (int i = 0; i < kTaxpayers; ++i) {
            const std::string name = "T" + std::to_string(1000 + i).substr(1) + ".QOV";
            Write(name, cases.at(static_cast<std::size_t>(i) % cases.size()).record());
            names_.push_back(name);
        }
    }
    [[nodiscard]] const std::vector<std::string>& Names() const { return names_; }

private:
    std::vector<std::string> names_;
};

const ManyTaxpayers& Folder() {
    static const ManyTaxpayers folder;
    return folder;
}

void LarkspanSummaryOf1000(benchmark::State& state) {
    const ManyTaxpayers& folder = Folder();
    for (auto _ : state) {
        folder.Run({folder.Program().string(), "--summary"}, folder.File("summary.txt"));
    }
    state.counters["taxpayers"] = kTaxpayers;
}
BENCHMARK(LarkspanSummaryOf1000)->Unit(benchmark::kMillisecond)->UseRealTime();

void LarkspanCsvSummaryOf1000(benchmark::State& state) {
    const ManyTaxpayers& folder = Folder();
    for (auto _ : state) {
        folder.Run({folder.Program().string(), "--summary", "--csv"}, folder.File("summary.csv"));
    }
    state.counters["taxpayers"] = kTaxpayers;
}
BENCHMARK(LarkspanCsvSummaryOf1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The rows alone: each data file read and its figures worked out, the rate
// tables read once for the run.
void SummaryRowsOf1000InTheProgram(benchmark::State& state) {
    const ManyTaxpayers& folder = Folder();
    // The rate tables are read by bare name, where the program works.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path());
    for (auto _ : state) {
        const larkspan::platform::OpenFolder files(folder.Path().string());
        larkspan::depreciation::RateTables table;
        std::vector<larkspan::transfer::SummaryRow> rows;
        for (const std::string& name : folder.Names()) {
            rows.push_back(larkspan::transfer::SummaryRowOf(
                name, files.ReadFile(name, larkspan::record::kMostDataFileBytes), table));
        }
        benchmark::DoNotOptimize(larkspan::transfer::SummaryTable(rows).data());
    }
    std::filesystem::current_path(before);
}
BENCHMARK(SummaryRowsOf1000InTheProgram)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
// Printing without the screen, whole process: `larkspan --print all SMITH`
// of one record into a file, against `cat` writing the same bytes into the
// same kind of file, in the same run; and the rendering of those bytes as a
// PDF in the program.
#include "bench/program_folder.h"
#include "platform/printers/pdf_printout.h"
#include "tests/reports/report_cases.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The program's folder with SMITH.QOV holding the worked example; the
// printout that `cat` copies is the program's own, kept as "all.prn".
class PrintFolder : public larkspan::bench::ProgramFolder {
public:
    PrintFolder() {
        Write("SMITH.QOV", larkspan::reports::cases::WorkedExample());
        Run({Program().string(), "--print", "all", "--output", "all.prn", "SMITH"}, "/dev/null");
    }
};

const PrintFolder& Folder() {
    static const PrintFolder folder;
    return folder;
}

void LarkspanPrintAll(benchmark::State& state) {
    const PrintFolder& folder = Folder();
    for (auto _ : state) {
        folder.Run({folder.Program().string(), "--print", "all", "SMITH"}, folder.File("out.prn"));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(fs::file_size(folder.File("all.prn"))));
}
BENCHMARK(LarkspanPrintAll)->Unit(benchmark::kMillisecond)->UseRealTime();

void CatOfTheSameBytes(benchmark::State& state) {
    const PrintFolder& folder = Folder();
    for (auto _ : state) {
        folder.Run({"cat", "all.prn"}, folder.File("out.prn"));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(fs::file_size(folder.File("all.prn"))));
}
BENCHMARK(CatOfTheSameBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

void RenderPrintAllAsPdf(benchmark::State& state) {
    const std::string printout = ReadAll(Folder().File("all.prn"));
    std::size_t size = 0;
    for (auto _ : state) {
        const std::string pdf = larkspan::platform::RenderPdf(
            larkspan::platform::LayOutSheets(printout), "Larkspan 1990: SMITH all",
            larkspan::platform::Paper::Letter);
        size = pdf.size();
        benchmark::DoNotOptimize(pdf.data());
    }
    state.counters["pdf_bytes"] = static_cast<double>(size);
}
BENCHMARK(RenderPrintAllAsPdf)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
// One full deduction computation as a print run does it: the MACRS table is
// read from its file in the current directory, then every figure worked out;
// and the working out alone.
#include "reports/deduction.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A scratch directory holding a copy of the shipped MACRS.TBL, made current
// for the benchmark and removed afterwards.
class TableDirectory {
public:
    TableDirectory() : previous_(fs::current_path()) {
        std::string pattern = (fs::temp_directory_path() / "larkspan-bench-XXXXXX").string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (::mkdtemp(name.data()) == nullptr) {
            std::abort();
        }
        path_ = name.data();
        fs::copy_file(fs::path(LARKSPAN_SOURCE_DIR) / "data" / "MACRS.TBL", path_ / "MACRS.TBL");
        fs::current_path(path_);
    }
    TableDirectory(const TableDirectory&) = delete;
    TableDirectory& operator=(const TableDirectory&) = delete;
    ~TableDirectory() {
        std::error_code ignored;
        fs::current_path(previous_, ignored);
        fs::remove_all(path_, ignored);
    }

private:
    fs::path previous_;
    fs::path path_;
};

larkspan::record::TaxRecord OwnedHome() {
    larkspan::record::TaxRecord r;
    r.OfficeArea = 300;
    r.HomeArea = 1500;
    r.InServiceDate = "061590";
    r.MortgageInterest = 6000;
    r.PropertyTax = 1500;
    r.ElectricUtilities = 900;
    r.GasUtilities = 600;
    r.OtherUtilities = 300;
    r.Insurance = 400;
    r.Maintenance = 200;
    r.IndirectCarryForward = 150;
    r.DepreciationCarryForward = 100;
    r.BusinessExpenses = 2000;
    r.GrossProfit = 4000;
    r.CostBasis = 100000;
    return r;
}

void BM_ComputeDeductionWithTableRead(benchmark::State& state) {
    TableDirectory directory;
    const larkspan::record::TaxRecord home = OwnedHome();
    for (auto _ : state) {
        // Each print run starts from the record as read from its file, and
        // reads its rate table.
        larkspan::depreciation::RateTables tables;
        const larkspan::record::TaxRecord record = larkspan::reports::NormalisedForReports(home);
        larkspan::reports::DeductionFigures figures = larkspan::reports::ComputeDeduction(
            record, larkspan::reports::DeductionRateTable(record, tables));
        benchmark::DoNotOptimize(figures);
    }
}
BENCHMARK(BM_ComputeDeductionWithTableRead);

// The arithmetic alone, the table read once before: what each further
// taxpayer of a summary or a --print of many names costs.
void BM_ComputeDeduction(benchmark::State& state) {
    TableDirectory directory;
    const larkspan::record::TaxRecord record = larkspan::reports::NormalisedForReports(OwnedHome());
    larkspan::depreciation::RateTables tables;
    const larkspan::core::DepreciationTable* table =
        larkspan::reports::DeductionRateTable(record, tables);
    for (auto _ : state) {
        larkspan::reports::DeductionFigures figures =
            larkspan::reports::ComputeDeduction(record, table);
        benchmark::DoNotOptimize(figures);
    }
}
BENCHMARK(BM_ComputeDeduction);

} // namespace

BENCHMARK_MAIN();

// Printing without the screen, whole process: `larkspan --print all SMITH`
// of one record into a file, against `cat` writing the same bytes into the
// same kind of file, in the same run; and the rendering of those bytes as a
// PDF in the program.
#include "platform/printers/pdf_printout.h"
#include "record/tax_file.h"
#include "tests/reports/report_cases.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The program's folder: the shipped files and SMITH.QOV with the worked
// example; the printout that `cat` copies is the program's own, kept as
// "all.prn".
class ProgramFolder {
public:
    ProgramFolder() {
        std::string pattern = (fs::temp_directory_path() / "larkspan-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        path_ = pattern;
        for (const auto& entry : fs::directory_iterator(fs::path(LARKSPAN_SOURCE_DIR) / "data")) {
            fs::copy_file(entry.path(), path_ / entry.path().filename());
        }
        larkspan::record::TaxFile::OpenTaxFile((path_ / "SMITH.QOV").string())
            .WriteTaxRecord(larkspan::reports::cases::WorkedExample());
        // The program beside this benchmark's folder in the build tree.
        program_ = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "larkspan";
        Run({program_.string(), "--print", "all", "--output", "all.prn", "SMITH"}, "/dev/null");
    }
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;
    ~ProgramFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }

    // Runs the command in the folder with its standard output into `out`
    // (truncated first); aborts unless it succeeds.
    void Run(const std::vector<std::string>& command, const std::string& out) const {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, path_.c_str());
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::vector<char*> argv;
        std::vector<std::string> words = command;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        pid_t pid = 0;
        const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        if (spawned != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0) {
            std::abort();
        }
    }

    [[nodiscard]] std::string File(const char* name) const { return (path_ / name).string(); }
    [[nodiscard]] const fs::path& Program() const { return program_; }

private:
    fs::path path_;
    fs::path program_;
};

const ProgramFolder& Folder() {
    static const ProgramFolder folder;
    return folder;
}

void LarkspanPrintAll(benchmark::State& state) {
    const ProgramFolder& folder = Folder();
    for (auto _ : state) {
        folder.Run({folder.Program().string(), "--print", "all", "SMITH"}, folder.File("out.prn"));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(fs::file_size(folder.File("all.prn"))));
}
BENCHMARK(LarkspanPrintAll)->Unit(benchmark::kMillisecond)->UseRealTime();

void CatOfTheSameBytes(benchmark::State& state) {
    const ProgramFolder& folder = Folder();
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

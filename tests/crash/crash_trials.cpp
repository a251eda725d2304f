// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
//
// make crash: every way the program writes a file, killed (SIGKILL, which
// nothing can catch or clean up after) in the middle, and what it leaves
// looked at after each kill. Two kinds of kill:
// - at random moments, within the time the write takes when left alone
//   (LARKSPAN_CRASH_TRIALS of them per case, 25 unless set);
// - placed: run under strace, the write is held at the entry of the K-th
//   call of one system call that changes a file (the rename after the
//   link, the cut after the write...) and killed there, for every such call
//   it makes.
// After each kill every file is as it was before or as the write leaves it
// (a printer port's file: what it held, and then a part of the run), and
// nothing else is there but the program's own leftover of a rename
// (".NAME.xxxxxxxx"); once the same write has run again, not even that.
//
// The writes are the program's own (the batch commands, run as the real
// program) and the library's that the screens use (this program run as a
// worker: `crash_trials --work CASE`, in the trial's folder).

#include "config/settings_file.h"
#include "platform/errors/runtime_error.h"
#include "platform/files/files.h"
#include "platform/printers/lpt_printer.h"
#include "record/tax_file.h"
#include "tests/support/kill_trials.h"
#include "tests/support/temp_dir.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace larkspan::crash {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::WriteBytes;

// ---- The writes the worker makes ------------------------------------------

record::TaxRecord Taxpayer(float rent) {
    record::TaxRecord r;
    record::FreshTaxRecord(r);
    r.LastName = "SMITH               ";
    r.FirstName = "JOHN           ";
    r.Ssn = "123456789";
    r.Rent = rent;
    return r;
}

std::string RecordBytes(float rent) {
    const record::RecordBytes bytes = record::PackTaxRecord(Taxpayer(rent));
    return {bytes.begin(), bytes.end()};
}

core::Settings SettingsWithDataPath(std::string dataPath) {
    core::Settings s;
    s.NoSnowSuppression = 1;
    s.DataPath = std::move(dataPath);
    return s;
}

const char* const kLongDataPath = "C:\\TAXES\\1990\\CLIENTS\\";

// What a print run sends to a port: sixty lines, a name and an SSN among them.
std::string PrintRun() {
    std::string bytes;
    for (int line = 1; line <= 60; ++line) {
        bytes += "Line " + std::to_string(line) + " of SMITH, JOHN  SSN: 123-45-6789\r\n";
    }
    return bytes + "\f";
}

// Runs the worker's part of `name` in the current directory: 0 when done.
int Work(const std::string& name) {
    try {
        // The same writes on a file system that cannot make unnamed files.
        std::optional<platform::InjectedFileFault> named;
        std::string what = name;
        if (what.ends_with("-named")) {
            named.emplace(platform::FileOperation::MakeUnnamed, EOPNOTSUPP);
            what.resize(what.size() - 6);
        }
        if (what == "save") {
            record::TaxFile::OpenTaxFile("SMITH.QOV").WriteTaxRecord(Taxpayer(2));
        } else if (what == "create") {
            record::TaxFile::OpenTaxFile("NEW.QOV").WriteNewTaxRecord(Taxpayer(2));
        } else if (what == "settings-shorter") {
            config::WriteSettingsFile("QOV90.CFG", SettingsWithDataPath(""));
        } else if (what == "settings-longer") {
            config::WriteSettingsFile("QOV90.CFG", SettingsWithDataPath(kLongDataPath));
        } else if (what == "spool") {
            const auto port = platform::OpenPrinterPort(1, ".");
            const std::string run = PrintRun();
            for (std::size_t at = 0; at < run.size(); at += 48) {
                port->Write(std::string_view(run).substr(at, 48));
            }
            port->Close();
        } else {
            return 2;
        }
        return 0;
    } catch (const platform::RunTimeError&) {
        return 1;
    }
}

// ---- The cases --------------------------------------------------------------

fs::path Program() {
    return LARKSPAN_PROGRAM;
}

fs::path Self() {
    return fs::read_symlink("/proc/self/exe");
}

// The program's own files, as it is shipped, and a taxpayer.
void ProgramFolder(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(fs::path(LARKSPAN_SOURCE_DIR) / "data")) {
        fs::copy_file(entry.path(), folder / entry.path().filename());
    }
    WriteBytes((folder / "SMITH.QOV").string(), RecordBytes(1));
    fs::permissions(folder / "SMITH.QOV", fs::perms::owner_read | fs::perms::owner_write);
}

void PrivateFile(const fs::path& path, const std::string& bytes) {
    WriteBytes(path.string(), bytes);
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
}

// ---- Running a write ----------------------------------------------------------

// Starts `command` in `folder` as the leader of a process group of its own
// (so that a kill reaches strace and what it traces at once), its standard
// files on /dev/null or `out`; `trace`, when given, becomes descriptor 3.
pid_t Start(const std::vector<std::string>& command, const fs::path& folder, int out = -1,
            int trace = -1) {
    std::vector<char*> argv;
    argv.reserve(command.size() + 1);
    for (const std::string& part : command) {
        argv.push_back(const_cast<char*>(part.c_str()));
    }
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::setpgid(0, 0);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, STDIN_FILENO);
        ::dup2(out >= 0 ? out : null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        if (trace >= 0) {
            ::dup2(trace, 3);
        }
        if (::chdir(folder.c_str()) != 0) {
            ::_exit(126);
        }
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::setpgid(child, child);
    return child;
}

// Waits for the process group `Start` made to be gone, strace and what it
// traced alike, and gives the status of its leader. A traced program killed
// while strace holds it ends only once strace has; this program is the
// subreaper of its children's children (see main), so that it can wait for
// that one too, and no next step begins while a killed write still holds a
// file.
int Finish(pid_t leader) {
    int leaderStatus = 0;
    for (;;) {
        int status = 0;
        const pid_t ended = ::waitpid(-leader, &status, 0);
        if (ended < 0 && errno == EINTR) {
            continue;
        }
        if (ended < 0) {
            return leaderStatus;
        }
        if (ended == leader) {
            leaderStatus = status;
        }
    }
}

// The standard output of `command` run to its end in `folder`.
std::string OutputOf(const std::vector<std::string>& command, const fs::path& folder) {
    int pipe[2];
    if (::pipe(pipe) != 0) {
        return {};
    }
    const pid_t child = Start(command, folder, pipe[1]);
    ::close(pipe[1]);
    std::string out;
    char piece[4096];
    for (ssize_t got; (got = ::read(pipe[0], piece, sizeof piece)) != 0;) {
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            break;
        }
        out.append(piece, static_cast<std::size_t>(got));
    }
    ::close(pipe[0]);
    Finish(child);
    return out;
}

std::string ExportOf(const fs::path& folder) {
    return OutputOf({Program().string(), "--export", "SMITH"}, folder);
}

struct Case {
    const char* name;
    std::function<void(const fs::path&)> setUp;
    // The command, run in the folder: the worker's case, or the program's
    // arguments.
    std::vector<std::string> command;
    // A file appended to: after a kill, its old bytes and then a part of the
    // new ones.
    const char* appended = nullptr;
    // A folder of new PDFs, named by the time: each one in it must be whole.
    const char* pdfs = nullptr;
    friend void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }
};

std::vector<std::string> Worker(const char* what) {
    return {Self().string(), "--work", what};
}

std::vector<std::string> Batch(std::initializer_list<const char*> arguments) {
    std::vector<std::string> command = {Program().string()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}

void WithBackupLink(const fs::path& folder) {
    ProgramFolder(folder);
    fs::create_hard_link(folder / "SMITH.QOV", folder / "BACKUP.QOV");
}

void WithLongSettings(const fs::path& folder) {
    ProgramFolder(folder);
    config::WriteSettingsFile((folder / "QOV90.CFG").string(), SettingsWithDataPath(kLongDataPath));
}

void ForExport(const fs::path& folder) {
    ProgramFolder(folder);
    PrivateFile(folder / "out.json", "{}\n");
    PrivateFile(folder / "out.txt", "an older printout\n");
    PrivateFile(folder / "SMITH.json", "");
}

const Case kCases[] = {
    {"SaveInPlace", ProgramFolder, Worker("save")},
    {"SaveOfAHardLinkedFile", WithBackupLink, Worker("save")},
    {"SaveOfAHardLinkedFileWithoutUnnamedFiles", WithBackupLink, Worker("save-named")},
    {"Creation", ProgramFolder, Worker("create")},
    {"CreationWithoutUnnamedFiles", ProgramFolder, Worker("create-named")},
    {"SettingsShorter", WithLongSettings, Worker("settings-shorter")},
    {"SettingsLonger", ProgramFolder, Worker("settings-longer")},
    {"SettingsShorterWithoutUnnamedFiles", WithLongSettings, Worker("settings-shorter-named")},
    {"SpoolFile",
     [](const fs::path& folder) {
         ProgramFolder(folder);
         PrivateFile(folder / "LPT1.PRN", "an earlier run\r\n\f");
     },
     Worker("spool"), "LPT1.PRN"},
    {"BatchExportToAFile", ForExport, Batch({"--export", "SMITH", "--output", "out.json"})},
    {"BatchPrintToAFile", ForExport, Batch({"--print", "all", "--output", "out.txt", "SMITH"})},
    {"BatchImport",
     [](const fs::path& folder) {
         ProgramFolder(folder);
         PrivateFile(folder / "SMITH.json", ExportOf(folder));
     },
     Batch({"--import", "SMITH.json", "--as", "JONES"})},
    {"BatchPdfs",
     [](const fs::path& folder) {
         ProgramFolder(folder);
         fs::create_directory(folder / "pdfs");
     },
     Batch({"--print", "all", "--pdf", "pdfs", "SMITH"}), nullptr, "pdfs"},
};

// ---- What a folder holds ----------------------------------------------------

struct File {
    std::string bytes;
    mode_t mode = 0;
    friend bool operator==(const File&, const File&) = default;
};
using State = std::map<std::string, File>; // by the path inside the folder

State StateOf(const fs::path& folder) {
    State state;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        struct stat status {};
        if (::lstat(entry.path().c_str(), &status) == 0 && !S_ISDIR(status.st_mode)) {
            state[fs::relative(entry.path(), folder).string()] = {ReadBytes(entry.path().string()),
                                                                  status.st_mode & 07777};
        }
    }
    return state;
}

bool WholePdf(const std::string& bytes) {
    const auto end = bytes.rfind("%%EOF");
    return bytes.starts_with("%PDF-") && end != std::string::npos &&
           bytes.find_first_not_of("\r\n", end + 5) == std::string::npos;
}

// What is wrong with the folder after a kill, given what it held before
// the write and what the write leaves when not killed; with `leftovers`,
// a leftover of a rename is no fault (the next write removes it).
std::vector<std::string> Faults(const Case& c, const State& before, const State& after,
                                const fs::path& folder, bool leftovers) {
    std::vector<std::string> faults;
    const State now = StateOf(folder);
    auto known = [&](const std::string& path) {
        return before.contains(path) || after.contains(path);
    };
    auto leftoverOfKnown = [&](const std::string& path) {
        const fs::path p(path);
        for (const State* state : {&before, &after}) {
            for (const auto& [name, file] : *state) {
                if (fs::path(name).parent_path() == p.parent_path() &&
                    testing::IsLeftoverOf(p.filename().string(),
                                          fs::path(name).filename().string())) {
                    return true;
                }
            }
        }
        return false;
    };
    for (const auto& [path, file] : now) {
        const fs::path p(path);
        if (c.pdfs != nullptr && p.parent_path() == c.pdfs && p.extension() == ".pdf") {
            if (!WholePdf(file.bytes) || file.mode != 0600) {
                faults.push_back(path + " is no whole private PDF (" +
                                 std::to_string(file.bytes.size()) + " bytes)");
            }
        } else if (known(path)) {
            const auto was = before.find(path);
            const auto will = after.find(path);
            bool good = (was != before.end() && file == was->second) ||
                        (will != after.end() && file == will->second);
            if (c.appended != nullptr && path == c.appended && was != before.end() &&
                will != after.end()) {
                good = file.mode == was->second.mode && file.bytes.starts_with(was->second.bytes) &&
                       (!leftovers || will->second.bytes.starts_with(file.bytes));
                good = good || !leftovers; // a run after a part of one appends to it
            }
            if (!good) {
                faults.push_back(path + " is neither the old file nor the new (" +
                                 std::to_string(file.bytes.size()) + " bytes, mode " +
                                 std::to_string(file.mode) + ")");
            }
        } else if (!(leftovers && leftoverOfKnown(path))) {
            faults.push_back("left " + path + " (" + std::to_string(file.bytes.size()) + " bytes)");
        }
    }
    for (const State* state : {&before, &after}) {
        for (const auto& [path, file] : *state) {
            const bool pdf = c.pdfs != nullptr && fs::path(path).parent_path() == c.pdfs;
            if (!pdf && !now.contains(path) && before.contains(path) && after.contains(path)) {
                faults.push_back(path + " is gone");
            }
        }
    }
    return faults;
}

void Empty(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        fs::remove_all(entry.path());
    }
}

// ---- The trials --------------------------------------------------------------

// The system calls that change a file, at whose entry a placed kill lands:
// after each step before it and before its own.
const char* const kSteps[] = {"write",  "pwrite64", "fsync",     "fchmod",    "fchown",
                              "linkat", "renameat", "renameat2", "ftruncate", "unlinkat"};

int TrialsPerCase() {
    const char* count = std::getenv("LARKSPAN_CRASH_TRIALS");
    return count != nullptr && *count != '\0' ? std::atoi(count) : 25;
}

class CrashTrials : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        const Case& c = GetParam();
        c.setUp(folder());
        before_ = StateOf(folder());
        const auto start = std::chrono::steady_clock::now();
        const int status = Finish(Start(c.command, folder()));
        took_ = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now() - start);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the write alone failed";
        after_ = StateOf(folder());
        ASSERT_NE(before_, after_) << "the write changed nothing";
    }

    fs::path folder() const { return dir_.Path(); }

    // Looks at the folder after a kill, runs the same write again and looks
    // once more; a fault is told with the trial it came from.
    void Check(const std::string& trial) {
        const Case& c = GetParam();
        const State killed = StateOf(folder());
        ++(killed == before_ ? asBefore_ : killed == after_ ? asAfter_ : between_);
        for (const std::string& fault : Faults(c, before_, after_, folder(), true)) {
            ADD_FAILURE() << trial << ": " << fault;
        }
        Finish(Start(c.command, folder()));
        for (const std::string& fault : Faults(c, before_, after_, folder(), false)) {
            ADD_FAILURE() << trial << ", after the next write: " << fault;
        }
    }

    void Fresh() {
        Empty(folder());
        GetParam().setUp(folder());
    }

    testing::TempDir dir_;
    State before_;
    State after_;
    std::chrono::microseconds took_{};
    // How the kills left the folder: as before the write, as after it, or
    // in between (a file old and another new, a leftover, a part of a run).
    int asBefore_ = 0;
    int asAfter_ = 0;
    int between_ = 0;

    [[nodiscard]] std::string Outcomes() const {
        return std::to_string(asBefore_) + " left it as before, " + std::to_string(asAfter_) +
               " as after, " + std::to_string(between_) + " in between";
    }
};

TEST_P(CrashTrials, AtRandomMoments) {
    const int trials = TrialsPerCase();
    std::mt19937 moments(1990);
    std::uniform_int_distribution<long> after(0, static_cast<long>(took_.count()));
    for (int trial = 0; trial < trials; ++trial) {
        Fresh();
        const long moment = after(moments);
        const pid_t child = Start(GetParam().command, folder());
        std::this_thread::sleep_for(std::chrono::microseconds(moment));
        ::kill(-child, SIGKILL);
        Finish(child);
        Check("trial " + std::to_string(trial) + " (killed after " + std::to_string(moment) +
              " us)");
    }
    std::printf("%s: %d kills at random moments within %ld us: %s\n", GetParam().name, trials,
                static_cast<long>(took_.count()), Outcomes().c_str());
}

// Holds the write at the entry of the `when`-th call of `step` and kills it
// there: false when the write ended first, making fewer such calls.
bool KilledAtStep(const std::vector<std::string>& command, const fs::path& folder,
                  const std::string& step, int when) {
    int trace[2];
    if (::pipe(trace) != 0) {
        return false;
    }
    std::vector<std::string> traced = {
        "strace", "-qq",
        "-e",     "signal=none",
        "-o",     "/dev/fd/3",
        "-e",     "trace=" + step,
        "-e",     "inject=" + step + ":delay_enter=20s:when=" + std::to_string(when),
        "--"};
    traced.insert(traced.end(), command.begin(), command.end());
    const pid_t child = Start(traced, folder, -1, trace[1]);
    ::close(trace[1]);
    // Each call is one line, begun at its entry: the call held is the one
    // whose line begins after when - 1 whole ones.
    int lines = 0;
    bool begun = false;
    bool killed = false;
    char piece[4096];
    for (ssize_t got; !killed && (got = ::read(trace[0], piece, sizeof piece)) != 0;) {
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        for (ssize_t i = 0; i < got && !killed; ++i) {
            if (piece[i] == '\n') {
                ++lines;
                begun = false;
            } else if (!begun) {
                begun = true;
                if (lines == when - 1) {
                    ::kill(-child, SIGKILL);
                    killed = true;
                }
            }
        }
    }
    ::close(trace[0]);
    Finish(child);
    return killed;
}

TEST_P(CrashTrials, AtEveryStepThatChangesAFile) {
    std::string counts;
    int total = 0;
    for (const char* step : kSteps) {
        int calls = 0;
        for (int when = 1;; ++when) {
            Fresh();
            if (!KilledAtStep(GetParam().command, folder(), step, when)) {
                break;
            }
            ++calls;
            Check(std::string("killed at ") + step + " #" + std::to_string(when));
        }
        if (calls > 0) {
            counts += std::string(counts.empty() ? "" : ", ") + step + " " + std::to_string(calls);
            total += calls;
        }
    }
    std::printf("%s: %d kills placed (%s): %s\n", GetParam().name, total, counts.c_str(),
                Outcomes().c_str());
    EXPECT_GT(total, 0) << "no step of the write was ever reached";
}

INSTANTIATE_TEST_SUITE_P(EveryWrite, CrashTrials, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& one) {
                             return std::string(one.param.name);
                         });

} // namespace
} // namespace larkspan::crash

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--work") {
        return larkspan::crash::Work(argv[2]);
    }
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

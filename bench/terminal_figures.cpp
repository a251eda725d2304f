// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
// Whole-process figures of the program on a terminal, measured through the
// end-to-end harness (a pty of 80 x 25 read by libvterm):
//   (a) CPU used while the program waits for a key, over 10 seconds;
//   (b) bytes sent to the terminal for a one-cell change, and for a repaint
//       of every cell;
//   (c) time from exec to the first full frame, and peak memory, beside the
//       same for `dialog --infobox` measured in the same run;
//   (d) in the main menu and in the data entry form: CPU while waiting, and
//       the bytes of one keystroke against the least its changed cells need.
//
//   terminal_figures [--runs N] [--idle-seconds S]
//
// Prints a table; the exit status is 1 when a figure misses its limit.

#include "platform/terminal/colour_fallback.h"
#include "tests/e2e/terminal_harness.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace larkspan::e2e;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::string_view kTitleText = "Press Any Key to Continue";
constexpr std::string_view kDialogText = "Larkspan 1990 benchmark";

// CPU time of a process so far, in nanoseconds: the scheduler's own account
// (/proc/PID/schedstat), finer than the clock ticks of /proc/PID/stat.
std::optional<long long> CpuNanoseconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
    long long onCpu = 0;
    if (!(in >> onCpu)) {
        return std::nullopt;
    }
    return onCpu;
}

// utime + stime in clock ticks, for a second opinion.
std::optional<long long> CpuTicks(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos) {
        return std::nullopt;
    }
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    long long utime = 0;
    long long stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) {
            utime = std::stoll(field);
        } else if (i == 15) {
            stime = std::stoll(field);
        }
    }
    return utime + stime;
}

std::string FindInPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        std::string candidate = dir;
        candidate += "/";
        candidate += name;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return {};
}

double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Subject {
    std::string name;
    Options options;
    std::string_view frameText; // shows when the first frame is complete
};

// The real program, at its title screen.
Subject ProgramUnderTest() {
    Subject larkspan{"larkspan", {}, kTitleText};
    larkspan.options.program = Terminal::LarkspanBinary();
    larkspan.options.dataFiles = {"QOV90.CFG"};
    return larkspan;
}

struct StartFigures {
    double medianMs = 0;
    double peakKiB = 0;
    std::size_t frameBytes = 0;
    int runs = 0;
};

// One start as the start-up figures count it.
struct StartSubject {
    Options options;
    std::string_view text; // shows when the first frame is complete
    bool endsByItself = false;
    std::vector<double> times;
    std::vector<double> peaks;
    std::size_t frameBytes = 0;

    // Exec to first full frame: from just before the pty is made until the
    // last byte of the frame (the frame's text shows, then the output is
    // quiet for 50 ms, which is not counted). Peak memory from the ended
    // process.
    void StartOnce() {
        const auto start = Clock::now();
        Terminal t(options);
        if (!t.WaitFor(text)) {
            return;
        }
        t.Settle(std::chrono::milliseconds(50));
        times.push_back(
            std::chrono::duration<double, std::milli>(t.LastOutputTime() - start).count());
        frameBytes = t.Output().size();
        if (!endsByItself) {
            t.Signal(SIGTERM);
        }
        if (auto status = t.WaitExit(); status && t.Usage()) {
            peaks.push_back(static_cast<double>(t.Usage()->ru_maxrss));
        }
    }

    [[nodiscard]] StartFigures Figures() const {
        return {Median(times), Median(peaks), frameBytes, static_cast<int>(times.size())};
    }
};

// The program's starts and dialog's taken in turn, so that a busy moment of
// the machine falls on both alike.
std::pair<StartFigures, StartFigures> MeasureStarts(StartSubject ours,
                                                    std::optional<StartSubject> theirs, int runs) {
    for (int i = 0; i < runs; ++i) {
        ours.StartOnce();
        if (theirs) {
            theirs->StartOnce();
        }
    }
    return {ours.Figures(), theirs ? theirs->Figures() : StartFigures{}};
}

struct IdleFigures {
    double cpuMs = -1;
    long long ticks = -1;
    double seconds = 0;
};

// The CPU the program uses over `seconds` while it waits where it is.
IdleFigures IdleFor(const Terminal& t, int seconds) {
    IdleFigures figures;
    const auto ns0 = CpuNanoseconds(t.Pid());
    const auto ticks0 = CpuTicks(t.Pid());
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const auto ns1 = CpuNanoseconds(t.Pid());
    const auto ticks1 = CpuTicks(t.Pid());
    figures.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (ns0 && ns1) {
        figures.cpuMs = static_cast<double>(*ns1 - *ns0) / 1e6;
    }
    if (ticks0 && ticks1) {
        figures.ticks = *ticks1 - *ticks0;
    }
    return figures;
}

IdleFigures MeasureIdle(const Subject& subject, int seconds) {
    Terminal t(subject.options);
    if (!t.WaitFor(subject.frameText)) {
        return {};
    }
    t.Settle(std::chrono::milliseconds(200));
    return IdleFor(t, seconds);
}

struct ByteFigures {
    double oneCell = -1;
    double fullRepaint = -1;
    std::size_t firstFrame = 0;
};

// The probe changes one cell on "X" and every cell on "R".
ByteFigures MeasureBytes(const std::string& term) {
    ByteFigures figures;
    Options options;
    options.program = Terminal::ProbeBinary();
    options.term = term;
    Terminal t(options);
    if (!t.WaitForAt(10, 1, "READY")) {
        return figures;
    }
    t.Settle();
    figures.firstFrame = t.Output().size();
    auto bytesFor = [&](const char* key) {
        const std::size_t before = t.Output().size();
        t.Type(key);
        t.Settle(std::chrono::milliseconds(50));
        return static_cast<double>(t.Output().size() - before);
    };
    std::vector<double> one;
    std::vector<double> full;
    for (int i = 0; i < 10; ++i) {
        one.push_back(bytesFor("X"));
        full.push_back(bytesFor("R"));
    }
    figures.oneCell = *std::max_element(one.begin(), one.end());
    figures.fullRepaint = Median(full);
    return figures;
}

struct MenuFigures {
    IdleFigures idle;
    double moveBytes = -1;
    double leastBytes = -1;
    int changedCells = 0;
};

struct CellState {
    std::string glyph;
    int foreground = -1;
    int background = -1;
    friend bool operator==(const CellState&, const CellState&) = default;
};

std::vector<CellState> Cells(const Terminal& t) {
    std::vector<CellState> cells;
    for (int row = 1; row <= t.Rows(); ++row) {
        for (int column = 1; column <= t.Columns(); ++column) {
            const CellView view = t.Cell(row, column);
            cells.push_back({view.glyph, view.foreground.Bios().value_or(-1),
                             view.background.Bios().value_or(-1)});
        }
    }
    return cells;
}

// The fewest bytes a terminal needs to change the cells that differ: for
// each run of changed cells on a row one cursor move, a colour change
// wherever the colours differ from the cell written before, and the glyphs.
double LeastBytes(const std::vector<CellState>& before, const std::vector<CellState>& after,
                  int columns, int& changed) {
    auto digits = [](int n) { return static_cast<double>(std::to_string(n).size()); };
    // ESC [ 38;5;f ; 48;5;b m: the CGA's colours from the 256-colour
    // palette, as the measured terminal (xterm-256color) takes them.
    auto index = [&digits](int bios) {
        return bios < 0 ? 2.0 : digits(larkspan::platform::Cga256Index(bios));
    };
    auto colourBytes = [&index](const CellState& c) {
        return 2.0 + 5 + index(c.foreground) + 1 + 5 + index(c.background) + 1;
    };
    double bytes = 0;
    changed = 0;
    const CellState* last = nullptr;
    bool inRun = false;
    for (std::size_t i = 0; i < after.size(); ++i) {
        const int row = static_cast<int>(i) / columns + 1;
        const int column = static_cast<int>(i) % columns + 1;
        if (column == 1) {
            inRun = false;
        }
        if (before[i] == after[i]) {
            inRun = false;
            continue;
        }
        ++changed;
        if (!inRun) {
            bytes += 4 + digits(row) + digits(column); // ESC [ row ; column H
            inRun = true;
        }
        if (last == nullptr || last->foreground != after[i].foreground ||
            last->background != after[i].background) {
            bytes += colourBytes(after[i]);
        }
        bytes += static_cast<double>(after[i].glyph.size());
        last = &after[i];
    }
    return bytes;
}

// The real program at its main menu: the CPU it uses waiting there, and the
// bytes one move of the highlight (Down from item 1 to item 2) sends.
MenuFigures MeasureMenu(int seconds) {
    MenuFigures figures;
    Options options;
    options.program = Terminal::LarkspanBinary();
    options.dataFiles = {"QOV90.CFG"};
    Terminal t(options);
    if (!t.WaitFor(kTitleText)) {
        return figures;
    }
    t.Type(" ");
    if (!t.WaitFor("Press Any Key To Begin")) {
        return figures;
    }
    t.Type(" ");
    if (!t.WaitFor("ESC - Exit to DOS")) {
        return figures;
    }
    t.Settle(std::chrono::milliseconds(200));
    figures.idle = IdleFor(t, seconds);

    const std::vector<CellState> before = Cells(t);
    const std::size_t sent = t.Output().size();
    t.Press(Key::Down);
    t.Settle(std::chrono::milliseconds(100));
    figures.moveBytes = static_cast<double>(t.Output().size() - sent);
    figures.leastBytes = LeastBytes(before, Cells(t), t.Columns(), figures.changedCells);
    return figures;
}

// Bytes one keystroke sends, against the least its changed cells need.
struct KeystrokeFigures {
    double bytes = -1;
    double leastBytes = -1;
    int changedCells = 0;

    [[nodiscard]] double Ratio() const { return leastBytes > 0 ? bytes / leastBytes : -1; }
};

KeystrokeFigures MeasureKeystroke(Terminal& t, const std::function<void()>& press) {
    KeystrokeFigures figures;
    const std::vector<CellState> before = Cells(t);
    const std::size_t sent = t.Output().size();
    press();
    t.Settle(std::chrono::milliseconds(100));
    figures.bytes = static_cast<double>(t.Output().size() - sent);
    figures.leastBytes = LeastBytes(before, Cells(t), t.Columns(), figures.changedCells);
    return figures;
}

struct FormFigures {
    IdleFigures idle;
    KeystrokeFigures typeOne;   // one character typed into the first name
    KeystrokeFigures nextField; // Enter: the first name written back, the initial's field painted
};

// The real program in the data entry form of a newly created data file: the
// CPU it uses waiting in the first field, and the bytes of two keystrokes.
FormFigures MeasureForm(int seconds) {
    FormFigures figures;
    Options options;
    options.program = Terminal::LarkspanBinary();
    options.dataFiles = {"QOV90.CFG", "QOVE90.HLP"};
    Terminal t(options);
    if (!t.WaitFor(kTitleText)) {
        return figures;
    }
    t.Type(" ");
    if (!t.WaitFor("Press Any Key To Begin")) {
        return figures;
    }
    t.Type(" ");
    if (!t.WaitFor("ESC - Exit to DOS")) {
        return figures;
    }
    t.Type("2");
    if (!t.WaitFor("Enter File Name,")) {
        return figures;
    }
    t.Type("bench\r");
    if (!t.WaitFor("BENCH Does Not Exist")) {
        return figures;
    }
    t.Type("Y");
    if (!t.WaitForAt(25, 35, "ESC to Exit")) {
        return figures;
    }
    t.Settle(std::chrono::milliseconds(200));
    figures.idle = IdleFor(t, seconds);
    figures.typeOne = MeasureKeystroke(t, [&] { t.Type("a"); });
    figures.nextField = MeasureKeystroke(t, [&] { t.Press(Key::Enter); });
    return figures;
}

std::string Fixed(double value, int decimals) {
    std::array<char, 64> text{};
    std::snprintf(text.data(), text.size(), "%.*f", decimals, value);
    return text.data();
}

void Row(const std::string& figure, const std::string& ours, const std::string& theirs,
         const std::string& limit) {
    std::printf("  %-48s %-16s %-18s %s\n", figure.c_str(), ours.c_str(), theirs.c_str(),
                limit.c_str());
}

} // namespace

int main(int argc, char** argv) {
    int runs = 30;
    int idleSeconds = 10;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--runs") {
            runs = std::max(1, std::atoi(argv[i + 1]));
        } else if (flag == "--idle-seconds") {
            idleSeconds = std::max(1, std::atoi(argv[i + 1]));
        }
    }

    const Subject subject = ProgramUnderTest();
    const IdleFigures idle = MeasureIdle(subject, idleSeconds);
    const ByteFigures bytes = MeasureBytes("xterm-256color");
    const ByteFigures bytes8 = MeasureBytes("linux");
    const MenuFigures menu = MeasureMenu(idleSeconds);
    const FormFigures form = MeasureForm(idleSeconds);

    const std::string dialog = FindInPath("dialog");
    std::optional<StartSubject> dialogStarts;
    if (!dialog.empty()) {
        Options options;
        options.program = dialog;
        options.arguments = {"--infobox", std::string(kDialogText), "5", "40"};
        dialogStarts = StartSubject{options, kDialogText, true, {}, {}, 0};
    }
    const auto [ours, theirs] = MeasureStarts(
        StartSubject{subject.options, subject.frameText, false, {}, {}, 0}, dialogStarts, runs);

    const double cpuPer10s = idle.cpuMs >= 0 ? idle.cpuMs * 10.0 / idle.seconds : -1;
    const bool idleOk = cpuPer10s >= 0 && cpuPer10s < 1.0;
    const bool bytesOk = bytes.oneCell >= 0 && bytes.oneCell < 40;
    const double menuCpuPer10s =
        menu.idle.cpuMs >= 0 ? menu.idle.cpuMs * 10.0 / menu.idle.seconds : -1;
    const bool menuIdleOk = menuCpuPer10s >= 0 && menuCpuPer10s < 1.0;
    const double moveRatio = menu.leastBytes > 0 ? menu.moveBytes / menu.leastBytes : -1;
    const bool moveOk = moveRatio > 0 && moveRatio <= 1.25;
    // Start-up is measured against dialog in the same run: no slower to the
    // first full frame, or the figure is missed (also when dialog is not
    // there to compare with). Peak memory is shown beside dialog's.
    const bool measured = ours.runs > 0 && theirs.runs > 0;
    const bool startOk = measured && ours.medianMs <= theirs.medianMs;
    const double formCpuPer10s =
        form.idle.cpuMs >= 0 ? form.idle.cpuMs * 10.0 / form.idle.seconds : -1;
    const bool formIdleOk = formCpuPer10s >= 0 && formCpuPer10s < 1.0;
    const bool keystrokesOk = form.typeOne.Ratio() > 0 && form.typeOne.Ratio() <= 1.25 &&
                              form.nextField.Ratio() > 0 && form.nextField.Ratio() <= 1.25;

    std::printf("Terminal figures: pty 80 x 25, TERM=xterm-256color, LANG=C.UTF-8\n");
    std::printf("Measured program: %s\n\n", subject.name.c_str());
    Row("figure", "measured", "dialog --infobox", "limit");
    Row("CPU waiting for a key, per 10 s", idle.cpuMs >= 0 ? Fixed(cpuPer10s, 4) + " ms" : "n/a",
        "-", "< 1 ms");
    Row("  (clock ticks of utime+stime over " + Fixed(idle.seconds, 1) + " s)",
        std::to_string(idle.ticks), "-", "");
    Row("bytes sent for a one-cell change (worst of 10)", Fixed(bytes.oneCell, 0), "-", "< 40");
    Row("bytes to draw the whole probe page anew", std::to_string(bytes.firstFrame), "-", "");
    Row("bytes when every cell of it changes colour", Fixed(bytes.fullRepaint, 0), "-", "");
    Row("  same three with TERM=linux (8 colours)",
        Fixed(bytes8.oneCell, 0) + " / " + std::to_string(bytes8.firstFrame) + " / " +
            Fixed(bytes8.fullRepaint, 0),
        "-", "");
    Row("bytes of the first frame", std::to_string(ours.frameBytes),
        dialog.empty() ? "not installed" : std::to_string(theirs.frameBytes), "");
    Row("exec to first full frame, median of " + std::to_string(runs),
        Fixed(ours.medianMs, 2) + " ms",
        dialog.empty() ? "not installed" : Fixed(theirs.medianMs, 2) + " ms", "<= dialog's");
    Row("peak memory (max RSS), median", Fixed(ours.peakKiB / 1024.0, 1) + " MiB",
        dialog.empty() ? "not installed" : Fixed(theirs.peakKiB / 1024.0, 1) + " MiB", "");
    Row("CPU waiting in the main menu, per 10 s",
        menu.idle.cpuMs >= 0 ? Fixed(menuCpuPer10s, 4) + " ms" : "n/a", "-", "< 1 ms");
    Row("  (clock ticks of utime+stime over " + Fixed(menu.idle.seconds, 1) + " s)",
        std::to_string(menu.idle.ticks), "-", "");
    Row("bytes for one highlight move in the menu", Fixed(menu.moveBytes, 0), "-", "");
    Row("  least bytes for its " + std::to_string(menu.changedCells) + " changed cells",
        Fixed(menu.leastBytes, 0), "-", "");
    Row("  ratio", Fixed(moveRatio, 2), "-", "<= 1.25");
    Row("CPU waiting in the data entry form, per 10 s",
        form.idle.cpuMs >= 0 ? Fixed(formCpuPer10s, 4) + " ms" : "n/a", "-", "< 1 ms");
    Row("  (clock ticks of utime+stime over " + Fixed(form.idle.seconds, 1) + " s)",
        std::to_string(form.idle.ticks), "-", "");
    for (const auto& [name, keystroke] :
         {std::pair{"one character typed into a field", form.typeOne},
          std::pair{"Enter to the next field", form.nextField}}) {
        Row(std::string("bytes for ") + name, Fixed(keystroke.bytes, 0), "-", "");
        Row("  least bytes for its " + std::to_string(keystroke.changedCells) + " changed cells",
            Fixed(keystroke.leastBytes, 0), "-", "");
        Row("  ratio", Fixed(keystroke.Ratio(), 2), "-", "<= 1.25");
    }
    const char* ok = "within limit";
    const char* over = "OVER LIMIT";
    std::printf("\n  idle CPU: %s    one-cell change: %s    menu idle: %s    highlight move: %s\n"
                "  start-up time: %s\n"
                "  form idle: %s    form keystrokes: %s\n\n",
                idleOk ? ok : over, bytesOk ? ok : over, menuIdleOk ? ok : over, moveOk ? ok : over,
                startOk ? ok : over, formIdleOk ? ok : over, keystrokesOk ? ok : over);
    return idleOk && bytesOk && menuIdleOk && moveOk && startOk && formIdleOk && keystrokesOk ? 0
                                                                                              : 1;
}

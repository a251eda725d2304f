// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
// The terminal back end as a terminal shows it, through the harness, on the
// probe program (tests/e2e/terminal_probe.cpp describes its page).

#include "tests/e2e/terminal_harness.h"
#include "tests/support/temp_dir.h"

#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <thread>

namespace {

using namespace larkspan::e2e;

constexpr const char* kGlyphs = "╔═╗║╚╝█░▒▓☺♥é·─│┼";

Options Probe() {
    Options options;
    options.program = Terminal::ProbeBinary();
    return options;
}

// A probe started and showing its page.
struct Started {
    explicit Started(Options options = Probe()) : t(std::move(options)) {
        ready = t.WaitForAt(10, 1, "READY");
        // The rest of the first frame (cursor and its shape come last).
        t.Settle();
    }
    Terminal t;
    bool ready = false;
};

std::string Echo(int ascii, int scan) {
    auto pad = [](int n) {
        std::string s = std::to_string(n);
        return std::string(3 - s.size(), ' ') + s;
    };
    return "KEY " + pad(ascii) + "," + pad(scan);
}

bool Restored(const termios& modes) {
    return (modes.c_lflag & ICANON) != 0 && (modes.c_lflag & ECHO) != 0 &&
           (modes.c_lflag & ISIG) != 0;
}

std::string FileText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Sixteen foregrounds and backgrounds: the CGA's own colours where the
// terminal has 256 colours or direct colour, the terminal's 16 (bright ones
// by SGR 90-107) on xterm, which says 8.
TEST(TerminalColours, SixteenBackgroundsAndForegroundsShowAsThePcShowedThem) {
    struct Case {
        const char* term;
        const char* colorTerm;
        Colour::Kind kind;
    };
    for (const Case& c : {Case{"xterm-256color", "", Colour::Kind::Indexed},
                          Case{"xterm-256color", "truecolor", Colour::Kind::Rgb},
                          Case{"xterm", "", Colour::Kind::Indexed}}) {
        Options options = Probe();
        options.term = c.term;
        options.environment["COLORTERM"] = c.colorTerm;
        Started s(options);
        ASSERT_TRUE(s.ready) << s.t.Screen();
        for (int colour = 0; colour < 16; ++colour) {
            const CellView panel = s.t.Cell(1, 11 + colour);
            const CellView text = s.t.Cell(2, 11 + colour);
            EXPECT_EQ(panel.background.kind, c.kind) << c.term << " " << c.colorTerm;
            EXPECT_EQ(panel.background.Bios(), colour) << c.term << " background " << colour;
            EXPECT_EQ(text.foreground.Bios(), colour) << c.term << " foreground " << colour;
            EXPECT_EQ(text.background.Bios(), 0);
            EXPECT_FALSE(panel.blink);
            EXPECT_FALSE(text.bold) << "no bold where the terminal has bright colours";
        }
        const CellView brown = s.t.Cell(1, 11 + 6);
        if (c.kind == Colour::Kind::Rgb) {
            EXPECT_EQ(brown.background.green, 0x55) << "the CGA's brown, #AA5500";
        } else if (std::string(c.term) == "xterm") {
            // The terminal's own: PC red (4) is its colour 1, PC blue (1) its 4.
            EXPECT_EQ(s.t.Cell(1, 11 + 4).background.index, 1);
            EXPECT_EQ(s.t.Cell(1, 11 + 1).background.index, 4);
        } else {
            EXPECT_EQ(brown.background.index, 130) << "#AF5F00, nearest to #AA5500";
        }
    }
}

TEST(TerminalColours, BitSevenIsABrightBackgroundOrBlinkAsThePageSays) {
    Started s;
    ASSERT_TRUE(s.ready);
    // Attribute 8Eh: yellow on dark grey while the page has no blinking.
    CellView cell = s.t.Cell(4, 11);
    EXPECT_EQ(cell.glyph, "B");
    EXPECT_EQ(cell.foreground.Bios(), 14);
    EXPECT_EQ(cell.background.Bios(), 8);
    EXPECT_FALSE(cell.blink);
    s.t.Type("M");
    ASSERT_TRUE(s.t.WaitForAt(10, 1, "BLINKING"));
    cell = s.t.Cell(4, 11);
    EXPECT_TRUE(cell.blink);
    EXPECT_EQ(cell.background.Bios(), 0);
    EXPECT_EQ(cell.foreground.Bios(), 14);
}

TEST(TerminalGlyphs, CodePage437ShowsAsItsUnicodeGlyphs) {
    Started s;
    ASSERT_TRUE(s.ready);
    EXPECT_EQ(s.t.Text(3, 11, 17), kGlyphs);
    EXPECT_EQ(s.t.Cell(3, 11).background.Bios(), 1);
    EXPECT_EQ(s.t.Cell(3, 11).foreground.Bios(), 15);
}

struct KeyCase {
    const char* name;
    std::string bytes;
    int ascii;
    int scan;
};

TEST(TerminalKeys, ArriveAsThePcKeys) {
    Started s;
    ASSERT_TRUE(s.ready);
    const KeyCase cases[] = {
        {"Enter", KeyBytes(Key::Enter), 13, 0},
        {"Backspace", KeyBytes(Key::Backspace), 8, 0},
        {"Ctrl+H", "\x08", 8, 0},
        {"Tab", KeyBytes(Key::Tab), 9, 0},
        {"F1", KeyBytes(Key::F1), 0, 59},
        {"F2", KeyBytes(Key::F2), 0, 60},
        {"F10", KeyBytes(Key::F10), 0, 68},
        {"Up", KeyBytes(Key::Up), 0, 72},
        {"Down", KeyBytes(Key::Down), 0, 80},
        {"Left", KeyBytes(Key::Left), 0, 75},
        {"Right", KeyBytes(Key::Right), 0, 77},
        {"Home", KeyBytes(Key::Home), 0, 71},
        {"End", KeyBytes(Key::End), 0, 79},
        {"PgUp", KeyBytes(Key::PgUp), 0, 73},
        {"PgDn", KeyBytes(Key::PgDn), 0, 81},
        {"Ins", KeyBytes(Key::Ins), 0, 82},
        {"Del", KeyBytes(Key::Del), 0, 83},
        {"Ctrl+C", "\x03", 3, 0},
        {"Ctrl+Z", "\x1a", 26, 0},
        {"Ctrl+S", "\x13", 19, 0},
        {"letter", "y", 'y', 0},
        {"é", "\xc3\xa9", 0x82, 0},
        {"Esc", KeyBytes(Key::Esc), 27, 0},
        // Alt as a terminal sends it, Esc and the key in one write.
        {"Alt+x", "\x1bx", 0, 45},
        {"Alt+Up", "\x1b\x1b[A", 0, 152},
        {"Alt+PgDn", "\x1b[6;3~", 0, 161},
        {"Alt+F1", "\x1b[1;3P", 0, 104},
    };
    int count = 0;
    for (const KeyCase& c : cases) {
        // A marker key between cases, so that each echo is a fresh one.
        s.t.Type(count % 2 == 0 ? "1" : "2");
        ASSERT_TRUE(s.t.WaitForAt(6, 1, Echo(count % 2 == 0 ? '1' : '2', 0)));
        s.t.Send(c.bytes);
        EXPECT_TRUE(s.t.WaitForAt(6, 1, Echo(c.ascii, c.scan))) << c.name << "\n" << s.t.Row(6);
        ++count;
    }
    // Ctrl+C was a key, not an end: the program still runs.
    EXPECT_TRUE(s.t.Running());
}

TEST(TerminalKeys, ALoneEscArrivesWithoutWaitingForMore) {
    Started s;
    ASSERT_TRUE(s.ready);
    s.t.Press(Key::Esc);
    ASSERT_TRUE(s.t.WaitForAt(6, 1, Echo(27, 0)));
    // Sent apart, "[A" after an Esc is typing, not the Up key.
    s.t.Press(Key::Esc);
    ASSERT_TRUE(s.t.WaitFor("LAST 27.0 27.0")) << s.t.Row(7); // taken as the Esc key
    s.t.Send("[D");
    EXPECT_TRUE(s.t.WaitFor("LAST 27.0 27.0 91.0 68.0")) << s.t.Row(7);
}

// A lone Esc typed while the program is busy (a printer taking its bytes
// slowly) is the Esc key at the next poll: its escape delay has passed
// since it came, though the poll is the first to read it.
TEST(TerminalKeys, AnEscTypedWhileTheProgramIsBusyIsTheNextPoll) {
    Started s;
    ASSERT_TRUE(s.ready);
    s.t.Type("P");
    std::this_thread::sleep_for(50ms);
    s.t.Press(Key::Esc);
    EXPECT_TRUE(s.t.WaitForAt(10, 1, "POLL 27.0")) << s.t.Row(10);
    // An Esc and the rest of its key in one piece stay one key.
    s.t.Type("P");
    std::this_thread::sleep_for(50ms);
    s.t.Press(Key::Up);
    EXPECT_TRUE(s.t.WaitForAt(10, 1, "POLL 0.72")) << s.t.Row(10);
}

// xterm's mode 1036 (Alt sends Esc before its key), as the program last
// left it: 'h' set, 'r' put back as it was, 0 never touched.
char AltMode(const std::string& output, std::size_t from = 0) {
    const std::size_t set = output.rfind("\x1b[?1036h");
    const std::size_t back = output.rfind("\x1b[?1036r");
    if (set == std::string::npos && back == std::string::npos) {
        return 0;
    }
    if (set != std::string::npos && set >= from && (back == std::string::npos || set > back)) {
        return 'h';
    }
    return back != std::string::npos && back >= from ? 'r' : 0;
}

// While the program runs an xterm sends Esc and the key for Alt+key (by
// default it sets the key's eighth bit, and Alt+N would do nothing); the
// setting is saved first and put back on every way out.
TEST(TerminalKeys, AltSendsEscWhileTheProgramRunsAndIsPutBackOnEveryWayOut) {
    {
        Started s;
        ASSERT_TRUE(s.ready);
        EXPECT_NE(s.t.Output().find("\x1b[?1036s\x1b[?1036h"), std::string::npos);
        EXPECT_EQ(AltMode(s.t.Output()), 'h');
        // Handed to the shell and taken back; stopped from outside and taken back.
        s.t.Type("S");
        ASSERT_TRUE(s.t.WaitForAt(2, 1, "Operating System Shell."));
        EXPECT_EQ(AltMode(s.t.Output()), 'r') << "the shell gets the terminal as it was";
        s.t.Send("exit\r");
        ASSERT_TRUE(s.t.WaitForAt(10, 1, "SHELL BACK")) << s.t.Screen();
        EXPECT_EQ(AltMode(s.t.Output()), 'h');
        const std::size_t before = s.t.Output().size();
        s.t.Signal(SIGTSTP);
        ASSERT_TRUE(s.t.WaitUntil([&] { return AltMode(s.t.Output(), before) == 'h'; }));
        EXPECT_NE(s.t.Output().find("\x1b[?1036r", before), std::string::npos);
    }
    struct WayOut {
        const char* name;
        const char* keys;
        int signal;
    };
    for (const WayOut& way :
         {WayOut{"close", "Q", 0}, WayOut{"keeping the picture", "K", 0}, WayOut{"a crash", "A", 0},
          WayOut{"SIGTERM", "", SIGTERM}, WayOut{"SIGHUP", "", SIGHUP}}) {
        Started s;
        ASSERT_TRUE(s.ready) << way.name;
        if (way.signal != 0) {
            s.t.Signal(way.signal);
        } else {
            s.t.Type(way.keys);
        }
        ASSERT_TRUE(s.t.WaitExit().has_value()) << way.name;
        EXPECT_EQ(AltMode(s.t.Output()), 'r') << way.name;
    }
    // Terminals that are not xterm's kind are not asked.
    Options linux = Probe();
    linux.term = "linux";
    Started s(linux);
    ASSERT_TRUE(s.ready);
    s.t.Type("Q");
    ASSERT_TRUE(s.t.WaitExit().has_value());
    EXPECT_EQ(AltMode(s.t.Output()), 0);
}

TEST(TerminalWaits, ATimedWaitEndsAtItsLimitOrWithAKey) {
    Started s;
    ASSERT_TRUE(s.ready);
    s.t.Type("W");
    EXPECT_TRUE(s.t.WaitForAt(10, 1, "TIMED OUT"));
    s.t.Type("Wk");
    EXPECT_TRUE(s.t.WaitForAt(10, 1, "GOT KEY"));
    EXPECT_TRUE(s.t.WaitForAt(6, 1, Echo('k', 0)));
    // Keys typed during a sleep are kept for the next read.
    s.t.Type("Zq");
    EXPECT_TRUE(s.t.WaitForAt(10, 1, "SLEPT"));
    EXPECT_TRUE(s.t.WaitForAt(6, 1, Echo('q', 0)));
}

TEST(TerminalCursor, ShowsWherePageSaysInItsShape) {
    Started s;
    ASSERT_TRUE(s.ready);
    CursorView cursor = s.t.Cursor();
    EXPECT_EQ(cursor.row, 6);
    EXPECT_EQ(cursor.column, 1);
    EXPECT_TRUE(cursor.visible);
    EXPECT_EQ(cursor.shape, CursorView::Shape::Underline);
    s.t.Type("C");
    ASSERT_TRUE(s.t.WaitForAt(10, 1, "BLOCK"));
    EXPECT_EQ(s.t.Cursor().shape, CursorView::Shape::Block);
    s.t.Type("H");
    ASSERT_TRUE(s.t.WaitForAt(10, 1, "CURSOR OFF"));
    EXPECT_FALSE(s.t.Cursor().visible);
}

TEST(TerminalPresent, SendsOnlyTheCellThatChanged) {
    Started s;
    ASSERT_TRUE(s.ready);
    s.t.Settle();
    const std::size_t before = s.t.Output().size();
    s.t.Type("X");
    ASSERT_TRUE(s.t.WaitForAt(12, 40, "b"));
    s.t.Settle();
    const std::string sent = s.t.Output().substr(before);
    // One glyph, no other text of the page again.
    EXPECT_EQ(sent.find("READY"), std::string::npos) << sent;
    EXPECT_EQ(sent.find("COLOURS"), std::string::npos) << sent;
    EXPECT_EQ(std::count(sent.begin(), sent.end(), 'b'), 1) << sent;
    EXPECT_EQ(s.t.Cell(12, 40).background.Bios(), 1);
    EXPECT_EQ(s.t.Cell(12, 40).foreground.Bios(), 14);
}

// What the user sees of the page: on a blank only its background (and
// reverse video) shows.
std::string SeenPage(const Terminal& t) {
    std::string seen;
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            const CellView c = t.Cell(row, column);
            const bool blank = c.glyph == " " || c.glyph.empty();
            seen += blank ? " " : c.glyph;
            seen += "/" + std::to_string(c.background.Bios().value_or(-1)) + (c.reverse ? "r" : "");
            if (!blank) {
                seen += "/" + std::to_string(c.foreground.Bios().value_or(-1)) +
                        (c.bold ? "b" : "") + (c.blink ? "k" : "");
            }
            seen += ' ';
        }
        seen += '\n';
    }
    return seen;
}

// The changes sent between full repaints (every cell changing colour, one
// cell, blinking turned on and off) leave the terminal showing exactly what
// a full repaint of the same page shows, in every kind of terminal (one
// test each, run side by side).
struct PresentCase {
    const char* name;
    const char* term;
    const char* locale;
};

class TerminalPresent : public ::testing::TestWithParam<PresentCase> {};

TEST_P(TerminalPresent, ChangesShowWhatAFullRepaintShows) {
    const PresentCase& c = GetParam();
    Options options = Probe();
    options.term = c.term;
    options.locale = c.locale;
    Started s(options);
    ASSERT_TRUE(s.ready) << c.term;
    for (const char* keys : {"R", "X", "M", "RX", "M"}) {
        s.t.Type(keys);
        s.t.Settle();
        const std::string changed = SeenPage(s.t);
        // A resize draws the whole page anew.
        s.t.Resize(26, 80);
        s.t.Settle();
        s.t.Resize(25, 80);
        s.t.Settle();
        EXPECT_EQ(changed, SeenPage(s.t)) << c.term << " " << c.locale << " after " << keys;
    }
}

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalPresent,
                         ::testing::Values(PresentCase{"Xterm256Utf8", "xterm-256color", "C.UTF-8"},
                                           PresentCase{"XtermUtf8", "xterm", "C.UTF-8"},
                                           PresentCase{"XtermC", "xterm", "C"},
                                           PresentCase{"Vt100C", "vt100", "C"}),
                         [](const ::testing::TestParamInfo<PresentCase>& p) {
                             return std::string(p.param.name);
                         });

TEST(TerminalSize, ASmallTerminalGetsANoticeUntilItIsLargeEnough) {
    Options options = Probe();
    options.rows = 20;
    options.columns = 60;
    Terminal t(options);
    ASSERT_TRUE(t.WaitFor("at least 80 x 25")) << t.Screen();
    EXPECT_NE(t.Row(1).find("60 x 20"), std::string::npos) << t.Row(1);
    EXPECT_EQ(t.Screen().find("READY"), std::string::npos);
    // A key typed while the page cannot be seen is not taken.
    t.Type("z");
    t.Settle();
    t.Resize(25, 80);
    ASSERT_TRUE(t.WaitForAt(10, 1, "READY")) << t.Screen();
    EXPECT_EQ(t.Text(3, 11, 17), kGlyphs);
    EXPECT_EQ(t.Screen().find("at least"), std::string::npos);
    t.Type("y");
    // The "z" typed before is not among the keys taken.
    EXPECT_TRUE(t.WaitForAt(7, 1, "LAST 121.0 ")) << t.Row(7);
}

// A resize draws the whole page again; on a terminal larger than the page
// in the middle of it, the rest black.
TEST(TerminalSize, AResizeRedrawsTheWholePageInTheMiddle) {
    Started s;
    ASSERT_TRUE(s.ready);
    s.t.Resize(24, 80);
    ASSERT_TRUE(s.t.WaitFor("at least 80 x 25"));
    s.t.Resize(30, 100);
    // 2 rows above it and 10 columns beside it.
    ASSERT_TRUE(s.t.WaitForAt(12, 11, "READY")) << s.t.Screen();
    s.t.Settle();
    EXPECT_EQ(s.t.Text(5, 21, 17), kGlyphs);
    EXPECT_EQ(s.t.Cell(3, 21 + 12).background.Bios(), 12);
    EXPECT_EQ(s.t.Cursor().row, 8);
    EXPECT_EQ(s.t.Cursor().column, 11);
    for (const auto& [row, column] : {std::pair{1, 1}, std::pair{2, 100}, std::pair{15, 10},
                                      std::pair{15, 91}, std::pair{28, 50}, std::pair{30, 100}}) {
        EXPECT_EQ(s.t.Cell(row, column).background.Bios(), 0) << row << ", " << column;
        EXPECT_EQ(s.t.Cell(row, column).glyph, " ");
    }
    // Keys are as they were.
    s.t.Type("k");
    EXPECT_TRUE(s.t.WaitForAt(8, 11, Echo('k', 0))) << s.t.Screen();
}

struct EndCase {
    const char* name;
    int signal;
};

class TerminalEnds : public ::testing::TestWithParam<EndCase> {};

TEST_P(TerminalEnds, RestoreTheTerminalAndEndByTheSignal) {
    Started s;
    ASSERT_TRUE(s.ready);
    EXPECT_FALSE(Restored(s.t.Modes())) << "the program runs the terminal raw";
    s.t.Signal(GetParam().signal);
    auto status = s.t.WaitExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(status->Signalled(GetParam().signal))
        << "exited " << status->exited << " code " << status->code << " signal " << status->signal;
    EXPECT_TRUE(Restored(s.t.Modes()));
    EXPECT_FALSE(s.t.AlternateScreen());
    EXPECT_TRUE(s.t.Cursor().visible);
}

// Every signal whose default action ends the process, but for the faults
// (ACrashRestoresTheTerminalToo) and the two that are ignored.
INSTANTIATE_TEST_SUITE_P(
    Signals, TerminalEnds,
    ::testing::Values(EndCase{"Term", SIGTERM}, EndCase{"Hup", SIGHUP}, EndCase{"Int", SIGINT},
                      EndCase{"Quit", SIGQUIT}, EndCase{"Usr1", SIGUSR1}, EndCase{"Usr2", SIGUSR2},
                      EndCase{"Alrm", SIGALRM}, EndCase{"Vtalrm", SIGVTALRM},
                      EndCase{"Prof", SIGPROF}, EndCase{"Xcpu", SIGXCPU}, EndCase{"Pwr", SIGPWR},
                      EndCase{"Stkflt", SIGSTKFLT}, EndCase{"Io", SIGIO},
                      EndCase{"RtMin", SIGRTMIN}, EndCase{"RtMax", SIGRTMAX}),
    [](const ::testing::TestParamInfo<EndCase>& p) { return std::string(p.param.name); });

// A write into a pipe nobody reads, or past the file-size limit, fails with
// its errno instead of ending the program.
TEST(TerminalEnds, BrokenPipeAndFileSizeLimitDoNotEndTheProgram) {
    Started s;
    ASSERT_TRUE(s.ready);
    s.t.Signal(SIGPIPE);
    s.t.Signal(SIGXFSZ);
    s.t.Type("1");
    EXPECT_TRUE(s.t.WaitForAt(6, 1, Echo('1', 0))) << s.t.Screen();
    EXPECT_TRUE(s.t.Running());
    EXPECT_FALSE(Restored(s.t.Modes()));
}

TEST(TerminalEnds, ACrashRestoresTheTerminalToo) {
    for (const char* command : {"A", "V"}) {
        Started s;
        ASSERT_TRUE(s.ready);
        s.t.Type(command);
        auto status = s.t.WaitExit();
        ASSERT_TRUE(status.has_value()) << command;
        // Killed by the signal, or (under a sanitizer) ended by its report.
        EXPECT_FALSE(status->Exited(0)) << command;
        EXPECT_TRUE(Restored(s.t.Modes())) << command;
        EXPECT_FALSE(s.t.AlternateScreen()) << command;
        EXPECT_TRUE(s.t.Cursor().visible) << command;
    }
}

// A crash with no stack left to run on: the handler has a stack of its own,
// so the terminal is restored all the same and the fault then ends the
// program as ever.
TEST(TerminalEnds, AStackOverflowRestoresTheTerminalToo) {
    Started s;
    ASSERT_TRUE(s.ready);
    s.t.Type("O");
    auto status = s.t.WaitExit();
    ASSERT_TRUE(status.has_value());
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's handler, put back, reports the fault and exits.
    EXPECT_FALSE(status->Exited(0));
#else
    EXPECT_TRUE(status->Signalled(SIGSEGV))
        << status->exited << " " << status->code << " " << status->signal;
#endif
    EXPECT_TRUE(Restored(s.t.Modes()));
    EXPECT_FALSE(s.t.AlternateScreen());
    EXPECT_TRUE(s.t.Cursor().visible);
}

TEST(TerminalEnds, APlainCloseGivesBackTheNormalScreenAsItWas) {
    Started s;
    ASSERT_TRUE(s.ready);
    s.t.Type("Q");
    auto status = s.t.WaitExit();
    ASSERT_TRUE(status && status->Exited(0));
    EXPECT_TRUE(Restored(s.t.Modes()));
    EXPECT_FALSE(s.t.AlternateScreen());
    EXPECT_EQ(s.t.Screen().find("READY"), std::string::npos);
}

TEST(TerminalEnds, ClosingKeepingThePictureLeavesThePageOnTheNormalScreen) {
    Started s;
    ASSERT_TRUE(s.ready);
    s.t.Type("K");
    auto status = s.t.WaitExit();
    ASSERT_TRUE(status && status->Exited(0));
    EXPECT_TRUE(Restored(s.t.Modes()));
    EXPECT_FALSE(s.t.AlternateScreen());
    EXPECT_EQ(s.t.Text(10, 1, 5), "READY") << s.t.Screen();
    EXPECT_EQ(s.t.Text(3, 11, 17), kGlyphs);
    EXPECT_EQ(s.t.Text(6, 1, 11), Echo('K', 0));
    for (int colour = 0; colour < 16; ++colour) {
        EXPECT_EQ(s.t.Cell(1, 11 + colour).background.Bios(), colour);
    }
    EXPECT_EQ(s.t.Cell(12, 40).background.Bios(), 1);
    // The cursor waits below the last row that shows anything (row 12).
    EXPECT_EQ(s.t.Cursor().row, 13);
    EXPECT_EQ(s.t.Cursor().column, 1);
    EXPECT_TRUE(s.t.Cursor().visible);
}

TEST(TerminalShell, RunsTheShellInTheNormalModeBelowTheProgramsText) {
    larkspan::testing::TempDir dir;
    // A stand-in for the user's shell: it notes the terminal's modes, the
    // signals it ignores and its arguments, and reads one line.
    const auto script = dir.Path() / "shell.sh";
    std::ofstream(script) << "#!/bin/sh\n"
                          << "stty -a > modes.txt\n"
                          << "sed -n 's/^SigIgn:[[:space:]]*//p' /proc/$$/status > ignored.txt\n"
                          << "echo \"$#\" > args.txt\n"
                          << "read line; echo \"$line\" > line.txt\n";
    chmod(script.c_str(), 0700);
    Options options = Probe();
    options.directory = dir.Path();
    options.environment["SHELL"] = script.string();
    Started s(options);
    ASSERT_TRUE(s.ready);
    s.t.Type("S");
    ASSERT_TRUE(s.t.WaitForAt(2, 1, "Operating System Shell.  Enter EXIT to return to program."))
        << s.t.Screen();
    EXPECT_FALSE(s.t.AlternateScreen());
    EXPECT_EQ(s.t.Cell(2, 1).foreground.Bios(), 14);
    // The whole page is handed over cleared, not its first rows only.
    for (int row : {1, 3, 12, 25}) {
        EXPECT_EQ(s.t.Cell(row, 80).background.Bios(), 0) << "row " << row;
    }
    ASSERT_TRUE(s.t.WaitUntil([&] { return std::filesystem::exists(dir.Path() / "args.txt"); }));
    EXPECT_EQ(s.t.Cursor().row, 3);
    // The shell reads a line as a shell does: echoed, ended by Enter.
    s.t.Send("hello\r");
    ASSERT_TRUE(s.t.WaitForAt(10, 1, "SHELL BACK")) << s.t.Screen();
    EXPECT_TRUE(s.t.AlternateScreen());
    EXPECT_EQ(s.t.Text(3, 11, 17), kGlyphs);
    EXPECT_EQ(FileText(dir.Path() / "line.txt"), "hello\n");
    EXPECT_EQ(FileText(dir.Path() / "args.txt"), "0\n");
    const std::string modes = FileText(dir.Path() / "modes.txt");
    for (const char* raw : {"-icanon", "-echo ", "-isig", "-icrnl", "-opost"}) {
        EXPECT_EQ(modes.find(raw), std::string::npos) << raw << " in\n" << modes;
    }
    // What the program ignores for itself, the shell does not.
    const unsigned long long ignored =
        std::stoull(FileText(dir.Path() / "ignored.txt"), nullptr, 16);
    for (int signal : {SIGINT, SIGQUIT, SIGTSTP, SIGPIPE, SIGXFSZ}) {
        EXPECT_EQ(ignored & (1ULL << (signal - 1)), 0U) << "signal " << signal << " ignored";
    }
    // And the program reads its keys raw again.
    s.t.Send("\x03");
    EXPECT_TRUE(s.t.WaitForAt(6, 1, Echo(3, 0)));
    EXPECT_FALSE(Restored(s.t.Modes()));
}

TEST(TerminalShell, AnEmptyShellVariableMeansBinSh) {
    Options options = Probe();
    options.environment["SHELL"] = "";
    Started s(options);
    ASSERT_TRUE(s.ready);
    s.t.Type("S");
    ASSERT_TRUE(s.t.WaitForAt(2, 1, "Operating System Shell."));
    s.t.Send("echo shell-$((6*7)) > answer.txt; exit\r");
    ASSERT_TRUE(s.t.WaitForAt(10, 1, "SHELL BACK")) << s.t.Screen();
    EXPECT_EQ(FileText(s.t.Directory() / "answer.txt"), "shell-42\n");
}

TEST(TerminalShell, AShellThatCannotStartIsAnUnplannedError) {
    Options options = Probe();
    options.environment["SHELL"] = "/nonexistent/shell";
    Started s(options);
    ASSERT_TRUE(s.ready);
    s.t.Type("S");
    ASSERT_TRUE(s.t.WaitForAt(10, 1, "SHELL ERROR 53")) << s.t.Screen();
    EXPECT_TRUE(s.t.AlternateScreen());
    EXPECT_EQ(s.t.Text(3, 11, 17), kGlyphs);
}

TEST(TerminalSounds, ABeepRingsOnceAndABurstOfTonesRingsOnce) {
    Started s;
    ASSERT_TRUE(s.ready);
    s.t.Type("B");
    ASSERT_TRUE(s.t.WaitForAt(10, 1, "BEEPED"));
    EXPECT_EQ(s.t.Bells(), 1);
    s.t.Type("T");
    ASSERT_TRUE(s.t.WaitForAt(10, 1, "TONES"));
    EXPECT_EQ(s.t.Bells(), 2);
    // A second error sound a moment later is another ring.
    std::this_thread::sleep_for(1100ms);
    s.t.Type("1T");
    ASSERT_TRUE(s.t.WaitForAt(6, 1, Echo('T', 0)));
    s.t.Settle();
    EXPECT_EQ(s.t.Bells(), 3);
}

TEST(TerminalSuspend, AStopFromOutsideGivesBackTheTerminalThenRedraws) {
    Started s;
    ASSERT_TRUE(s.ready);
    s.t.Settle();
    const std::size_t before = s.t.Output().size();
    s.t.Signal(SIGTSTP);
    // The pty's program leads a session of its own, where a stop is not
    // carried out: it gives the terminal back and takes it again at once.
    ASSERT_TRUE(s.t.WaitUntil([&] {
        return s.t.Output().find("\x1b[?1049l", before) != std::string::npos &&
               s.t.AlternateScreen() && s.t.Text(10, 1, 5) == "READY";
    })) << s.t.Screen();
    EXPECT_EQ(s.t.Text(3, 11, 17), kGlyphs);
    s.t.Type("y");
    EXPECT_TRUE(s.t.WaitForAt(6, 1, Echo('y', 0)));
}

TEST(TerminalFallback, EightColoursUseBoldAndDarkBackgrounds) {
    Options options = Probe();
    options.term = "linux";
    Started s(options);
    ASSERT_TRUE(s.ready) << s.t.Screen();
    for (int colour = 0; colour < 16; ++colour) {
        const CellView panel = s.t.Cell(1, 11 + colour);
        const CellView text = s.t.Cell(2, 11 + colour);
        EXPECT_EQ(panel.background.Bios(), colour & 7) << colour;
        EXPECT_EQ(text.bold, colour >= 8) << colour;
        EXPECT_EQ(text.background.Bios(), 0);
    }
    // Yellow text is bold brown; dark grey text on black is bold black,
    // which the Linux console shows dark grey (a bold grey would be white).
    EXPECT_EQ(s.t.Cell(2, 11 + 14).foreground.Bios(), 6);
    EXPECT_EQ(s.t.Cell(2, 11 + 0).foreground.Bios(), 0);
    EXPECT_EQ(s.t.Cell(2, 11 + 8).foreground.Bios(), 0);
    EXPECT_EQ(s.t.Text(3, 11, 17), kGlyphs);
}

TEST(TerminalFallback, WithoutUtf8FramesUseTheLineDrawingSet) {
    for (const char* term : {"xterm-256color", "xterm"}) {
        Options options = Probe();
        options.locale = "C";
        options.term = term;
        Started s(options);
        ASSERT_TRUE(s.ready) << term;
        // libvterm shows the line-drawing set as the box-drawing glyphs;
        // double lines are single, the rest is ASCII.
        EXPECT_EQ(s.t.Text(3, 11, 17), "┌─┐│└┘#▒▒▒o*e.─│┼") << term;
        EXPECT_EQ(s.t.Cell(3, 11).background.Bios(), 1);
        // Typed characters of the locale still arrive as theirs.
        s.t.Send("\xe9");
        EXPECT_TRUE(s.t.WaitForAt(6, 1, Echo(0x82, 0))) << term;
    }
}

TEST(TerminalFallback, WithoutColourTheRulesOfMonochromeApply) {
    Options options = Probe();
    options.term = "vt100";
    Started s(options);
    ASSERT_TRUE(s.ready) << s.t.Screen();
    // Light grey and bright panels are reverse video; bright text is bold.
    EXPECT_TRUE(s.t.Cell(1, 11 + 7).reverse);
    EXPECT_TRUE(s.t.Cell(1, 11 + 15).reverse);
    EXPECT_FALSE(s.t.Cell(1, 11 + 1).reverse);
    EXPECT_TRUE(s.t.Cell(2, 11 + 14).bold);
    EXPECT_FALSE(s.t.Cell(2, 11 + 7).bold);
    // Black on black cannot be seen on the PC either.
    EXPECT_EQ(s.t.Cell(2, 11).glyph, " ");
    EXPECT_EQ(s.t.Cell(2, 12).glyph, "X");
}

} // namespace

// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

// End-to-end harness: runs a program in a pseudo-terminal of its own (80 x 25
// unless asked otherwise) and reads what a real terminal would show, through
// libvterm, the terminal emulator library.
//
// Each Terminal starts its program in a fresh temporary directory (removed
// afterwards) seeded with the data/ files it names, with TERM=xterm-256color
// and a UTF-8 locale unless the options say otherwise, and with that
// directory as HOME and no XDG_DATA_HOME (the user's own folder stays out
// of the tests) unless the options give them. Output is read only
// while the test waits, so every wait also brings the screen up to date. All
// waits block in poll() on the pty and the process, never spin, and give up
// after 10 seconds by default.
//
//   using namespace larkspan::e2e;
//
//   Terminal t({.program = Terminal::LarkspanBinary(), .dataFiles = {"QOV90.CFG"}});
//   ASSERT_TRUE(t.WaitFor("Press Any Key to Continue")) << t.Screen();
//   EXPECT_EQ(t.Text(24, 28, 25), "Press Any Key to Continue");
//   EXPECT_EQ(t.Cell(24, 28).foreground.Bios(), 14);   // yellow
//   EXPECT_EQ(t.Cell(5, 9).background.Bios(), 7);      // light grey panel
//   t.Press(Key::Enter);
//   t.Type("Y");
//   auto status = t.WaitExit();
//   ASSERT_TRUE(status && status->Exited(0));
//
// Rows and columns are 1-based, as on the program's page. Text is UTF-8:
// the glyphs the terminal shows ("╔═╗", "█").
//
// A frame may arrive in more than one read: WaitFor() returns as soon as its
// text shows, perhaps before the rest of the frame (the cursor is placed
// last). Call Settle() before looking at other parts of the screen or at
// the cursor.
//
// Colours: Colour::Bios() gives the PC colour (0-15) a cell shows in, so a
// test can say "yellow on blue" as the program does; `index` and the RGB
// values are there for anything else. With TERM=xterm-256color the colours
// are the CGA's, from the 256-colour palette; with COLORTERM=truecolor as
// RGB; with TERM=xterm the bright ones by SGR 90-97; with TERM=linux (8
// colours) a bright colour shows as bold over its dark colour
// (CellView::bold).
//
// Fallback cases set .term = "linux" (8 colours), "vt100" (none) or
// .locale = "C".

#include "platform/console/screen_page.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/types.h>
#include <termios.h>
#include <vector>

namespace larkspan::e2e {

using namespace std::chrono_literals;

inline constexpr std::chrono::milliseconds kDefaultTimeout = 10s;

// A colour as the terminal holds it: the terminal's default colour, a
// palette index (0-255) or a direct RGB colour. `red`, `green` and `blue`
// are always filled in, with libvterm's palette for indexed colours.
struct Colour {
    enum class Kind { Default, Indexed, Rgb };
    Kind kind = Kind::Default;
    int index = -1;
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    // The PC colour (0 black ... 15 white) this colour stands for: one of
    // the terminal's 16, or the CGA's own colour as a 256-colour index or
    // as RGB; empty otherwise.
    [[nodiscard]] std::optional<int> Bios() const;
};

struct CellView {
    std::string glyph = " "; // UTF-8; an empty cell is a blank
    Colour foreground;
    Colour background;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    bool underline = false;
};

struct CursorView {
    enum class Shape { Block, Underline, Bar };
    int row = 1;
    int column = 1;
    bool visible = true;
    Shape shape = Shape::Block;
    bool blinking = true;
};

struct ExitStatus {
    bool exited = false; // ended by exit() with `code`
    int code = 0;
    int signal = 0; // else ended by this signal

    [[nodiscard]] bool Exited(int withCode) const { return exited && code == withCode; }
    [[nodiscard]] bool Signalled(int bySignal) const { return !exited && signal == bySignal; }
};

// Keys as an xterm sends them (cursor keys in normal mode).
enum class Key {
    Enter,
    Esc,
    Tab,
    Backspace,
    Up,
    Down,
    Left,
    Right,
    Home,
    End,
    PgUp,
    PgDn,
    Ins,
    Del,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
};

// The bytes a terminal sends for `key`.
std::string KeyBytes(Key key);

// The page as a terminal can show it: a blank (glyph 0, 32 or 255) shows
// only its background, so its foreground is taken to be that background.
// The terminal back end does not send a colour nobody can see.
platform::ScreenPage AsShown(platform::ScreenPage page);

struct Options {
    std::filesystem::path program;
    std::vector<std::string> arguments;
    // Files copied from the source tree's data/ into the working directory.
    std::vector<std::string> dataFiles;
    // Working directory; empty: a fresh temporary one, removed at the end.
    std::filesystem::path directory;
    std::string term = "xterm-256color"; // empty: TERM not set
    std::string locale = "C.UTF-8";      // LANG and LC_ALL
    int rows = 25;
    int columns = 80;
    // More variables for the program; an empty optional removes one.
    std::map<std::string, std::optional<std::string>> environment;
    // The largest file the program may write (RLIMIT_FSIZE), in bytes.
    std::optional<rlim_t> fileSizeLimit;
    // The terminal takes the window-size request "ESC [ 8 ; rows ; columns t"
    // as xterm does: it becomes that size.
    bool honoursResize = false;
};

class Terminal {
public:
    explicit Terminal(Options options);
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;
    // Kills the program if it is still running.
    ~Terminal();

    // The program under test, and the harness's own probe program.
    static std::filesystem::path LarkspanBinary();
    static std::filesystem::path ProbeBinary();

    // --- The screen, as far as output has been read ---
    // One row: exactly as many cells as the terminal is wide.
    [[nodiscard]] std::string Row(int row) const;
    [[nodiscard]] std::string Text(int row, int column, int length) const;
    // Every row, trailing blanks removed, one per line (for failure messages).
    [[nodiscard]] std::string Screen() const;
    [[nodiscard]] CellView Cell(int row, int column) const;
    // The first 80 x 25 cells as the program's page: each glyph back in code
    // page 437 ('?' for one it lacks), its PC colours as the attribute (a
    // colour that is none of the 16 reads as black, a bright background sets
    // bit 7), and the cursor. A blank's foreground cannot be seen, so it is
    // given as the blank's background (see AsShown). Compare blocks of it
    // with ExpectScreen, a whole program page with AsShown(page).
    [[nodiscard]] platform::ScreenPage Page() const;
    [[nodiscard]] CursorView Cursor() const;
    [[nodiscard]] bool AlternateScreen() const;
    // The rows scrolled off the top of the normal screen, oldest first, each
    // as its text with trailing blanks removed.
    [[nodiscard]] const std::vector<std::string>& Scrollback() const;
    [[nodiscard]] int Bells() const { return bells_; }
    // Every byte the program has written so far, and when the last arrived.
    [[nodiscard]] const std::string& Output() const { return output_; }
    [[nodiscard]] std::chrono::steady_clock::time_point LastOutputTime() const {
        return lastOutput_;
    }
    // The terminal's modes now, as the program left them.
    [[nodiscard]] termios Modes() const;

    // --- Input ---
    void Send(std::string_view bytes);
    void Press(Key key) { Send(KeyBytes(key)); }
    void Type(std::string_view text) { Send(text); }

    // --- Waiting; each reads output meanwhile ---
    // Until `text` shows anywhere on the screen.
    bool WaitFor(std::string_view text, std::chrono::milliseconds timeout = kDefaultTimeout);
    // Until the screen shows `text` at (row, column).
    bool WaitForAt(int row, int column, std::string_view text,
                   std::chrono::milliseconds timeout = kDefaultTimeout);
    // Until `condition` holds: looked at after each output and every 50 ms.
    bool WaitUntil(const std::function<bool()>& condition,
                   std::chrono::milliseconds timeout = kDefaultTimeout);
    // Until the program has written nothing for `quiet` (or `timeout` passed).
    void Settle(std::chrono::milliseconds quiet = 100ms,
                std::chrono::milliseconds timeout = kDefaultTimeout);
    // Until the program ends; empty if it did not within `timeout`.
    std::optional<ExitStatus> WaitExit(std::chrono::milliseconds timeout = kDefaultTimeout);

    // --- The process ---
    [[nodiscard]] pid_t Pid() const { return pid_; }
    [[nodiscard]] bool Running() const { return !status_.has_value(); }
    // Resource use of the ended program (peak memory: ru_maxrss in KiB).
    [[nodiscard]] std::optional<rusage> Usage() const { return usage_; }
    void Signal(int signal);
    // New size for the pty (the program gets SIGWINCH) and the emulator.
    void Resize(int rows, int columns);
    [[nodiscard]] const std::filesystem::path& Directory() const { return directory_; }
    [[nodiscard]] int Rows() const { return rows_; }
    [[nodiscard]] int Columns() const { return columns_; }

private:
    struct Emulator;

    // Reads what is there, waiting up to `timeout` for something to happen.
    // Returns true when bytes were read.
    bool Pump(std::chrono::milliseconds timeout);
    // Carries out a window-size request the program sent since the last look.
    void HonourResize();
    void Reap(bool block);

    std::unique_ptr<Emulator> emulator_;
    std::shared_ptr<void> tempDir_;
    std::filesystem::path directory_;
    int master_ = -1;
    int slave_ = -1;
    int pidFd_ = -1;
    pid_t pid_ = -1;
    int rows_ = 25;
    int columns_ = 80;
    int bells_ = 0;
    std::string output_;
    std::chrono::steady_clock::time_point lastOutput_{};
    std::optional<ExitStatus> status_;
    std::optional<rusage> usage_;
    bool honoursResize_ = false;
    std::size_t resizeScanned_ = 0; // output looked at for a size request
};

} // namespace larkspan::e2e

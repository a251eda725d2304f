// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

#include "platform/console/console.h"
#include "platform/printers/printer_routing.h"

#include <chrono>
#include <memory>
#include <stdexcept>

namespace larkspan::platform {

// Thrown when the user leaves at the notice of a terminal too small (Esc, q
// or Ctrl+C there, and Y where the notice asks first). No program code
// catches it: the console is given back as it unwinds, and the program ends
// with its message.
class LeftAtTooSmallTerminal : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The console on a real terminal, the one the program runs on: the
// terminal's modes, signals, suspend and resize, the hand-over to the
// shell and the notice of a terminal too small. The terminal is described
// by terminfo (terminal_capabilities.h); its bytes come from the frame
// writer (frame_writer.h), its keys through terminal_input.h.
//
// The 80 x 25 page is shown whenever the program waits, polls, sleeps or
// calls Present(), in the middle of a larger terminal, the rest black; only
// the cells that changed since the last time are sent. Colours, blink and
// the cursor are shown as the PC showed them where the terminal can (the
// CGA's colours, 16 x 16), else by the rules of colour_fallback.h and
// terminal_glyphs.h; with NO_COLOR set as on a terminal without colours.
// A terminal smaller than 80 x 25 (and no larger either way) is first asked
// to become 80 x 25; one still smaller shows a notice instead, saying what
// to do, until it is made large enough. Other keys typed meanwhile are
// dropped, but Esc, q or Ctrl+C there end the program
// (LeftAtTooSmallTerminal): at once where nothing is lost, else once the
// user says so at the question the notice then asks
// (Console::WorkInHand()).
//
// A lone Esc is the Esc key once ESCDELAY milliseconds (25 unless the
// environment says otherwise, 0 to 10000) have passed without the rest of a
// key's sequence.
//
// The terminal is given back as it was on every way out: the destructor,
// every signal whose default action ends the process (SIGINT, SIGTERM,
// SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, SIGXCPU, the real-time signals and the
// rest: the terminal is restored, then the signal ends the process with its
// usual status, 128 + signal in a shell), and crash signals (restored from
// the handler, then the signal takes its course). SIGPIPE and SIGXFSZ are
// ignored: the write fails and is the run-time error of its errno. Ctrl+C
// and Ctrl+Z arrive as keys 3 and 26; a SIGTSTP sent from outside suspends
// the program with the terminal restored.
//
// One console at a time per process: it owns the terminal and the signal
// handlers that guard it.
//
//   auto console = std::make_unique<TerminalConsole>();   // before: settings read
//   RunProgram(*console);
//   console->CloseKeepingPicture();                        // "Thank You!" stays
class TerminalConsole final : public Console {
public:
    // Takes the terminal on standard input and output. Calls
    // setlocale(LC_CTYPE, "") first. Throws std::runtime_error when standard
    // input or output is not a terminal or the terminal type is unknown.
    // The printer ports go where `routing` says (printer_routing.h).
    explicit TerminalConsole(PrinterRouting routing = {});
    // Restores the terminal and its normal screen as they were.
    ~TerminalConsole() override;

    // Restores the terminal and leaves the page as the last picture on its
    // normal screen, in its colours, with the cursor below the last row that
    // shows anything. The user's lines there are scrolled up into the
    // terminal's scrollback to make room, not wiped. The console is closed
    // afterwards: only Video() may be used.
    void CloseKeepingPicture();

    std::optional<Key> PollKey() override;
    Key WaitKey() override;
    std::optional<Key> WaitKeyFor(std::chrono::milliseconds limit) override;
    void Sleep(std::chrono::microseconds duration) override;
    void Present() override;
    void Beep() override;
    // The terminal has one sound, its bell: a tone rings it, but tones that
    // follow within a second of a ring (the field editor's three-tone error
    // sound) add nothing to it.
    void Tone(int hertz, int ticks) override;
    Date Today() override;
    bool PrinterReady(int port) override;
    bool EscWaiting() override;
    std::unique_ptr<PrinterChannel> OpenPrinter(int port) override;
    // Shows the page's text on the terminal's normal screen and runs $SHELL
    // (/bin/sh when it is unset or empty) on the terminal until it ends, then
    // draws the whole page again. A shell that cannot be started is a
    // RunTimeError: 53 when it does not exist, 7 when there is no memory or
    // no process for it, 51 otherwise.
    void RunCommandShell() override;

private:
    struct Terminal;
    std::unique_ptr<Terminal> terminal_;
    PrinterRouting routing_;
};

} // namespace larkspan::platform

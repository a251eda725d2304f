// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

#include "platform/console/keys.h"
#include "platform/console/screen_page.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace larkspan::platform {

// What a print run prints, so that a print job or a PDF file carries a name
// a person recognises.
struct PrintRunName {
    // The taxpayer's data file name ("SMITH"); empty for the blank form.
    std::string fileName;
    // The report: "all", "worksheet", "instructions", "listing", "statement"
    // or "form".
    std::string report;

    bool operator==(const PrintRunName&) const = default;
};

// Asked about ten times a second while the program waits for a printer or
// a print system: true when the user wants to stop waiting (has pressed
// Esc). The key stays for the program to read.
using GiveUpAsked = std::function<bool()>;

// Where a print run went, for the screen.
struct Delivery {
    // The spool file, the PDF file's path or the print job and its
    // destination ("job 12 on Office"); empty when there is nothing to tell.
    std::string where{};
    // The print job waits in its queue: the destination is stopped.
    bool waits = false;
    // The user gave the run up with Esc while the program waited for the
    // printer: nothing more was sent (and on a print queue nothing prints).
    bool givenUp = false;

    bool operator==(const Delivery&) const = default;
};

// An open printer port: one print run, from the opening of the port to
// "close all files". Every failure is a RunTimeError with a printer code.
class PrinterChannel {
public:
    virtual ~PrinterChannel() = default;
    // Names the run; called before the first Write.
    virtual void Name(const PrintRunName& /*run*/) {}
    virtual void Write(std::string_view bytes) = 0;
    // Ends the run: the print job goes to the printer, the PDF file is
    // written. A failure here is a RunTimeError like one of Write. A channel
    // destroyed without Close while an error abandons the run drops what it
    // holds where it can (the job cancelled, no PDF written); destroyed
    // without Close otherwise, it ends the run as Close does, but can report
    // no failure.
    virtual void Close() {}
    // After Close: where the run went.
    [[nodiscard]] virtual Delivery Delivered() const { return {}; }
};

struct Date {
    int year = 1990;
    int month = 1;
    int day = 1;
};

// What the program had of the PC: the video page it writes into, the
// keyboard, the speaker, the clock, the printer ports and the command
// interpreter. A back end shows the page whenever the program waits.
class Console {
public:
    Console() = default;
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;
    virtual ~Console() = default;

    // The live video page. Screen routines write here; the back end shows it.
    ScreenPage& Video() { return video_; }
    [[nodiscard]] const ScreenPage& Video() const { return video_; }

    // A key if one is waiting, else nothing; never blocks.
    virtual std::optional<Key> PollKey() = 0;
    // Blocks until a key arrives.
    virtual Key WaitKey() = 0;
    // Blocks until a key arrives or the limit has passed.
    virtual std::optional<Key> WaitKeyFor(std::chrono::milliseconds limit) = 0;
    virtual void Sleep(std::chrono::microseconds duration) = 0;
    // Shows the page now, without waiting.
    virtual void Present() = 0;

    // The standard beep.
    virtual void Beep() = 0;
    // A tone of `hertz` for `ticks` clock ticks of 1/18.2 second.
    virtual void Tone(int hertz, int ticks) = 0;

    virtual Date Today() = 0;

    // True when printer port LPTn (1 to 3) can take output now.
    virtual bool PrinterReady(int port) = 0;
    // True when an Esc typed waits to be read, the keys typed before it
    // dropped, so that it is the next key: how a run learns that the user
    // gave up a wait for the printer. Never waits.
    virtual bool EscWaiting() { return false; }
    virtual std::unique_ptr<PrinterChannel> OpenPrinter(int port) = 0;

    // Hands the terminal to the system's command interpreter until the user
    // leaves it, then takes the screen back.
    virtual void RunCommandShell() = 0;

    // Whether ending the program now would lose what the user has in hand
    // (entries not saved): the shell says so while a function of the main
    // menu runs. A back end that can end the program by itself (the notice
    // of a terminal too small) asks the user first while it would.
    void SetWorkInHand(bool inHand) { workInHand_ = inHand; }
    [[nodiscard]] bool WorkInHand() const { return workInHand_; }

private:
    ScreenPage video_;
    bool workInHand_ = false;
};

} // namespace larkspan::platform

// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "platform/terminal/terminal_console.h"

#include "platform/console/environment.h"
#include "platform/errors/runtime_error.h"
#include "platform/terminal/frame_writer.h"
#include "platform/terminal/terminal_capabilities.h"
#include "platform/terminal/terminal_input.h"
#include "platform/terminal/terminal_shell.h"
#include "platform/terminal/terminal_signals.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <langinfo.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace larkspan::platform {

namespace {

using Clock = std::chrono::steady_clock;
namespace sig = terminal_signals;

// A lone Esc is the Esc key once this long has passed without the rest of
// a sequence, unless ESCDELAY says otherwise.
constexpr auto kEscapeDelay = std::chrono::milliseconds(25);
constexpr long kLongestEscapeDelayMs = 10000;
// Tones that start within this time of the last ring make no new ring.
constexpr auto kToneBurst = std::chrono::seconds(1);
// Ctrl+C in raw mode: a key, which the too-small notice takes as "leave".
constexpr std::uint8_t kCtrlC = 3;
// How long a terminal asked to become 80 x 25 has to do it.
constexpr auto kResizeWait = std::chrono::milliseconds(300);

// ESCDELAY in milliseconds, as ncurses programs read it; the default when it
// is unset or not a number in range.
std::chrono::milliseconds EscapeDelayFromEnvironment() {
    return MillisecondsFromEnvironment("ESCDELAY", kEscapeDelay, 0, kLongestEscapeDelayMs);
}

// The notice shown instead of the page on a terminal too small for it,
// one line per entry; the first names the sizes. `asking`: the user asked
// to leave while something would be lost, and is asked first.
std::vector<std::string> TooSmallNotice(int columns, int rows, bool asking) {
    std::vector<std::string> notice = {
        "This terminal is " + std::to_string(columns) + " x " + std::to_string(rows) +
            "; it must be at least 80 x 25.",
        "Make the window larger (or its font smaller): Larkspan 1990 goes on by itself.",
        "Press Esc or q to leave.",
    };
    if (asking) {
        notice.emplace_back("");
        notice.emplace_back("Leave without saving? What was typed and not saved is lost.");
        notice.emplace_back("Press Y to leave, any other key to go on.");
    }
    return notice;
}

// A key of the notice that asks to leave: Esc, q, and Ctrl+C.
bool LeaveKey(Key key) {
    return !key.Extended() &&
           (key.ascii == keys::Esc || key.ascii == 'q' || key.ascii == 'Q' || key.ascii == kCtrlC);
}

// The words of `text` in lines of at most `width` columns; a word longer
// than that is cut.
std::vector<std::string> Wrapped(const std::string& text, int width) {
    std::vector<std::string> lines;
    const auto limit = static_cast<std::size_t>(std::max(1, width));
    std::string line;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        std::string word = text.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.size() + 1 + word.size() > limit) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        while (line.size() > limit) {
            lines.push_back(line.substr(0, limit));
            line.erase(0, limit);
        }
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

void WriteAll(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return; // a terminal that takes nothing more: nothing to be done
        }
        done += static_cast<std::size_t>(n);
    }
}

// The terminal's modes while the program runs: every key comes as it is
// typed, unechoed, Ctrl+C, Ctrl+S and Ctrl+Z among them (as on the PC), and
// what is written goes out unchanged.
termios RawModes(termios modes) {
    modes.c_iflag &=
        ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    modes.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    modes.c_cflag |= CS8;
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    return modes;
}

} // namespace

struct TerminalConsole::Terminal {
    int inFd = STDIN_FILENO;
    int outFd = STDOUT_FILENO;
    bool installed = false; // the signal handlers are ours
    bool open = false;
    termios savedModes{};
    TerminalCapabilities caps;
    TerminalView view;
    bool tooSmall = false;
    bool asking = false; // the notice asks whether to leave without saving
    // The console this terminal is for: it says whether leaving now would
    // lose what the user has in hand.
    const Console* console = nullptr;

    std::optional<TerminalInput> input;
    bool leaving = false; // the user left at the too-small notice
    std::deque<Key> keys;
    Clock::time_point lastToneRing{};
    bool toneRang = false;

    void Open();
    void Close();
    void RequireOpen() const {
        if (!open) {
            throw std::logic_error("the terminal console is closed");
        }
    }

    // The terminal in the program's modes on its alternate screen, and back
    // in its normal ones.
    void TakeTerminal();
    void GiveBackTerminal();

    void HandleSignals(const ScreenPage& page);
    [[noreturn]] void EndOnSignal(int signal);
    void Suspend(const ScreenPage& page);
    // The terminal's size, and where the page goes on it.
    void ReadSize();
    // Asks a terminal smaller than the page, and no larger in either
    // direction, to become 80 x 25, and waits briefly for it.
    void AskForThePageSize();
    void TakeSize();
    void ShowNotice();
    void Present(const ScreenPage& page);
    // Gives the terminal back for another program, with the page on its
    // normal screen and the cursor where the page has it, so that the other
    // program goes on there.
    void HandOverScreen(const ScreenPage& page);
    void TakeBackScreen(const ScreenPage& page);

    // Reads what the terminal sent, waiting at most `timeout` (none: without
    // limit). Returns at once after a signal.
    void ReadInput(std::optional<Clock::duration> timeout);
    // Turns the bytes read so far into keys.
    void DecodeInput();
    std::optional<Key> NextKey(const ScreenPage& page, std::optional<Clock::time_point> deadline);
};

void TerminalConsole::Terminal::Open() {
    // Only the character set is taken from the user's locale: it says
    // whether the terminal speaks UTF-8. Numbers in the program's files are
    // always written with a decimal point, whatever the user's locale says.
    std::setlocale(LC_CTYPE, "");
    if (isatty(inFd) == 0 || isatty(outFd) == 0) {
        throw std::runtime_error("the program must be run in a terminal");
    }
    const char* codeset = nl_langinfo(CODESET);
    const bool utf8 = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
    if (tcgetattr(inFd, &savedModes) != 0) {
        throw std::runtime_error(std::string("cannot read the terminal's modes: ") +
                                 std::strerror(errno));
    }
    const char* term = std::getenv("TERM");
    const char* colorTerm = std::getenv("COLORTERM");
    caps = ReadCapabilities(TerminalEnvironment{.term = term != nullptr ? term : "",
                                                .colorTerm = colorTerm != nullptr ? colorTerm : "",
                                                .word = TerminalWordOfEnvironment(),
                                                .utf8 = utf8,
                                                .noColour = NoColourAsked()},
                            outFd);
    input.emplace(utf8 ? InputEncoding::Utf8 : InputEncoding::Latin1, EscapeDelayFromEnvironment());

    sig::Install(outFd, savedModes);
    installed = true;
    // For the crash path: end any sequence half written, plain attributes,
    // cursor shown and as it was, the normal screen back.
    sig::SetRestoreSequence(std::string(1, '\x18') + caps.sgr0 + caps.cnorm +
                            caps.cursorShapeReset + caps.leaveKeyModes + caps.rmcup);
    TakeTerminal();
    open = true;
    ReadSize();
    AskForThePageSize();
    TakeSize();
}

void TerminalConsole::Terminal::Close() {
    if (!open) {
        return;
    }
    GiveBackTerminal();
    open = false;
}

void TerminalConsole::Terminal::TakeTerminal() {
    const termios raw = RawModes(savedModes);
    tcsetattr(inFd, TCSADRAIN, &raw);
    WriteAll(outFd, caps.smcup + caps.enterKeyModes);
    sig::SetTerminalTaken(true);
}

// Plain attributes, the cursor as it was and shown, the normal screen, the
// modes the terminal came with.
void TerminalConsole::Terminal::GiveBackTerminal() {
    std::string out;
    view.pen.Reset(out, caps);
    if (view.shapeChanged) {
        out += caps.cursorShapeReset;
        view.shapeChanged = false;
    }
    out += caps.cnorm;
    out += caps.leaveKeyModes;
    if (caps.rmcup.empty()) {
        // No screen of its own: the next program goes on below the page.
        out += Expand(caps.cup, std::max(view.rows, 1) - 1, 0);
    }
    out += caps.rmcup;
    WriteAll(outFd, out);
    tcsetattr(inFd, TCSADRAIN, &savedModes);
    sig::SetTerminalTaken(false);
    view.cursorMode = -1;
    view.cursorShape = -1;
    view.cellsKnown = false;
}

void TerminalConsole::Terminal::HandOverScreen(const ScreenPage& page) {
    GiveBackTerminal();
    WriteAll(outFd, WritePicture(page, caps, view.rows, view.columns, PictureCursor::AtPageCursor));
}

void TerminalConsole::Terminal::TakeBackScreen(const ScreenPage& page) {
    TakeTerminal();
    TakeSize();
    Present(page);
}

void TerminalConsole::Terminal::EndOnSignal(int signal) {
    Close();
    sig::Uninstall();
    installed = false;
    sig::RaiseDefault(signal);
    _exit(128 + signal);
}

void TerminalConsole::Terminal::Suspend(const ScreenPage& page) {
    GiveBackTerminal();
    struct sigaction ours {};
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(SIGTSTP, &standard, &ours);
    sig::RaiseDefault(SIGTSTP); // stops here until continued
    sigaction(SIGTSTP, &ours, nullptr);
    TakeBackScreen(page);
}

void TerminalConsole::Terminal::HandleSignals(const ScreenPage& page) {
    sig::DrainWake();
    if (int signal = sig::PendingTermination(); signal != 0) {
        EndOnSignal(signal);
    }
    if (sig::TakeSuspend()) {
        Suspend(page);
    }
    if (sig::TakeResize()) {
        TakeSize();
        Present(page);
    }
}

void TerminalConsole::Terminal::ReadSize() {
    winsize size{};
    if (ioctl(outFd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        view.rows = size.ws_row;
        view.columns = size.ws_col;
    }
    // A new size may leave anything on the terminal: draw it all again, in
    // the middle of a larger one.
    view.cellsKnown = false;
    view.top = std::max(0, (view.rows - kScreenRows) / 2);
    view.left = std::max(0, (view.columns - kScreenColumns) / 2);
    tooSmall = view.rows < kScreenRows || view.columns < kScreenColumns;
    if (!tooSmall) {
        asking = false;
    }
}

void TerminalConsole::Terminal::AskForThePageSize() {
    if (!tooSmall || view.rows > kScreenRows || view.columns > kScreenColumns) {
        return;
    }
    // xterm's window-size request, which konsole, VTE terminals, urxvt
    // and mlterm honour, xterm where allowWindowOps is set; others (kitty,
    // alacritty, st, xterm.js) pass it by.
    WriteAll(outFd,
             "\x1b[8;" + std::to_string(kScreenRows) + ";" + std::to_string(kScreenColumns) + "t");
    const auto deadline = Clock::now() + kResizeWait;
    while (tooSmall) {
        const auto left = deadline - Clock::now();
        if (left <= Clock::duration::zero()) {
            return;
        }
        // Keys typed meanwhile stay with the terminal.
        pollfd wake{sig::WakeFd(), POLLIN, 0};
        poll(&wake, 1,
             static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count()));
        sig::DrainWake();
        if (int signal = sig::PendingTermination(); signal != 0) {
            EndOnSignal(signal);
        }
        if (sig::TakeResize()) {
            ReadSize();
        }
    }
}

void TerminalConsole::Terminal::TakeSize() {
    ReadSize();
    if (tooSmall) {
        ShowNotice();
    }
}

void TerminalConsole::Terminal::ShowNotice() {
    std::vector<std::string> lines;
    for (const std::string& paragraph : TooSmallNotice(view.columns, view.rows, asking)) {
        for (std::string& line : Wrapped(paragraph, view.columns)) {
            lines.push_back(std::move(line));
        }
        if (paragraph.empty()) {
            lines.emplace_back();
        }
    }
    WriteAll(outFd, WriteNotice(view, lines, caps));
}

void TerminalConsole::Terminal::Present(const ScreenPage& page) {
    if (!tooSmall) {
        WriteAll(outFd, WriteFrame(view, page, caps));
    }
}

void TerminalConsole::Terminal::ReadInput(std::optional<Clock::duration> timeout) {
    if (!ReadTerminal(inFd, sig::WakeFd(), timeout, *input)) {
        EndOnSignal(SIGHUP); // the terminal has gone: no key will ever come
    }
}

void TerminalConsole::Terminal::DecodeInput() {
    for (Key key : input->Keys(Clock::now())) {
        if (!tooSmall) {
            keys.push_back(key);
            continue;
        }
        // Keys typed while the page cannot be seen are not taken, but the
        // notice's own keys leave: at once where nothing is lost (before the
        // main menu or at it), else once the user says so.
        if (asking) {
            leaving = !key.Extended() && (key.ascii == 'y' || key.ascii == 'Y');
            asking = false;
            if (!leaving) {
                ShowNotice();
            }
        } else if (LeaveKey(key)) {
            leaving = console == nullptr || !console->WorkInHand();
            asking = !leaving;
            if (asking) {
                ShowNotice();
            }
        }
        if (leaving) {
            break;
        }
    }
    if (leaving) {
        throw LeftAtTooSmallTerminal(
            "left at the notice: the terminal is " + std::to_string(view.columns) + " x " +
            std::to_string(view.rows) + ", smaller than the 80 x 25 the program needs");
    }
}

std::optional<Key> TerminalConsole::Terminal::NextKey(const ScreenPage& page,
                                                      std::optional<Clock::time_point> deadline) {
    HandleSignals(page);
    Present(page);
    for (;;) {
        HandleSignals(page);
        DecodeInput();
        if (!keys.empty()) {
            Key key = keys.front();
            keys.pop_front();
            return key;
        }
        const auto now = Clock::now();
        const std::optional<Clock::time_point> settles = input->SettlesAt();
        if (deadline && now >= *deadline && !settles) {
            return std::nullopt;
        }
        // Wait without limit, or to the deadline, or until a half-received
        // sequence has had its escape delay.
        std::optional<Clock::duration> wait;
        if (deadline) {
            wait = *deadline - now;
        }
        if (settles) {
            wait = wait ? std::min(*wait, *settles - now) : *settles - now;
        }
        if (wait && *wait < Clock::duration::zero()) {
            wait = Clock::duration::zero();
        }
        ReadInput(wait);
    }
}

TerminalConsole::TerminalConsole(PrinterRouting routing)
    : terminal_(std::make_unique<Terminal>()), routing_(std::move(routing)) {
    terminal_->console = this;
    terminal_->Open();
}

TerminalConsole::~TerminalConsole() {
    terminal_->Close();
    if (terminal_->installed) {
        terminal_signals::Uninstall();
    }
}

void TerminalConsole::CloseKeepingPicture() {
    Terminal& t = *terminal_;
    t.RequireOpen();
    t.HandleSignals(Video());
    t.GiveBackTerminal();
    t.open = false;
    WriteAll(t.outFd,
             WritePicture(Video(), t.caps, t.view.rows, t.view.columns, PictureCursor::BelowText));
}

std::optional<Key> TerminalConsole::PollKey() {
    Terminal& t = *terminal_;
    t.RequireOpen();
    t.HandleSignals(Video());
    t.Present(Video());
    t.ReadInput(Clock::duration::zero());
    t.DecodeInput();
    if (t.keys.empty()) {
        return std::nullopt;
    }
    Key key = t.keys.front();
    t.keys.pop_front();
    return key;
}

Key TerminalConsole::WaitKey() {
    terminal_->RequireOpen();
    return *terminal_->NextKey(Video(), std::nullopt);
}

std::optional<Key> TerminalConsole::WaitKeyFor(std::chrono::milliseconds limit) {
    terminal_->RequireOpen();
    return terminal_->NextKey(Video(), Clock::now() + limit);
}

void TerminalConsole::Sleep(std::chrono::microseconds duration) {
    Terminal& t = *terminal_;
    t.RequireOpen();
    const auto deadline = Clock::now() + duration;
    t.HandleSignals(Video());
    t.Present(Video());
    for (;;) {
        const auto left = deadline - Clock::now();
        if (left <= Clock::duration::zero()) {
            return;
        }
        // Keys typed meanwhile stay with the terminal for the next read.
        pollfd wake{terminal_signals::WakeFd(), POLLIN, 0};
        poll(&wake, 1,
             static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count()));
        t.HandleSignals(Video());
    }
}

void TerminalConsole::Present() {
    Terminal& t = *terminal_;
    t.RequireOpen();
    t.HandleSignals(Video());
    t.Present(Video());
}

void TerminalConsole::Beep() {
    terminal_->RequireOpen();
    WriteAll(terminal_->outFd, terminal_->caps.bel);
}

void TerminalConsole::Tone(int /*hertz*/, int ticks) {
    Terminal& t = *terminal_;
    t.RequireOpen();
    if (ticks <= 0) {
        return; // no sound of its own
    }
    const auto now = Clock::now();
    if (t.toneRang && now - t.lastToneRing < kToneBurst) {
        return;
    }
    t.toneRang = true;
    t.lastToneRing = now;
    WriteAll(t.outFd, t.caps.bel);
}

Date TerminalConsole::Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

bool TerminalConsole::PrinterReady(int port) {
    return RoutedPrinterReady(routing_, port, ".", [this] { return EscWaiting(); });
}

std::unique_ptr<PrinterChannel> TerminalConsole::OpenPrinter(int port) {
    return OpenRoutedPrinter(routing_, port, ".", [this] { return EscWaiting(); });
}

bool TerminalConsole::EscWaiting() {
    Terminal& t = *terminal_;
    t.RequireOpen();
    t.ReadInput(Clock::duration::zero());
    t.DecodeInput();
    const auto esc = std::find_if(t.keys.begin(), t.keys.end(), [](Key key) {
        return !key.Extended() && key.ascii == keys::Esc;
    });
    if (esc == t.keys.end()) {
        return false;
    }
    // Keys typed before it: what a print run drops anyway.
    t.keys.erase(t.keys.begin(), esc);
    return true;
}

void TerminalConsole::RunCommandShell() {
    Terminal& t = *terminal_;
    t.RequireOpen();
    t.HandleSignals(Video());
    const ScreenPage& page = Video();

    t.HandOverScreen(page);
    const int failure = RunOnTerminal(ShellProgram(), t.inFd);
    t.TakeBackScreen(page);
    if (failure != 0) {
        RaiseErrno(failure, ErrorContext::StartProgram);
    }
}

} // namespace larkspan::platform

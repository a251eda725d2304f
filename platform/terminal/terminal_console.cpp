#include "platform/terminal/terminal_console.h"

#include "platform/console/cp437.h"
#include "platform/errors/runtime_error.h"
#include "platform/terminal/colour_fallback.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/terminal_glyphs.h"
#include "platform/terminal/terminal_signals.h"

#include <array>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

#define NCURSES_NOMACROS
#define NCURSES_WIDECHAR 1
#include <curses.h>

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

// ESCDELAY in milliseconds, as ncurses programs read it; the default when it
// is unset or not a number in range.
std::chrono::milliseconds EscapeDelayFromEnvironment() {
    const char* text = std::getenv("ESCDELAY");
    if (text == nullptr || *text == '\0') {
        return kEscapeDelay;
    }
    char* end = nullptr;
    errno = 0;
    const long ms = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || ms < 0 || ms > kLongestEscapeDelayMs) {
        return kEscapeDelay;
    }
    return std::chrono::milliseconds(ms);
}

// The notice shown instead of the page on a terminal too small for it,
// one line per entry; the first names the sizes.
std::vector<std::string> TooSmallNotice(int columns, int rows) {
    return {
        "This terminal is " + std::to_string(columns) + " x " + std::to_string(rows) +
            "; it must be at least 80 x 25.",
        "Make the window larger (or its font smaller): Larkspan 1990 goes on by itself.",
        "Press Esc or Ctrl+C to leave.",
    };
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

// A terminfo string, or empty where the terminal has none. Padding marks
// ("$<5>") are dropped: the strings are also written without tputs.
std::string Capability(const char* name) {
    const char* value = tigetstr(name);
    // (char*)-1 stands for a capability the entry cancels.
    if (value == nullptr || reinterpret_cast<std::intptr_t>(value) == -1) {
        return {};
    }
    std::string out;
    for (const char* p = value; *p != '\0'; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            const char* end = std::strchr(p, '>');
            if (end != nullptr) {
                p = end;
                continue;
            }
        }
        out += *p;
    }
    return out;
}

std::string WithNumbers(const std::string& capability, int a, int b = 0) {
    if (capability.empty()) {
        return {};
    }
    const char* text = tiparm(capability.c_str(), a, b);
    return text == nullptr ? std::string() : std::string(text);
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

// The VT100 line-drawing character of a glyph.
char Vt100LineCharacter(LineGlyph glyph) {
    static constexpr std::array<char, 26> kVt100 = {
        ' ', 'q', 'x', 'l', 'k', 'm', 'j', 't', 'u', 'v', 'w', 'n', '0',
        'a', '`', '~', 'f', 'g', 'y', 'z', '{', '}', '-', '.', ',', '+',
    };
    return kVt100[static_cast<std::size_t>(glyph)];
}

// The terminal's line-drawing glyph (ncurses' acs_map holds it with
// A_ALTCHARSET where the terminal has one, else an ASCII stand-in).
chtype LineDrawing(LineGlyph glyph) {
    return acs_map[static_cast<unsigned char>(Vt100LineCharacter(glyph))];
}

// A cell shows something when its glyph is not blank and not hidden.
bool ShowsSomething(const Cell& cell, bool blinking) {
    if (cell.ch == 0x00 || cell.ch == ' ' || cell.ch == 0xFF) {
        return false;
    }
    const int background = blinking ? (cell.attr >> 4) & 7 : cell.attr >> 4;
    return (cell.attr & 0x0F) != background;
}

// A blank shows only its background, so it takes the look of the cell
// before it where that has the same background: the terminal then needs no
// colour change between a run of text and the blanks around it (the title
// screen's big letters are mostly blanks between blocks).
CellLook ShownLook(const Cell& cell, const CellLook& look, const CellLook& before) {
    const bool blank = look.hidden || cell.ch == 0x00 || cell.ch == ' ' || cell.ch == 0xFF;
    if (blank && !look.reverse && !before.reverse && before.background == look.background) {
        CellLook shown = before;
        shown.hidden = look.hidden; // its glyph stays unseen
        return shown;
    }
    return look;
}

int LastRowShowingSomething(const ScreenPage& page) {
    for (int row = kScreenRows; row >= 1; --row) {
        for (int column = 1; column <= kScreenColumns; ++column) {
            if (ShowsSomething(page.At(row, column), page.blinking)) {
                return row;
            }
        }
    }
    return 0;
}

// The command interpreter: $SHELL, or /bin/sh when it is unset or empty.
std::string ShellProgram() {
    const char* fromEnvironment = std::getenv("SHELL");
    return fromEnvironment != nullptr && *fromEnvironment != '\0' ? fromEnvironment : "/bin/sh";
}

// While the command interpreter runs: Ctrl+C and Ctrl+\ typed in it are
// for it, and a Ctrl+Z stops it, not us. Puts our own settings back when it
// goes out of scope.
class ShellSignals {
public:
    ShellSignals() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        for (std::size_t i = 0; i < kSignals.size(); ++i) {
            sigaction(kSignals[i], &ignore, &ours_[i]);
        }
    }
    ~ShellSignals() {
        for (std::size_t i = 0; i < kSignals.size(); ++i) {
            sigaction(kSignals[i], &ours_[i], nullptr);
        }
        // A stop meant for the shell is not one for us.
        terminal_signals::TakeSuspend();
    }
    ShellSignals(const ShellSignals&) = delete;
    ShellSignals& operator=(const ShellSignals&) = delete;

    // In the child before it becomes the shell: an ignored signal would stay
    // ignored across exec, so the shell gets the usual actions. Async-signal-safe.
    static void DefaultsInChild() {
        for (int signal : kSignals) {
            ::signal(signal, SIG_DFL);
        }
        terminal_signals::PutBackIgnoredInChild();
    }

private:
    static constexpr std::array kSignals = {SIGINT, SIGQUIT, SIGTSTP};
    std::array<struct sigaction, kSignals.size()> ours_{};
};

// Runs `program` with no arguments in a child process and waits until it
// ends, under ShellSignals. Returns 0, or the errno of why it could not be
// started.
int SpawnAndWait(const std::string& program) {
    // The child reports a failed exec through this pipe; a successful exec
    // closes it unwritten.
    std::array<int, 2> report = {-1, -1};
    if (pipe2(report.data(), O_CLOEXEC) != 0) {
        return errno;
    }
    const pid_t child = fork();
    if (child < 0) {
        const int error = errno;
        close(report[0]);
        close(report[1]);
        return error;
    }
    if (child == 0) {
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        ShellSignals::DefaultsInChild();
        std::array<char*, 2> argv = {const_cast<char*>(program.c_str()), nullptr};
        execvp(argv[0], argv.data());
        const int error = errno;
        [[maybe_unused]] ssize_t n = write(report[1], &error, sizeof error);
        _exit(127);
    }
    close(report[1]);
    int failure = 0;
    int error = 0;
    ssize_t got = 0;
    do {
        got = read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    if (got == static_cast<ssize_t>(sizeof error)) {
        failure = error;
    }
    close(report[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return failure;
}

// A shell with job control may leave its own process group in front of
// the terminal: ours goes back in front.
void TakeForeground(int fd) {
    if (tcgetpgrp(fd) == getpgrp()) {
        return;
    }
    sigset_t ttou;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &ttou, &previous);
    tcsetpgrp(fd, getpgrp());
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

} // namespace

struct TerminalConsole::Terminal {
    SCREEN* screen = nullptr;
    int inFd = STDIN_FILENO;
    int outFd = STDOUT_FILENO;
    bool open = false;
    bool utf8 = true;
    ColourDepth depth = ColourDepth::None;

    // Cursor shape by DECSCUSR where the terminal has it, else by curs_set.
    std::string shapeSet;   // terminfo Ss, or xterm's own sequence
    std::string shapeReset; // terminfo Se
    bool shapeChanged = false;

    // What the terminal shows now, so that only changes are sent.
    struct ShownCursor {
        int row = 0;
        int column = 0;
        bool visible = false;
        CursorShape shape = CursorShape::Line;
        friend bool operator==(const ShownCursor&, const ShownCursor&) = default;
    };
    CellGrid drawn{};
    ShownCursor drawnCursor{};
    bool drawnBlinking = false;
    bool fullRedraw = true;
    int shownCursorMode = -1; // curs_set value last set
    int shownShape = -1;      // DECSCUSR value last sent
    int rows = 0;
    int columns = 0;
    bool tooSmall = false;
    // The look of every attribute, without and with blinking, and the colour
    // pair of every foreground and background: worked out once, not per cell.
    std::array<CellLook, 512> looks{};
    std::array<int, 256> pairs{};
    bool keepPairs = false;

    // Changed cells between full repaints are written here, not by ncurses:
    // it would end every update by resetting the colours and set the two
    // colours apart. What the terminal holds now, as far as our own output
    // has set it; after ncurses has written, nothing is assumed.
    struct Written {
        bool lookKnown = false;
        CellLook look;
        bool lineDrawing = false;
        bool placeKnown = false;
        int row = 0;
        int column = 0;
    };
    Written written;
    bool ownAttributes = false; // the terminal is not in plain attributes
    // The strings for it, read once.
    struct Strings {
        std::string cup, cuf, cuf1, cub, cub1, hpa, cr, cud1;
        std::string el, ed, sgr0, op, setaf, setab, bold, blink, rev, smacs, rmacs;
        bool lastCellScrolls = false; // auto margins without the delayed wrap
        bool clearsInColour = false;  // a cleared cell takes the background set
        // The line-drawing characters the terminal has (acsc), by their
        // VT100 character; 0 where it has none.
        std::array<char, 128> lineSet{};
    };
    Strings strings;

    KeyDecoder decoder;
    Clock::time_point lastInput{};
    Clock::duration escapeDelay = kEscapeDelay;
    bool leaving = false; // Esc or Ctrl+C at the too-small notice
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

    void HandleSignals(const ScreenPage& page);
    [[noreturn]] void EndOnSignal(int signal);
    void Suspend(const ScreenPage& page);
    void TakeSize();
    void ShowNotice();
    void Present(const ScreenPage& page);
    const CellLook& LookOf(const Cell& cell, bool blinking) const {
        return looks[std::size_t{cell.attr} + (blinking ? 256U : 0U)];
    }
    int PairFor(const CellLook& look);
    cchar_t ShownCell(const Cell& cell, const CellLook& look);
    // The character a cell is shown by, and whether it is in the terminal's
    // line-drawing set.
    std::pair<wchar_t, bool> GlyphOf(const Cell& cell, const CellLook& look) const;
    void ReadStrings();
    void DrawChanges(const ScreenPage& page, bool all);
    // How many cells from `from` up to `end` are blanks of `look` that a
    // clear in the colours of `look` shows as well; 0 where it cannot.
    int BlanksUpTo(const ScreenPage& page, int from, int end, const CellLook& look) const;
    void MoveTo(std::string& out, int row, int column);
    void SetLook(std::string& out, const CellLook& look, bool lineDrawing);
    // Plain attributes again before ncurses writes: it believes it left them so.
    void HandToCurses();
    void ShowCursor(const ScreenPage& page);
    void GiveBackScreen();
    // Gives the terminal back for another program, with what the page shows
    // on its normal screen and the cursor where the page has it, so that the
    // other program goes on below the program's text.
    void HandOverScreen(const ScreenPage& page);
    void TakeBackScreen(const ScreenPage& page);
    std::string Picture(const ScreenPage& page, int uptoRow) const;
    std::string Sgr(const CellLook& look) const;

    // Reads what the terminal sent, waiting at most `timeout` (negative:
    // without limit). Returns at once after a signal.
    void ReadInput(int timeoutMs);
    // Turns the bytes read so far into keys.
    void DecodeInput();
    std::optional<Key> NextKey(const ScreenPage& page, std::optional<Clock::time_point> deadline);
};

void TerminalConsole::Terminal::Open() {
    // Only the character set is taken from the user's locale: it says
    // whether the terminal speaks UTF-8. Numbers in the program's files are
    // always written with a decimal point, whatever the user's locale says.
    std::setlocale(LC_CTYPE, "");
    escapeDelay = EscapeDelayFromEnvironment();
    if (isatty(inFd) == 0 || isatty(outFd) == 0) {
        throw std::runtime_error("the program must be run in a terminal");
    }
    const char* codeset = nl_langinfo(CODESET);
    utf8 = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
    decoder.SetEncoding(utf8 ? InputEncoding::Utf8 : InputEncoding::Latin1);

    termios saved{};
    if (tcgetattr(inFd, &saved) != 0) {
        throw std::runtime_error(std::string("cannot read the terminal's modes: ") +
                                 std::strerror(errno));
    }
    // Ours before ncurses looks: it then leaves these signals to us.
    sig::Install(outFd, saved);

    // The size comes from the terminal itself, not from LINES and COLUMNS.
    use_env(FALSE);
    use_tioctl(TRUE);
    screen = newterm(nullptr, stdout, stdin);
    if (screen == nullptr) {
        sig::Uninstall();
        const char* term = std::getenv("TERM");
        throw std::runtime_error(std::string("unknown terminal type \"") +
                                 (term != nullptr ? term : "") + "\"");
    }
    set_term(screen);
    if (Capability("cup").empty()) {
        endwin();
        delscreen(screen);
        screen = nullptr;
        sig::Uninstall();
        const char* term = std::getenv("TERM");
        throw std::runtime_error(std::string("the terminal type \"") +
                                 (term != nullptr ? term : "") + "\" cannot place the cursor");
    }
    raw(); // Ctrl+C, Ctrl+S, Ctrl+Z are keys, as on the PC
    noecho();
    nonl();
    meta(stdscr, TRUE);
    typeahead(-1); // never cut a screen update short for typed keys
    intrflush(stdscr, FALSE);

    if (has_colors()) {
        start_color();
        // Colour pair 0 (never used for the page) stays the terminal's own
        // colours, so that ncurses ends each update with a short reset.
        use_default_colors();
        depth = COLORS >= 16  ? ColourDepth::Sixteen
                : COLORS >= 8 ? ColourDepth::Eight
                              : ColourDepth::None;
    }

    for (std::size_t i = 0; i < looks.size(); ++i) {
        looks[i] = LookFor(static_cast<std::uint8_t>(i & 0xFF), i >= 256, depth);
    }
    pairs.fill(0);
    keepPairs = depth != ColourDepth::None && COLOR_PAIRS > 256;
    ReadStrings();

    shapeSet = Capability("Ss");
    shapeReset = Capability("Se");
    const char* term = std::getenv("TERM");
    if (shapeSet.empty() && term != nullptr && std::strncmp(term, "xterm", 5) == 0) {
        // xterm and the terminals that answer to its name know DECSCUSR
        // even where the terminfo entry does not say so.
        shapeSet = "\x1b[%p1%d q";
        shapeReset = "\x1b[0 q";
    }

    // For the crash path: end any sequence half written, plain attributes,
    // cursor shown and as it was, the normal screen back.
    std::string restore(1, '\x18');
    restore += Capability("sgr0");
    restore += Capability("cnorm");
    restore += shapeReset;
    restore += Capability("rmcup");
    sig::SetRestoreSequence(restore);
    sig::SetTerminalTaken(true);
    open = true;
    TakeSize();
}

void TerminalConsole::Terminal::Close() {
    if (!open) {
        return;
    }
    GiveBackScreen();
    open = false;
}

// Hands the terminal back in its normal mode: the cursor shape as it was,
// then ncurses' own restore.
void TerminalConsole::Terminal::GiveBackScreen() {
    HandToCurses();
    if (shapeChanged) {
        WriteAll(outFd, shapeReset);
        shapeChanged = false;
    }
    shownShape = -1;
    shownCursorMode = -1;
    endwin();
    sig::SetTerminalTaken(false);
}

void TerminalConsole::Terminal::HandOverScreen(const ScreenPage& page) {
    GiveBackScreen();
    const int last = std::max(LastRowShowingSomething(page), page.cursorRow - 1);
    std::string out = Picture(page, std::min(last, kScreenRows));
    if (page.cursorRow > last && page.cursorRow <= kScreenRows) {
        out += WithNumbers(Capability("cup"), page.cursorRow - 1, page.cursorColumn - 1);
    } else {
        out += "\r\n";
    }
    WriteAll(outFd, out);
}

void TerminalConsole::Terminal::TakeBackScreen(const ScreenPage& page) {
    sig::SetTerminalTaken(true);
    reset_prog_mode();
    TakeSize();
    clearok(curscr, TRUE);
    fullRedraw = true;
    Present(page);
}

void TerminalConsole::Terminal::EndOnSignal(int signal) {
    Close();
    delscreen(screen);
    screen = nullptr;
    sig::Uninstall();
    sig::RaiseDefault(signal);
    _exit(128 + signal);
}

void TerminalConsole::Terminal::Suspend(const ScreenPage& page) {
    GiveBackScreen();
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

void TerminalConsole::Terminal::TakeSize() {
    winsize size{};
    if (ioctl(outFd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        resize_term(size.ws_row, size.ws_col);
    }
    rows = getmaxy(stdscr);
    columns = getmaxx(stdscr);
    const bool small = rows < kScreenRows || columns < kScreenColumns;
    // A new size may leave anything on the terminal: draw it all again.
    clearok(curscr, TRUE);
    werase(stdscr);
    fullRedraw = true;
    tooSmall = small;
    if (tooSmall) {
        ShowNotice();
    }
}

void TerminalConsole::Terminal::ShowNotice() {
    HandToCurses();
    werase(stdscr);
    wattrset(stdscr, A_NORMAL);
    int row = 0;
    for (const std::string& paragraph : TooSmallNotice(columns, rows)) {
        for (const std::string& line : Wrapped(paragraph, columns)) {
            if (row < rows) {
                mvwaddnstr(stdscr, row++, 0, line.c_str(), columns);
            }
        }
    }
    if (shownCursorMode != 0) {
        curs_set(0);
        shownCursorMode = 0;
    }
    leaveok(stdscr, TRUE);
    wnoutrefresh(stdscr);
    doupdate();
}

std::string TerminalConsole::Terminal::Sgr(const CellLook& look) const {
    std::string out = Capability("sgr0");
    if (look.bold) {
        out += Capability("bold");
    }
    if (look.blink) {
        out += Capability("blink");
    }
    if (look.reverse) {
        out += Capability("rev");
    }
    if (depth != ColourDepth::None) {
        out += WithNumbers(Capability("setaf"), look.foreground);
        out += WithNumbers(Capability("setab"), look.background);
    }
    return out;
}

int TerminalConsole::Terminal::PairFor(const CellLook& look) {
    if (depth == ColourDepth::None) {
        return 0;
    }
    if (!keepPairs) {
        // Fewer pairs than colour combinations: ncurses reuses old pairs for
        // new ones, so a pair number holds only until the next allocation.
        return std::max(0, alloc_pair(look.foreground, look.background));
    }
    const auto index = static_cast<std::size_t>(look.foreground & 15) * 16 +
                       static_cast<std::size_t>(look.background & 15);
    int& pair = pairs[index];
    if (pair <= 0) {
        pair = std::max(0, alloc_pair(look.foreground, look.background));
    }
    return pair;
}

cchar_t TerminalConsole::Terminal::ShownCell(const Cell& cell, const CellLook& look) {
    attr_t attributes = A_NORMAL;
    if (look.bold) {
        attributes |= A_BOLD;
    }
    if (look.blink) {
        attributes |= A_BLINK;
    }
    if (look.reverse) {
        attributes |= A_REVERSE;
    }
    int pair = PairFor(look);
    const auto [glyph, lineDrawing] = GlyphOf(cell, look);
    if (lineDrawing) {
        attributes |= A_ALTCHARSET;
    }
    std::array<wchar_t, 2> text = {glyph, L'\0'};
    cchar_t shown{};
    setcchar(&shown, text.data(), attributes, static_cast<short>(pair), &pair);
    return shown;
}

std::pair<wchar_t, bool> TerminalConsole::Terminal::GlyphOf(const Cell& cell,
                                                            const CellLook& look) const {
    if (look.hidden) {
        return {L' ', false};
    }
    if (utf8) {
        return {static_cast<wchar_t>(Cp437ToUnicode(cell.ch)), false};
    }
    if (cell.ch >= 0x20 && cell.ch < 0x7F) {
        return {static_cast<wchar_t>(cell.ch), false};
    }
    const GlyphFallback fallback = FallbackFor(cell.ch);
    if (fallback.line == LineGlyph::None) {
        return {static_cast<wchar_t>(fallback.ascii), false};
    }
    const chtype line = LineDrawing(fallback.line);
    const auto vt100 = static_cast<unsigned char>(Vt100LineCharacter(fallback.line));
    // acs_map offers the VT100 glyphs even where the terminal lacks them.
    if ((line & A_ALTCHARSET) == 0 || strings.lineSet[vt100] == 0) {
        return {static_cast<wchar_t>(fallback.ascii), false};
    }
    return {static_cast<wchar_t>(line & A_CHARTEXT), true};
}

void TerminalConsole::Terminal::ReadStrings() {
    strings.cup = Capability("cup");
    strings.cuf = Capability("cuf");
    strings.cuf1 = Capability("cuf1");
    strings.cub = Capability("cub");
    strings.cub1 = Capability("cub1");
    strings.hpa = Capability("hpa");
    strings.cr = Capability("cr");
    strings.cud1 = Capability("cud1");
    strings.el = Capability("el");
    strings.ed = Capability("ed");
    strings.sgr0 = Capability("sgr0");
    strings.op = Capability("op");
    strings.setaf = Capability("setaf");
    strings.setab = Capability("setab");
    strings.bold = Capability("bold");
    strings.blink = Capability("blink");
    strings.rev = Capability("rev");
    strings.smacs = Capability("smacs");
    strings.rmacs = Capability("rmacs");
    strings.lastCellScrolls = tigetflag("am") > 0 && tigetflag("xenl") <= 0;
    strings.clearsInColour = tigetflag("bce") > 0;
    const std::string acsc = Capability("acsc");
    for (std::size_t i = 0; i + 1 < acsc.size(); i += 2) {
        const auto vt100 = static_cast<unsigned char>(acsc[i]);
        if (vt100 < strings.lineSet.size()) {
            strings.lineSet[vt100] = acsc[i + 1];
        }
    }
}

void TerminalConsole::Terminal::HandToCurses() {
    if (ownAttributes) {
        std::string out = strings.sgr0;
        if (written.lineDrawing && strings.sgr0.find(strings.rmacs) == std::string::npos) {
            out += strings.rmacs;
        }
        if (depth != ColourDepth::None) {
            out += strings.op;
        }
        WriteAll(outFd, out);
        ownAttributes = false;
    }
    written = Written{};
}

namespace {

// Appends one capability to `out`, joining a colour or attribute change
// ("ESC [ ... m") to one that ends `out`, so that the terminal gets one
// sequence for all of them.
void AppendSgr(std::string& out, const std::string& capability) {
    auto isSgr = [](std::string_view text, std::size_t from) {
        if (text.size() < from + 3 || text.compare(from, 2, "\x1b[") != 0 || text.back() != 'm') {
            return false;
        }
        for (std::size_t i = from + 2; i + 1 < text.size(); ++i) {
            if ((text[i] < '0' || text[i] > '9') && text[i] != ';') {
                return false;
            }
        }
        return true;
    };
    const std::size_t lastEsc = out.rfind('\x1b');
    if (lastEsc != std::string::npos && isSgr(out, lastEsc) && isSgr(capability, 0)) {
        out.pop_back(); // the 'm'
        if (out.size() == lastEsc + 2) {
            out += '0'; // "ESC [ m" is "ESC [ 0 m"
        }
        const std::string_view parameters(capability.data() + 2, capability.size() - 3);
        out += ';';
        out += parameters.empty() ? std::string_view("0") : parameters;
        out += 'm';
        return;
    }
    out += capability;
}

} // namespace

void TerminalConsole::Terminal::SetLook(std::string& out, const CellLook& look, bool lineDrawing) {
    const CellLook& now = written.look;
    const bool attributesOff = !written.lookKnown || (now.bold && !look.bold) ||
                               (now.blink && !look.blink) || (now.reverse && !look.reverse);
    std::string change;
    if (attributesOff) {
        AppendSgr(change, strings.sgr0);
        if (strings.sgr0.find(strings.rmacs) != std::string::npos) {
            written.lineDrawing = false;
        }
    }
    if (look.bold && (attributesOff || !now.bold)) {
        AppendSgr(change, strings.bold);
    }
    if (look.blink && (attributesOff || !now.blink)) {
        AppendSgr(change, strings.blink);
    }
    if (look.reverse && (attributesOff || !now.reverse)) {
        AppendSgr(change, strings.rev);
    }
    if (depth != ColourDepth::None) {
        const bool foreground = attributesOff || look.foreground != now.foreground;
        const bool background = attributesOff || look.background != now.background;
        if ((foreground && look.foreground < 0) || (background && look.background < 0)) {
            AppendSgr(change, strings.op); // the terminal's own colours
        }
        if (foreground && look.foreground >= 0) {
            AppendSgr(change, WithNumbers(strings.setaf, look.foreground));
        }
        if (background && look.background >= 0) {
            AppendSgr(change, WithNumbers(strings.setab, look.background));
        }
    }
    if (lineDrawing != written.lineDrawing) {
        change += lineDrawing ? strings.smacs : strings.rmacs;
        written.lineDrawing = lineDrawing;
    }
    out += change;
    written.look = look;
    written.lookKnown = true;
    ownAttributes = true;
}

void TerminalConsole::Terminal::MoveTo(std::string& out, int row, int column) {
    if (written.placeKnown && written.row == row && written.column == column) {
        return;
    }
    std::string best = WithNumbers(strings.cup, row, column);
    auto consider = [&best](std::string candidate) {
        if (!candidate.empty() && candidate.size() < best.size()) {
            best = std::move(candidate);
        }
    };
    if (written.placeKnown && written.row == row) {
        const int by = column - written.column;
        if (by == 1) {
            consider(strings.cuf1);
        } else if (by == -1) {
            consider(strings.cub1);
        }
        consider(WithNumbers(by > 0 ? strings.cuf : strings.cub, by > 0 ? by : -by));
        consider(WithNumbers(strings.hpa, column));
    }
    if (written.placeKnown && row == written.row + 1 && column == 0 && !strings.cr.empty() &&
        !strings.cud1.empty()) {
        consider(strings.cr + strings.cud1); // the start of the next row
    }
    out += best;
    written.placeKnown = true;
    written.row = row;
    written.column = column;
}

int TerminalConsole::Terminal::BlanksUpTo(const ScreenPage& page, int from, int end,
                                          const CellLook& look) const {
    // Bold and blink do not show on a blank, and a cleared cell has neither.
    if (!strings.clearsInColour || columns != kScreenColumns || rows != kScreenRows ||
        look.reverse || depth == ColourDepth::None) {
        return 0;
    }
    CellLook previous = look;
    for (int i = from; i < end; ++i) {
        const Cell& cell = page.cells[static_cast<std::size_t>(i)];
        const CellLook shown =
            i == from ? look : ShownLook(cell, LookOf(cell, page.blinking), previous);
        const bool blank = shown.hidden || cell.ch == 0x00 || cell.ch == ' ' || cell.ch == 0xFF;
        if (!blank || shown.foreground != look.foreground || shown.background != look.background ||
            shown.reverse) {
            return 0;
        }
        previous = shown;
    }
    return end - from;
}

void TerminalConsole::Terminal::DrawChanges(const ScreenPage& page, bool all) {
    std::string out;
    CellLook previous;
    for (int i = 0; i < kScreenCells; ++i) {
        const Cell& cell = page.cells[static_cast<std::size_t>(i)];
        const CellLook look = ShownLook(cell, LookOf(cell, page.blinking), previous);
        previous = look;
        if (!all && cell == drawn[static_cast<std::size_t>(i)]) {
            continue;
        }
        // The rest of the page, or of the row, in blanks of one colour: cleared,
        // not written.
        const int rowEnd = (i / kScreenColumns + 1) * kScreenColumns;
        std::string clear;
        int clearedEnd = 0;
        if (!strings.ed.empty() && BlanksUpTo(page, i, kScreenCells, look) > 0) {
            clear = strings.ed;
            clearedEnd = kScreenCells;
        } else if (!strings.el.empty() && rowEnd - i > static_cast<int>(strings.el.size()) &&
                   BlanksUpTo(page, i, rowEnd, look) > 0) {
            clear = strings.el;
            clearedEnd = rowEnd;
        }
        if (!clear.empty()) {
            MoveTo(out, i / kScreenColumns, i % kScreenColumns);
            if (!written.lookKnown || !(written.look == look) || written.lineDrawing) {
                SetLook(out, look, false);
            }
            out += clear;
            std::copy(page.cells.begin() + i, page.cells.begin() + clearedEnd, drawn.begin() + i);
            i = clearedEnd - 1;
            previous = look;
            continue;
        }
        drawn[static_cast<std::size_t>(i)] = cell;
        const auto [glyph, lineDrawing] = GlyphOf(cell, look);
        MoveTo(out, i / kScreenColumns, i % kScreenColumns);
        if (!written.lookKnown || !(written.look == look) || written.lineDrawing != lineDrawing) {
            SetLook(out, look, lineDrawing);
        }
        if (utf8) {
            out += Utf8(static_cast<char32_t>(glyph));
        } else {
            out += static_cast<char>(glyph);
        }
        // At the right margin the cursor waits to wrap: its place is not known.
        written.placeKnown = ++written.column < columns;
    }
    if (shownCursorMode != 0) {
        MoveTo(out, page.cursorRow - 1, page.cursorColumn - 1);
    }
    WriteAll(outFd, out);
}

void TerminalConsole::Terminal::ShowCursor(const ScreenPage& page) {
    const bool visible =
        page.cursorVisible && ScreenPage::Inside(page.cursorRow, page.cursorColumn);
    int mode = 0;
    if (visible) {
        mode = !shapeSet.empty() || page.cursorShape == CursorShape::Line ? 1 : 2;
        leaveok(stdscr, FALSE);
        wmove(stdscr, page.cursorRow - 1, page.cursorColumn - 1);
    } else {
        leaveok(stdscr, TRUE);
    }
    if (mode != shownCursorMode) {
        curs_set(mode);
        shownCursorMode = mode;
        shownShape = -1; // curs_set may have changed blinking and shape
    }
}

void TerminalConsole::Terminal::Present(const ScreenPage& page) {
    if (tooSmall) {
        return;
    }
    const bool all = fullRedraw || page.blinking != drawnBlinking;
    const bool changed = all || page.cells != drawn;
    const ShownCursor cursor{page.cursorRow, page.cursorColumn, page.cursorVisible,
                             page.cursorShape};
    if (!changed && cursor == drawnCursor) {
        return; // a poll in a loop costs the terminal nothing
    }
    constexpr auto kLastCell = static_cast<std::size_t>(kScreenCells - 1);
    if (strings.lastCellScrolls && rows == kScreenRows && columns == kScreenColumns &&
        (all || page.cells[kLastCell] != drawn[kLastCell])) {
        // Writing the terminal's last cell would scroll it: ncurses knows
        // how to get round that.
        fullRedraw = true;
        clearok(curscr, TRUE);
    }
    drawnCursor = cursor;
    drawnBlinking = page.blinking;
    ShowCursor(page);
    if (shownCursorMode == 1 && !shapeSet.empty()) {
        // Blinking underline or blinking block, as the PC's cursor; sent
        // before the cells, as curs_set is, so the picture is whole when the
        // cells arrive.
        const int shape = page.cursorShape == CursorShape::Line ? 3 : 1;
        if (shape != shownShape) {
            WriteAll(outFd, WithNumbers(shapeSet, shape));
            shownShape = shape;
            shapeChanged = true;
        }
    }
    if (!fullRedraw) {
        DrawChanges(page, all);
        return;
    }
    fullRedraw = false;
    HandToCurses();
    // The whole page goes to ncurses a row at a time.
    std::array<cchar_t, kScreenColumns> run{};
    CellLook previous;
    for (int row = 0; row < kScreenRows; ++row) {
        for (int column = 0; column < kScreenColumns; ++column) {
            const auto i =
                (static_cast<std::size_t>(row) * static_cast<std::size_t>(kScreenColumns)) +
                static_cast<std::size_t>(column);
            const Cell& cell = page.cells[i];
            const CellLook look = ShownLook(cell, LookOf(cell, page.blinking), previous);
            run[static_cast<std::size_t>(column)] = ShownCell(cell, look);
            drawn[i] = cell;
            previous = look;
        }
        mvwadd_wchnstr(stdscr, row, 0, run.data(), kScreenColumns);
    }
    if (shownCursorMode != 0) {
        wmove(stdscr, page.cursorRow - 1, page.cursorColumn - 1); // moved by the rows
    }
    wnoutrefresh(stdscr);
    doupdate();
}

std::string TerminalConsole::Terminal::Picture(const ScreenPage& page, int uptoRow) const {
    // The whole terminal scrolls again, from its top-left corner.
    std::string out =
        WithNumbers(Capability("csr"), 0, std::max(rows, kScreenRows) - 1) + Capability("clear");
    CellLook current;
    bool started = false;
    for (int row = 1; row <= uptoRow; ++row) {
        for (int column = 1; column <= kScreenColumns; ++column) {
            const Cell& cell = page.At(row, column);
            const CellLook look = LookFor(cell.attr, page.blinking, depth);
            if (!started || !(current == look)) {
                out += Sgr(look);
                current = look;
                started = true;
            }
            if (look.hidden) {
                out += ' ';
            } else if (utf8) {
                out += Utf8(Cp437ToUnicode(cell.ch));
            } else {
                out += cell.ch >= 0x20 && cell.ch < 0x7F ? static_cast<char>(cell.ch)
                                                         : FallbackFor(cell.ch).ascii;
            }
        }
        if (row < uptoRow) {
            out += Capability("sgr0") + "\r\n";
            started = false;
        }
    }
    out += Capability("sgr0");
    return out;
}

void TerminalConsole::Terminal::ReadInput(int timeoutMs) {
    std::array<pollfd, 2> wanted = {pollfd{inFd, POLLIN, 0}, pollfd{sig::WakeFd(), POLLIN, 0}};
    const int ready = poll(wanted.data(), wanted.size(), timeoutMs);
    if (ready <= 0) {
        return; // time up, or a signal: the caller looks at both
    }
    if ((wanted[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
        return;
    }
    std::array<char, 4096> buffer{};
    const ssize_t n = read(inFd, buffer.data(), buffer.size());
    if (n > 0) {
        decoder.Feed(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
        lastInput = Clock::now();
        return;
    }
    if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        // The terminal has gone: no key will ever come.
        EndOnSignal(SIGHUP);
    }
}

void TerminalConsole::Terminal::DecodeInput() {
    const bool settled = Clock::now() - lastInput >= escapeDelay;
    for (Key key : decoder.Decode(settled)) {
        // Keys typed while the page cannot be seen are not taken, but the
        // notice's own keys leave.
        if (tooSmall && !key.Extended() && (key.ascii == kCtrlC || key.ascii == keys::Esc)) {
            leaving = true;
        }
        if (!tooSmall) {
            keys.push_back(key);
        }
    }
    if (leaving) {
        throw LeftAtTooSmallTerminal("left at the notice: the terminal is " +
                                     std::to_string(columns) + " x " + std::to_string(rows) +
                                     ", smaller than the 80 x 25 the program needs");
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
        if (deadline && now >= *deadline && !decoder.Pending()) {
            return std::nullopt;
        }
        // Wait without limit, or to the deadline, or until a half-received
        // sequence has had its escape delay.
        std::optional<Clock::duration> wait;
        if (deadline) {
            wait = *deadline - now;
        }
        if (decoder.Pending()) {
            const auto settle = lastInput + escapeDelay - now;
            wait = wait ? std::min(*wait, settle) : settle;
        }
        int timeoutMs = -1;
        if (wait) {
            const auto ms = std::chrono::ceil<std::chrono::milliseconds>(*wait).count();
            timeoutMs = static_cast<int>(std::max<long long>(0, ms));
        }
        ReadInput(timeoutMs);
    }
}

TerminalConsole::TerminalConsole(PrinterRouting routing)
    : terminal_(std::make_unique<Terminal>()), routing_(std::move(routing)) {
    terminal_->Open();
}

TerminalConsole::~TerminalConsole() {
    if (terminal_->screen == nullptr) {
        return;
    }
    terminal_->Close();
    delscreen(terminal_->screen);
    terminal_->screen = nullptr;
    terminal_signals::Uninstall();
}

void TerminalConsole::CloseKeepingPicture() {
    Terminal& t = *terminal_;
    t.RequireOpen();
    t.HandleSignals(Video());
    t.GiveBackScreen();
    t.open = false;
    const int last = LastRowShowingSomething(Video());
    std::string out = t.Picture(Video(), kScreenRows);
    out += last < kScreenRows ? WithNumbers(Capability("cup"), last, 0) : std::string("\r\n");
    WriteAll(t.outFd, out);
}

std::optional<Key> TerminalConsole::PollKey() {
    Terminal& t = *terminal_;
    t.RequireOpen();
    t.HandleSignals(Video());
    t.Present(Video());
    t.ReadInput(0);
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
    beep();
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
    beep();
}

Date TerminalConsole::Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

bool TerminalConsole::PrinterReady(int port) {
    return RoutedPrinterReady(routing_, port);
}

std::unique_ptr<PrinterChannel> TerminalConsole::OpenPrinter(int port) {
    return OpenRoutedPrinter(routing_, port);
}

void TerminalConsole::RunCommandShell() {
    Terminal& t = *terminal_;
    t.RequireOpen();
    t.HandleSignals(Video());
    const ScreenPage& page = Video();

    t.HandOverScreen(page);
    int failure = 0;
    {
        const ShellSignals forTheShell;
        failure = SpawnAndWait(ShellProgram());
    }
    TakeForeground(t.inFd);
    t.TakeBackScreen(page);
    if (failure != 0) {
        RaiseErrno(failure, ErrorContext::StartProgram);
    }
}

} // namespace larkspan::platform

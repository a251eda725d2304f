// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "tests/e2e/terminal_harness.h"

#include "platform/console/cp437.h"
#include "platform/terminal/colour_fallback.h"
#include "tests/support/temp_dir.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

namespace larkspan::e2e {

namespace {

using Clock = std::chrono::steady_clock;

// Rounds up, so a remainder of 0.3 ms becomes 1 ms and not a zero wait that would make the callers
// spin. A deadline already passed gives 0, because poll takes a negative timeout as "wait for
// ever".
std::chrono::milliseconds Left(Clock::time_point deadline) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() < 0 ? std::chrono::milliseconds(0) : left;
}

// Tells whether an inherited "NAME=value" entry must be left out of the child's environment. Only
// the part before the first '=' is compared, so a value that contains one of these names does not
// matter.
bool Replaced(const std::string& entry, const Options& options) {
    const std::string name = entry.substr(0, entry.find('='));
    // The terminal is libvterm: what the terminal the tests were started in
    // says of itself (its colours, its version) is not said of it.
    static constexpr std::array kOurs = {
        "TERM",          "LANG",      "LANGUAGE", "COLUMNS",       "LINES",       "HOME",
        "XDG_DATA_HOME", "COLORTERM", "NO_COLOR", "XTERM_VERSION", "VTE_VERSION", "KONSOLE_VERSION",
        "MLTERM"};
    for (const char* ours : kOurs) {
        if (name == ours) {
            return true;
        }
    }
    // rfind with position 0 is a prefix test, which drops every inherited locale category. Names
    // the test sets itself are dropped as well, so the inherited value does not stand beside the
    // new one.
    return name.rfind("LC_", 0) == 0 || options.environment.contains(name);
}

// Builds the child's environment in two steps: the inherited entries that Replaced lets through,
// then the values chosen for this run.
std::vector<std::string> Environment(const Options& options,
                                     const std::filesystem::path& directory) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        if (!Replaced(*e, options)) {
            env.emplace_back(*e);
        }
    }
    // An empty term leaves TERM unset, since the inherited one was already dropped.
    if (!options.term.empty()) {
        env.push_back("TERM=" + options.term);
    }
    env.push_back("LANG=" + options.locale);
    env.push_back("LC_ALL=" + options.locale);
    // A home of its own: the program never sees the user's folder.
    if (!options.environment.contains("HOME")) {
        env.push_back("HOME=" + directory.string());
    }
    for (const auto& [name, value] : options.environment) {
        // A name without a value removes the variable: Replaced has dropped the inherited entry
        // and nothing is added in its place.
        if (value) {
            env.push_back(name + "=" + *value);
        }
    }
    return env;
}

} // namespace

// Maps a cell's colour back to one of the 16 BIOS colours, whichever way the program sent it: as
// one of the 16 ANSI colours, as a 256-colour index or as RGB. The default colour, and anything
// that matches none exactly, gives nullopt.
std::optional<int> Colour::Bios() const {
    // The first 16 indexes are in ANSI order, which differs from the BIOS order: red is 1 in ANSI
    // but 4 in BIOS. They are translated here and never reach the comparison below.
    if (kind == Kind::Indexed && index >= 0 && index < 16) {
        return platform::BiosFromAnsi(index);
    }
    for (int bios = 0; bios < 16; ++bios) {
        const bool cga =
            kind == Kind::Indexed
                ? index == platform::Cga256Index(bios)
                : kind == Kind::Rgb && platform::CgaColour(bios) == platform::Rgb{red, green, blue};
        if (cga) {
            return bios;
        }
    }
    return std::nullopt;
}

// The bytes an xterm-like terminal sends for each key. F1 to F4 use the ESC O form and F5 onwards
// the numbered form, whose numbers have a gap between F5 (15) and F6 (17).
std::string KeyBytes(Key key) {
    switch (key) {
    case Key::Enter:
        return "\r";
    case Key::Esc:
        return "\x1b";
    case Key::Tab:
        return "\t";
    case Key::Backspace:
        return "\x7f";
    case Key::Up:
        return "\x1b[A";
    case Key::Down:
        return "\x1b[B";
    case Key::Right:
        return "\x1b[C";
    case Key::Left:
        return "\x1b[D";
    case Key::Home:
        return "\x1b[H";
    case Key::End:
        return "\x1b[F";
    case Key::PgUp:
        return "\x1b[5~";
    case Key::PgDn:
        return "\x1b[6~";
    case Key::Ins:
        return "\x1b[2~";
    case Key::Del:
        return "\x1b[3~";
    case Key::F1:
        return "\x1bOP";
    case Key::F2:
        return "\x1bOQ";
    case Key::F3:
        return "\x1bOR";
    case Key::F4:
        return "\x1bOS";
    case Key::F5:
        return "\x1b[15~";
    case Key::F6:
        return "\x1b[17~";
    case Key::F7:
        return "\x1b[18~";
    case Key::F8:
        return "\x1b[19~";
    case Key::F9:
        return "\x1b[20~";
    case Key::F10:
        return "\x1b[21~";
    }
    // Reached only for a value that is not listed above; Send then writes nothing.
    return {};
}

// libvterm and what its callbacks report.
struct Terminal::Emulator {
    VTerm* vt = nullptr;
    VTermScreen* screen = nullptr;
    VTermState* state = nullptr;
    // libvterm keeps a pointer to this struct and does not copy it, so it has to live as long as
    // the screen does.
    VTermScreenCallbacks callbacks{};
    int master = -1;
    // Points at the owning Terminal's counter, which must outlive this object.
    int* bells = nullptr;
    bool cursorVisible = true;
    bool cursorBlink = true;
    int cursorShape = VTERM_PROP_CURSORSHAPE_BLOCK;
    bool altScreen = false;
    std::vector<std::string> scrollback;

    Emulator(int rows, int columns, int masterFd, int* bellCount)
        : master(masterFd), bells(bellCount) {
        vt = vterm_new(rows, columns);
        vterm_set_utf8(vt, 1);
        vterm_output_set_callback(vt, &Emulator::Reply, this);
        screen = vterm_obtain_screen(vt);
        state = vterm_obtain_state(vt);
        // Without this the screen layer keeps no second buffer, and the program's switch to the
        // alternate screen would overwrite the normal one.
        vterm_screen_enable_altscreen(screen, 1);
        callbacks.settermprop = &Emulator::TermProp;
        callbacks.bell = &Emulator::Bell;
        callbacks.sb_pushline = &Emulator::PushLine;
        vterm_screen_set_callbacks(screen, &callbacks, this);
        // libvterm requires a reset before the screen is used. It comes after the callbacks are
        // registered, so that they are in place for anything it reports.
        vterm_screen_reset(screen, 1);
    }
    // libvterm holds `this` as the user pointer of its callbacks, so a copy would leave them
    // pointing at the wrong object, and vt would be freed twice.
    Emulator(const Emulator&) = delete;
    Emulator& operator=(const Emulator&) = delete;
    // Frees the screen and state too; both belong to vt.
    ~Emulator() { vterm_free(vt); }

    // Answers to the program's queries (cursor position and the like).
    static void Reply(const char* bytes, size_t length, void* user) {
        auto* self = static_cast<Emulator*>(user);
        std::size_t done = 0;
        while (done < length) {
            ssize_t n = write(self->master, bytes + done, length - done);
            if (n <= 0) {
                return;
            }
            done += static_cast<std::size_t>(n);
        }
    }
    // Keeps the latest value of each property for Cursor and AlternateScreen, because the tests
    // ask for them long after the change was reported. Returning 1 tells libvterm that the
    // property was handled.
    static int TermProp(VTermProp prop, VTermValue* value, void* user) {
        auto* self = static_cast<Emulator*>(user);
        switch (prop) {
        case VTERM_PROP_CURSORVISIBLE:
            self->cursorVisible = value->boolean != 0;
            break;
        case VTERM_PROP_CURSORBLINK:
            self->cursorBlink = value->boolean != 0;
            break;
        case VTERM_PROP_CURSORSHAPE:
            self->cursorShape = value->number;
            break;
        case VTERM_PROP_ALTSCREEN:
            self->altScreen = value->boolean != 0;
            break;
        default:
            break;
        }
        return 1;
    }
    // A row scrolled off the top of the normal screen, as its text.
    static int PushLine(int columns, const VTermScreenCell* cells, void* user) {
        std::string line;
        for (int c = 0; c < columns; ++c) {
            if (cells[c].chars[0] == 0) {
                line += ' ';
                continue;
            }
            for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cells[c].chars[i] != 0; ++i) {
                line += platform::Utf8(static_cast<char32_t>(cells[c].chars[i]));
            }
        }
        // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole line
        // is erased.
        line.erase(line.find_last_not_of(' ') + 1);
        static_cast<Emulator*>(user)->scrollback.push_back(line);
        return 1;
    }
    static int Bell(void* user) {
        ++*static_cast<Emulator*>(user)->bells;
        return 1;
    }

    // Takes the colour by value, because the conversion below rewrites it in place.
    [[nodiscard]] Colour ColourOf(VTermColor colour) const {
        Colour out;
        if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour)) {
            out.kind = Colour::Kind::Default;
        } else if (VTERM_COLOR_IS_INDEXED(&colour)) {
            out.kind = Colour::Kind::Indexed;
            // The index must be read before the conversion to RGB: both forms share one union, and
            // converting overwrites it.
            out.index = colour.indexed.idx;
        } else {
            out.kind = Colour::Kind::Rgb;
        }
        vterm_screen_convert_color_to_rgb(screen, &colour);
        out.red = colour.rgb.red;
        out.green = colour.rgb.green;
        out.blue = colour.rgb.blue;
        return out;
    }
};

std::filesystem::path Terminal::LarkspanBinary() {
    return std::filesystem::path(LARKSPAN_BINARY_DIR) / "larkspan";
}

std::filesystem::path Terminal::ProbeBinary() {
    return LARKSPAN_PROBE;
}

// Prepares the directory, starts the program on a new pty of the requested size and attaches the
// emulator to the master side. Nothing is read here; output reaches the emulator only when a later
// call pumps it.
Terminal::Terminal(Options options)
    : rows_(options.rows), columns_(options.columns), honoursResize_(options.honoursResize) {
    // A test that gives no directory gets a temporary one, which tempDir_ keeps for the life of
    // this Terminal. A directory that was given is used as it is, so several runs can share their
    // files.
    if (options.directory.empty()) {
        auto dir = std::make_shared<testing::TempDir>();
        directory_ = dir->Path();
        tempDir_ = dir;
    } else {
        directory_ = options.directory;
    }
    for (const std::string& name : options.dataFiles) {
        // Overwrites a copy left by an earlier run in the same directory. A missing data file
        // throws before any process is started.
        std::filesystem::copy_file(std::filesystem::path(LARKSPAN_SOURCE_DIR) / "data" / name,
                                   directory_ / name,
                                   std::filesystem::copy_options::overwrite_existing);
    }

    // Everything the child needs is made before the fork.
    const std::string program = options.program.string();
    std::vector<std::string> args = {program};
    args.insert(args.end(), options.arguments.begin(), options.arguments.end());
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    // argv holds pointers into the strings of args, so args must not change from here until the
    // exec; the same goes for envp and env below.
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> env = Environment(options, directory_);
    std::vector<char*> envp;
    envp.reserve(env.size() + 1);
    for (std::string& e : env) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    const std::string dir = directory_.string();
    const std::optional<rlim_t> fileSizeLimit = options.fileSizeLimit;

    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows_);
    size.ws_col = static_cast<unsigned short>(columns_);
    // The child gets the slave side as its controlling terminal and standard streams, with the
    // size already set, so its first size query gives rows_ and columns_.
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ < 0) {
        throw std::runtime_error(std::string("forkpty: ") + std::strerror(errno));
    }
    // Between fork and exec the child makes only plain system calls, since another thread of the
    // parent could have held a lock, such as the allocator's, at the moment of the fork. _exit
    // skips the exit handlers and stream buffers copied from the parent.
    if (pid_ == 0) {
        if (chdir(dir.c_str()) != 0) {
            _exit(126);
        }
        // Set after the fork, so it limits only the program and not the test process.
        if (fileSizeLimit) {
            const rlimit limit{*fileSizeLimit, *fileSizeLimit};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
                _exit(126);
            }
        }
        execve(program.c_str(), argv.data(), envp.data());
        // Follows the shell's convention: 127 when the program could not be started, 126 when the
        // steps before it failed. A test sees them as ordinary exit codes.
        _exit(127);
    }
    // Pump reads until nothing is left, which would block on the last read without this. The price
    // is that Send has to handle a full pty.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    // Keeps the master out of programs started later by the same test process.
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    // Held open so that the terminal's modes can still be read once the
    // program has ended.
    slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
    // The descriptor becomes readable when the program ends, so one poll can watch both output and
    // exit. Where the kernel does not offer it this is -1, and Pump falls back to looking at
    // intervals.
    pidFd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
    emulator_ = std::make_unique<Emulator>(rows_, columns_, master_, &bells_);
}

Terminal::~Terminal() {
    // An empty status_ means the program has not been reaped, so pid_ still belongs to it and
    // cannot have been reused. The blocking Reap after SIGKILL leaves no zombie behind.
    if (!status_) {
        kill(pid_, SIGKILL);
        Reap(true);
    }
    if (pidFd_ >= 0) {
        close(pidFd_);
    }
    if (slave_ >= 0) {
        close(slave_);
    }
    close(master_);
}

// The one place where output is read and an exit noticed; every wait is built on it. It returns
// true only if output came in, so false can mean either that the time ran out or that the program
// ended.
bool Terminal::Pump(std::chrono::milliseconds timeout) {
    std::array<pollfd, 2> wanted = {pollfd{master_, POLLIN, 0}, pollfd{pidFd_, POLLIN, 0}};
    // Without a process descriptor the exit is looked for now and then.
    const bool canWatchExit = pidFd_ >= 0 && !status_;
    auto wait = timeout;
    if (!canWatchExit && !status_) {
        wait = std::min(wait, std::chrono::milliseconds(50));
    }
    const int ready = poll(wanted.data(), canWatchExit ? 2 : 1, static_cast<int>(wait.count()));
    bool got = false;
    if (ready > 0 && (wanted[0].revents & POLLIN) != 0) {
        std::array<char, 8192> buffer{};
        for (;;) {
            ssize_t n = read(master_, buffer.data(), buffer.size());
            if (n <= 0) {
                break;
            }
            // The raw bytes are kept beside the emulated screen, so tests can look for sequences
            // that leave nothing visible. Feeding the emulator may call Reply, which writes to the
            // program from inside this loop.
            output_.append(buffer.data(), static_cast<std::size_t>(n));
            lastOutput_ = Clock::now();
            vterm_input_write(emulator_->vt, buffer.data(), static_cast<std::size_t>(n));
            got = true;
        }
    }
    if (got && honoursResize_) {
        HonourResize();
    }
    if (!status_ && (!canWatchExit || (ready > 0 && (wanted[1].revents & POLLIN) != 0))) {
        Reap(false);
    }
    return got;
}

// The size a window-size request at `at` asks for; `at` moves past it.
static std::optional<std::pair<int, int>> ResizeRequestAt(std::string_view output,
                                                          std::size_t& at) {
    // ESC [ 8 ; rows ; columns t
    std::size_t i = at + 4;
    // Reads one decimal number that must have at least one digit and end with `after`. For ESC
    // [8;25;80t, i starts at the '2'; the calls give 25 and then 80, and i ends just past the 't'.
    auto number = [&](char after) -> std::optional<int> {
        const std::size_t from = i;
        int n = 0;
        while (i < output.size() && output[i] >= '0' && output[i] <= '9') {
            n = (n * 10) + (output[i++] - '0');
        }
        if (i == from || i >= output.size() || output[i] != after) {
            return std::nullopt;
        }
        ++i;
        return n;
    };
    const std::optional<int> rows = number(';');
    const std::optional<int> columns = rows ? number('t') : std::nullopt;
    if (!columns) {
        return std::nullopt;
    }
    // Moved only on success, so the caller's position is unchanged when the text is not a full
    // request.
    at = i;
    return std::pair{*rows, *columns};
}

// Plays a terminal that obeys size requests, by finding them in the raw output. resizeScanned_
// marks how far the search has come, so each request is carried out once however often Pump runs.
void Terminal::HonourResize() {
    for (;;) {
        std::size_t at = output_.find("\x1b[8;", resizeScanned_);
        if (at == std::string::npos || output_.size() - at < 8) {
            // A request may be cut by the end of what was read.
            resizeScanned_ =
                at != std::string::npos
                    ? at
                    : std::max(resizeScanned_,
                               output_.size() - std::min<std::size_t>(output_.size(), 4));
            return;
        }
        const std::size_t start = at;
        if (auto size = ResizeRequestAt(output_, at)) {
            resizeScanned_ = at;
            Resize(size->first, size->second);
        } else {
            // Steps past this ESC so that the next search cannot find the same place again and
            // loop for ever.
            resizeScanned_ = start + 1;
        }
    }
}

// Collects the exit status and resource usage if the program has ended. With WNOHANG, wait4 gives
// 0 while it still runs, and status_ stays empty. A wait broken off by a signal is tried again.
void Terminal::Reap(bool block) {
    int raw = 0;
    rusage use{};
    pid_t done;
    do {
        done = wait4(pid_, &raw, block ? 0 : WNOHANG, &use);
    } while (done < 0 && errno == EINTR);
    if (done != pid_) {
        return;
    }
    ExitStatus status;
    // Either the code or the signal is meaningful. A program that was killed has code 0 too, so
    // `exited` must be checked before the code.
    status.exited = WIFEXITED(raw);
    status.code = status.exited ? WEXITSTATUS(raw) : 0;
    status.signal = WIFSIGNALED(raw) ? WTERMSIG(raw) : 0;
    status_ = status;
    usage_ = use;
}

std::string Terminal::Row(int row) const {
    return Text(row, 1, columns_);
}

// Rows and columns count from 1, and length is in cells, not bytes: Text(24, 28, 25) reads columns
// 28 to 52. The text is cut at the right edge, so it can hold fewer cells than asked for.
std::string Terminal::Text(int row, int column, int length) const {
    std::string out;
    for (int c = column; c < column + length && c <= columns_; ++c) {
        out += Cell(row, c).glyph;
    }
    return out;
}

// Trailing blanks are removed and each row ends in a newline, so a search in this text does not
// match across rows or on blanks at the end of a row.
std::string Terminal::Screen() const {
    std::string out;
    for (int row = 1; row <= rows_; ++row) {
        std::string line = Row(row);
        line.erase(line.find_last_not_of(' ') + 1);
        out += line + "\n";
    }
    return out;
}

CellView Terminal::Cell(int row, int column) const {
    CellView view;
    VTermScreenCell cell{};
    // libvterm counts from 0, hence the minus 1. A position off the screen gives a default
    // CellView.
    if (vterm_screen_get_cell(emulator_->screen, VTermPos{row - 1, column - 1}, &cell) == 0) {
        return view;
    }
    std::string glyph;
    // One cell can hold a base character followed by combining ones; together they form the glyph.
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
        glyph += platform::Utf8(static_cast<char32_t>(cell.chars[i]));
    }
    if (glyph.empty()) {
        glyph.push_back(' ');
    }
    view.glyph = std::move(glyph);
    view.foreground = emulator_->ColourOf(cell.fg);
    view.background = emulator_->ColourOf(cell.bg);
    view.bold = cell.attrs.bold != 0;
    view.blink = cell.attrs.blink != 0;
    view.reverse = cell.attrs.reverse != 0;
    view.underline = cell.attrs.underline != 0;
    return view;
}

// Turns the emulated screen back into a page of CP437 codes and attribute bytes. A terminal larger
// than the page is cut to it, and cells beyond a smaller one keep the page's initial content.
platform::ScreenPage Terminal::Page() const {
    platform::ScreenPage page;
    page.blinking = false;
    for (int row = 1; row <= std::min(rows_, platform::kScreenRows); ++row) {
        for (int column = 1; column <= std::min(columns_, platform::kScreenColumns); ++column) {
            const CellView view = Cell(row, column);
            // Read again because CellView holds the glyph only as UTF-8, while the conversion
            // needs the code point. A character with no CP437 code, or with combining marks,
            // becomes '?'.
            VTermScreenCell cell{};
            vterm_screen_get_cell(emulator_->screen, VTermPos{row - 1, column - 1}, &cell);
            std::uint8_t code = ' ';
            if (cell.chars[0] != 0) {
                code = cell.chars[1] == 0
                           ? platform::UnicodeToCp437(static_cast<char32_t>(cell.chars[0]))
                                 .value_or('?')
                           : '?';
            }
            const int foreground = view.foreground.Bios().value_or(0);
            const int background = view.background.Bios().value_or(0);
            // Background in the high four bits, foreground in the low four: background 1 with
            // foreground 14 gives 0x1E. Colours with no BIOS equivalent count as 0.
            page.At(row, column) =
                platform::Cell{code, static_cast<std::uint8_t>((background << 4) | foreground)};
        }
    }
    const CursorView cursor = Cursor();
    page.cursorRow = cursor.row;
    page.cursorColumn = cursor.column;
    page.cursorVisible = cursor.visible;
    return AsShown(page);
}

// Lets pages be compared by what can be seen. A blank cell shows no foreground, so its foreground
// is set equal to its background: 0x17 becomes 0x11, and so does 0x1E.
platform::ScreenPage AsShown(platform::ScreenPage page) {
    for (platform::Cell& cell : page.cells) {
        if (cell.ch == 0x00 || cell.ch == ' ' || cell.ch == 0xFF) {
            cell.attr = static_cast<std::uint8_t>((cell.attr & 0xF0) | ((cell.attr >> 4) & 0x0F));
        }
    }
    return page;
}

// The position is asked of libvterm directly, while visibility, blinking and shape come from what
// TermProp last recorded.
CursorView Terminal::Cursor() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(emulator_->state, &pos);
    CursorView view;
    view.row = pos.row + 1;
    view.column = pos.col + 1;
    view.visible = emulator_->cursorVisible;
    view.blinking = emulator_->cursorBlink;
    view.shape =
        emulator_->cursorShape == VTERM_PROP_CURSORSHAPE_UNDERLINE  ? CursorView::Shape::Underline
        : emulator_->cursorShape == VTERM_PROP_CURSORSHAPE_BAR_LEFT ? CursorView::Shape::Bar
                                                                    : CursorView::Shape::Block;
    return view;
}

const std::vector<std::string>& Terminal::Scrollback() const {
    return emulator_->scrollback;
}

bool Terminal::AlternateScreen() const {
    return emulator_->altScreen;
}

termios Terminal::Modes() const {
    termios modes{};
    // The slave side stays open after the program ends, so this also shows the modes it left
    // behind.
    tcgetattr(slave_ >= 0 ? slave_ : master_, &modes);
    return modes;
}

// Writes all the bytes or throws. When the pty is full it waits up to a second for room and then
// tries again.
void Terminal::Send(std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EAGAIN) {
            pollfd room{master_, POLLOUT, 0};
            poll(&room, 1, 1000);
            continue;
        }
        if (n <= 0) {
            throw std::runtime_error(std::string("writing to the pty: ") + std::strerror(errno));
        }
        done += static_cast<std::size_t>(n);
    }
}

// The text has to lie within one row, because Screen separates rows with newlines.
bool Terminal::WaitFor(std::string_view text, std::chrono::milliseconds timeout) {
    return WaitUntil([&] { return Screen().find(text) != std::string::npos; }, timeout);
}

bool Terminal::WaitForAt(int row, int column, std::string_view text,
                         std::chrono::milliseconds timeout) {
    // The text's length in cells: one per UTF-8 lead byte.
    int cells = 0;
    for (char c : text) {
        // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so a two-byte letter
        // counts as one cell, as it does in Text.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++cells;
        }
    }
    return WaitUntil([&] { return Text(row, column, cells) == text; }, timeout);
}

// The condition is checked at least once, even with a zero timeout or after the program has ended,
// and always against output already taken in.
bool Terminal::WaitUntil(const std::function<bool()>& condition,
                         std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        // Take in whatever is there before judging.
        while (Pump(std::chrono::milliseconds(0))) {
        }
        if (condition()) {
            return true;
        }
        // Checked after the condition, so text written just before the exit still counts. Once the
        // program has ended there is no point in waiting longer.
        if (status_ || Clock::now() >= deadline) {
            return false;
        }
        // Output wakes this at once; a condition on anything else (a file
        // the program writes) is looked at again every 50 ms.
        Pump(std::min(Left(deadline), std::chrono::milliseconds(50)));
    }
}

// Each arrival of output starts the quiet period again, and the first Pump without output ends the
// wait. The timeout bounds it for a program that never stops drawing.
void Terminal::Settle(std::chrono::milliseconds quiet, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (Clock::now() < deadline) {
        if (!Pump(std::min(quiet, Left(deadline)))) {
            return;
        }
    }
}

// Output is read during the wait, because a program blocked on a full pty could never reach its
// exit. The result is empty if the time runs out first.
std::optional<ExitStatus> Terminal::WaitExit(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!status_ && Clock::now() < deadline) {
        Pump(Left(deadline));
    }
    // What the program wrote last is read too.
    while (Pump(std::chrono::milliseconds(0))) {
    }
    return status_;
}

void Terminal::Signal(int signal) {
    // After the reap the pid may belong to another process, so nothing is sent.
    if (!status_) {
        kill(pid_, signal);
    }
}

// The emulator is resized before the pty, so it already has the new size when the program redraws.
// Setting a different size on the pty makes the kernel send SIGWINCH to the foreground program.
void Terminal::Resize(int rows, int columns) {
    rows_ = rows;
    columns_ = columns;
    vterm_set_size(emulator_->vt, rows, columns);
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ioctl(master_, TIOCSWINSZ, &size);
}

} // namespace larkspan::e2e

// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
// A small program on the terminal back end, for the harness's own tests and
// the benchmarks: it draws a known page and echoes every key it gets.
//
// Page:
//   row 1, columns 11-26: a blank with background colour 0 to 15 each
//   row 2, columns 11-26: "X" in foreground colour 0 to 15 on black
//   row 3, column 11:     code page 437 glyphs (see kGlyphs)
//   row 4, column 11:     "B" with attribute 8Eh (blink bit set)
//   row 6:                "KEY aaa,sss" for the last key
//   row 7:                "LAST ..." the last keys, as ascii.scan pairs
//   row 10:               "READY" and then what a command did
//   row 12, column 40:    the cell the X command changes
//
// Upper-case letters are commands (echoed like every key but X):
//   Q quit (plain close)       K close keeping the picture
//   S command shell            B beep        T the three-tone error sound
//   W wait for a key 300 ms    Z sleep 200 ms
//   P busy 200 ms (keys typed meanwhile are not read), then one poll
//   X change one cell          C switch cursor shape   H hide/show cursor
//   M switch blinking          A abort()     V raise SIGSEGV
//   O overflow the stack (endless recursion)
//   R redraw the whole page with another colour (a full repaint)

#include "platform/console/cp437.h"
#include "platform/errors/runtime_error.h"
#include "platform/terminal/terminal_console.h"

#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

using namespace larkspan::platform;

namespace {

// Never set: the recursion's way out, which no compiler can see is never
// taken.
volatile bool stopRecursion = false;

// Each call keeps a page of its own in use until the call it makes returns,
// so that no compiler turns the recursion into a loop: the stack runs out.
int Recurse(int depth) {
    if (stopRecursion) {
        return depth;
    }
    std::array<char, 4096> frame{};
    frame[0] = static_cast<char>(depth);
    // Read back through a volatile after the call: the page stays in use.
    const volatile char* kept = frame.data();
    return Recurse(depth + 1) + kept[0];
}

constexpr std::string_view kGlyphs = "╔═╗║╚╝█░▒▓☺♥é·─│┼";

void Write(ScreenPage& page, int row, int column, std::string_view cp437, std::uint8_t attr) {
    for (char c : cp437) {
        if (column > kScreenColumns) {
            break;
        }
        page.At(row, column++) = Cell{static_cast<std::uint8_t>(c), attr};
    }
}

void Clear(ScreenPage& page, std::uint8_t attr) {
    for (Cell& cell : page.cells) {
        cell = Cell{' ', attr};
    }
}

void DrawPage(ScreenPage& page, std::uint8_t base) {
    page.blinking = false;
    Clear(page, base);
    Write(page, 1, 1, "COLOURS", base);
    for (int i = 0; i < 16; ++i) {
        page.At(1, 11 + i) = Cell{' ', static_cast<std::uint8_t>(i << 4)};
        page.At(2, 11 + i) = Cell{'X', static_cast<std::uint8_t>(i)};
    }
    Write(page, 3, 1, "GLYPHS", base);
    Write(page, 3, 11, Cp437FromUtf8(kGlyphs), 0x1F);
    Write(page, 4, 1, "BLINK", base);
    page.At(4, 11) = Cell{'B', 0x8E};
    Write(page, 10, 1, "READY", base);
    page.At(12, 40) = Cell{'a', 0x1E};
    page.cursorRow = 6;
    page.cursorColumn = 1;
    page.cursorVisible = true;
    page.cursorShape = CursorShape::Line;
}

void Status(ScreenPage& page, const std::string& text) {
    Write(page, 10, 1, std::string(80, ' '), 0x07);
    Write(page, 10, 1, text, 0x07);
}

std::string Number(int n, int width) {
    std::string s = std::to_string(n);
    return std::string(static_cast<std::size_t>(std::max(0, width - static_cast<int>(s.size()))),
                       ' ') +
           s;
}

void Echo(ScreenPage& page, Key key, std::string& last) {
    Write(page, 6, 1, "KEY " + Number(key.ascii, 3) + "," + Number(key.scan, 3), 0x07);
    last += " " + std::to_string(key.ascii) + "." + std::to_string(key.scan);
    if (last.size() > 70) {
        last.erase(0, last.size() - 70);
    }
    Write(page, 7, 1, std::string(80, ' '), 0x07);
    Write(page, 7, 1, "LAST" + last, 0x07);
}

int Run() {
    TerminalConsole console;
    ScreenPage& page = console.Video();
    DrawPage(page, 0x07);
    std::string last;
    bool alternate = false;
    for (;;) {
        const Key key = console.WaitKey();
        if (key.ascii != 'X') {
            Echo(page, key, last);
        }
        switch (key.ascii) {
        case 'Q':
            return 0;
        case 'K':
            console.CloseKeepingPicture();
            return 0;
        case 'S': {
            const ScreenPage before = page;
            Clear(page, 0x07);
            Write(page, 2, 1, "Operating System Shell.  Enter EXIT to return to program.", 0x0E);
            page.cursorRow = 3;
            page.cursorColumn = 1;
            try {
                console.RunCommandShell();
                page = before;
                Status(page, "SHELL BACK");
            } catch (const RunTimeError& error) {
                page = before;
                Status(page, "SHELL ERROR " + std::to_string(error.Code()));
            }
            break;
        }
        case 'B':
            console.Beep();
            Status(page, "BEEPED");
            break;
        case 'T':
            console.Tone(1000, 1);
            console.Tone(1500, 2);
            console.Tone(500, 1);
            Status(page, "TONES");
            break;
        case 'W': {
            auto got = console.WaitKeyFor(std::chrono::milliseconds(300));
            if (got) {
                Echo(page, *got, last);
            }
            Status(page, got ? "GOT KEY" : "TIMED OUT");
            break;
        }
        case 'Z':
            console.Sleep(std::chrono::milliseconds(200));
            Status(page, "SLEPT");
            break;
        case 'P': {
            // As a print run is while its printer takes the bytes slowly.
            console.Sleep(std::chrono::milliseconds(200));
            const auto got = console.PollKey();
            Status(page,
                   got ? "POLL " + std::to_string(got->ascii) + "." + std::to_string(got->scan)
                       : "POLL NONE");
            break;
        }
        case 'X': {
            Cell& cell = page.At(12, 40);
            cell.ch = cell.ch == 'a' ? 'b' : 'a';
            break;
        }
        case 'C':
            page.cursorShape =
                page.cursorShape == CursorShape::Line ? CursorShape::Block : CursorShape::Line;
            Status(page, page.cursorShape == CursorShape::Line ? "LINE" : "BLOCK");
            break;
        case 'H':
            page.cursorVisible = !page.cursorVisible;
            Status(page, page.cursorVisible ? "CURSOR ON" : "CURSOR OFF");
            break;
        case 'M':
            page.blinking = !page.blinking;
            Status(page, page.blinking ? "BLINKING" : "BRIGHT");
            break;
        case 'R':
            alternate = !alternate;
            DrawPage(page, alternate ? 0x1E : 0x07);
            break;
        case 'A':
            std::abort();
        case 'V':
            std::raise(SIGSEGV);
            break;
        case 'O':
            Status(page, "DEPTH " + std::to_string(Recurse(0)));
            break;
        default:
            break;
        }
    }
}

} // namespace

int main() {
    try {
        return Run();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "terminal probe: %s\n", error.what());
        return 2;
    }
}

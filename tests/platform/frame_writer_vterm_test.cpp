// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
// The frame writer against a real terminal emulator (libvterm): pages that
// change at random, written frame after frame for terminals described by
// their own terminfo entries, leave the emulator showing each page exactly
// as the writer means it to show (ShownCellOf), cell by cell.

#include "platform/terminal/frame_writer.h"

#include <array>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <string>
#include <vterm.h>

namespace {

using namespace larkspan::platform;

class Emulator {
public:
    Emulator(int rows, int columns) : rows_(rows), columns_(columns) {
        vt_ = vterm_new(rows, columns);
        vterm_set_utf8(vt_, 1);
        screen_ = vterm_obtain_screen(vt_);
        vterm_screen_enable_altscreen(screen_, 1);
        vterm_screen_reset(screen_, 1);
    }
    Emulator(const Emulator&) = delete;
    Emulator& operator=(const Emulator&) = delete;
    ~Emulator() { vterm_free(vt_); }

    void Feed(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

    // The cell at the 0-based place, in the writer's terms.
    [[nodiscard]] ShownCell At(int row, int column) const {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
        // Back to the terminal colour number the writer means: the CGA's
        // colours as 256-colour indexes or RGB are the PC colour they stand for.
        auto colour = [this](const VTermColor& c) {
            if (VTERM_COLOR_IS_DEFAULT_FG(&c) || VTERM_COLOR_IS_DEFAULT_BG(&c)) {
                return -1;
            }
            if (VTERM_COLOR_IS_INDEXED(&c)) {
                return c.indexed.idx < 16 ? int{c.indexed.idx} : ansiOfIndex_[c.indexed.idx];
            }
            for (int bios = 0; bios < 16; ++bios) {
                if (CgaColour(bios) == Rgb{c.rgb.red, c.rgb.green, c.rgb.blue}) {
                    return AnsiFromBios(bios);
                }
            }
            return -2; // none of them
        };
        ShownCell shown;
        shown.glyph = cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
        shown.look.foreground = colour(cell.fg);
        shown.look.background = colour(cell.bg);
        shown.look.bold = cell.attrs.bold != 0;
        shown.look.blink = cell.attrs.blink != 0;
        shown.look.reverse = cell.attrs.reverse != 0;
        if (shown.glyph == U' ') {
            const CellLook look = shown.look;
            shown.look = CellLook{};
            shown.look.foreground = look.background;
            shown.look.background = look.background;
            shown.look.reverse = look.reverse;
        }
        return shown;
    }

    // Where the emulator's cursor stands, 0-based.
    [[nodiscard]] VTermPos Cursor() const {
        VTermPos pos{};
        vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
        return pos;
    }

    [[nodiscard]] int Rows() const { return rows_; }
    [[nodiscard]] int Columns() const { return columns_; }

private:
    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
    int rows_;
    int columns_;
    std::array<int, 256> ansiOfIndex_ = [] {
        std::array<int, 256> ansi{};
        ansi.fill(-2);
        for (int bios = 0; bios < 16; ++bios) {
            ansi[static_cast<std::size_t>(Cga256Index(bios))] = AnsiFromBios(bios);
        }
        return ansi;
    }();
};

std::string Describe(const ShownCell& cell) {
    std::ostringstream out;
    out << "U+" << std::hex << static_cast<unsigned>(cell.glyph) << std::dec << " fg "
        << cell.look.foreground << " bg " << cell.look.background << (cell.look.bold ? " bold" : "")
        << (cell.look.blink ? " blink" : "") << (cell.look.reverse ? " reverse" : "");
    return out.str();
}

// The first cell where the emulator does not show what the page means, as
// a message; empty when every cell shows it.
std::string Difference(const Emulator& emulator, const ScreenPage& page,
                       const TerminalCapabilities& caps, int top, int left) {
    for (int row = 1; row <= kScreenRows; ++row) {
        for (int column = 1; column <= kScreenColumns; ++column) {
            const ShownCell want = ShownCellOf(page.At(row, column), page.blinking, caps);
            const ShownCell got = emulator.At(top + row - 1, left + column - 1);
            if (!(want == got)) {
                return "row " + std::to_string(row) + " column " + std::to_string(column) +
                       ": want " + Describe(want) + ", got " + Describe(got);
            }
        }
    }
    return {};
}

// The first cell around the page that is not a black blank (a blank in the
// terminal's own colours where there are none), as a message.
std::string OutsideDifference(const Emulator& emulator, const TerminalCapabilities& caps, int top,
                              int left) {
    const ShownCell black = ShownCellOf(Cell{' ', 0x00}, false, caps);
    for (int row = 0; row < emulator.Rows(); ++row) {
        for (int column = 0; column < emulator.Columns(); ++column) {
            const bool page = row >= top && row < top + kScreenRows && column >= left &&
                              column < left + kScreenColumns;
            if (!page && !(emulator.At(row, column) == black)) {
                return "outside at " + std::to_string(row) + ", " + std::to_string(column) + ": " +
                       Describe(emulator.At(row, column));
            }
        }
    }
    return {};
}

// Random changes of the kinds the program makes: windows filled with one
// attribute, text runs, the display mode, the cursor.
class PageChanges {
public:
    explicit PageChanges(unsigned seed) : random_(seed) {}

    void Change(ScreenPage& page) {
        static constexpr std::uint8_t kGlyphs[] = {' ',  'A',  'z',  '-',  '=',  0xC9, 0xCD,
                                                   0xBB, 0xBA, 0xDB, 0xB0, 0xB1, 0x00, 0xFF,
                                                   0x82, 0x01, 0x10, 0xFE, '#',  '0'};
        auto pick = [this](int from, int to) {
            return std::uniform_int_distribution<int>(from, to)(random_);
        };
        const auto attr = static_cast<std::uint8_t>(pick(0, 255));
        switch (pick(0, 9)) {
        case 0:
        case 1:
        case 2: { // a window
            const int top = pick(1, kScreenRows);
            const int left = pick(1, kScreenColumns);
            const int bottom = pick(top, kScreenRows);
            const int right = pick(left, kScreenColumns);
            const std::uint8_t glyph = pick(0, 3) == 0 ? kGlyphs[pick(0, 19)] : ' ';
            for (int row = top; row <= bottom; ++row) {
                for (int column = left; column <= right; ++column) {
                    page.At(row, column) = Cell{glyph, attr};
                }
            }
            break;
        }
        case 3:
            page.blinking = !page.blinking;
            break;
        case 4:
            page.cursorVisible = pick(0, 3) != 0;
            page.cursorRow = pick(1, kScreenRows);
            page.cursorColumn = pick(1, kScreenColumns);
            page.cursorShape = pick(0, 1) == 0 ? CursorShape::Line : CursorShape::Block;
            break;
        default: { // text
            const int row = pick(1, kScreenRows);
            int column = pick(1, kScreenColumns);
            for (int n = pick(1, 30); n > 0 && column <= kScreenColumns; --n) {
                page.At(row, column++) = Cell{kGlyphs[pick(0, 19)], attr};
            }
            break;
        }
        }
    }

    bool OneIn(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_) == 0; }

private:
    std::mt19937 random_;
};

struct Kind {
    const char* term;
    bool clearsInColour; // as terminfo says, or a terminal like it that lacks bce
    int rows;
    int columns;
    const char* colorTerm = "";
};

// The terminal of that kind as the writer knows it, the page in its
// middle, as the terminal back end puts it.
TerminalView CentredView(const Kind& kind) {
    TerminalView view;
    view.rows = kind.rows;
    view.columns = kind.columns;
    view.top = (kind.rows - kScreenRows) / 2;
    view.left = (kind.columns - kScreenColumns) / 2;
    return view;
}

class FrameWriterOnATerminal : public ::testing::TestWithParam<Kind> {};

TEST_P(FrameWriterOnATerminal, EveryFrameShowsThePageCellByCell) {
    const Kind& kind = GetParam();
    TerminalCapabilities caps = ReadCapabilities(
        TerminalEnvironment{.term = kind.term, .colorTerm = kind.colorTerm, .utf8 = true}, -1);
    caps.clearsInColour = caps.clearsInColour && kind.clearsInColour;
    Emulator emulator(kind.rows, kind.columns);
    TerminalView view = CentredView(kind);
    ScreenPage page;
    PageChanges changes(20240601U);
    for (int step = 0; step < 400; ++step) {
        for (int n = changes.OneIn(4) ? 5 : 1; n > 0; --n) {
            changes.Change(page);
        }
        if (changes.OneIn(40)) {
            view.cellsKnown = false; // a resize, a shell, a stop: all anew
        }
        const std::string bytes = WriteFrame(view, page, caps);
        emulator.Feed(bytes);
        const std::string difference = Difference(emulator, page, caps, view.top, view.left);
        ASSERT_EQ(difference + OutsideDifference(emulator, caps, view.top, view.left), "")
            << kind.term << ", step " << step << "\n"
            << ::testing::PrintToString(bytes);
    }
    // And the picture for the shell, over whatever the terminal showed.
    emulator.Feed(WritePicture(page, caps, kind.rows, kind.columns, PictureCursor::AtPageCursor));
    EXPECT_EQ(Difference(emulator, page, caps, 0, 0) + OutsideDifference(emulator, caps, 0, 0), "")
        << kind.term << ", the picture";
}

// A screen reader reads where the cursor is: after every frame the
// emulator's cursor stands on the page's cursor where it shows, else on the
// page's reading place, whatever the frame drew last.
TEST_P(FrameWriterOnATerminal, TheCursorIsLeftWhereAScreenReaderIsToRead) {
    const Kind& kind = GetParam();
    const TerminalCapabilities caps = ReadCapabilities(
        TerminalEnvironment{.term = kind.term, .colorTerm = kind.colorTerm, .utf8 = true}, -1);
    Emulator emulator(kind.rows, kind.columns);
    TerminalView view = CentredView(kind);
    ScreenPage page;
    page.readingRow = 1;
    page.readingColumn = 1;
    PageChanges changes(20261231U);
    std::mt19937 places(7U);
    auto pick = [&places](int from, int to) {
        return std::uniform_int_distribution<int>(from, to)(places);
    };
    for (int step = 0; step < 200; ++step) {
        changes.Change(page);
        if (pick(0, 1) == 0) {
            page.readingRow = pick(1, kScreenRows);
            page.readingColumn = pick(1, kScreenColumns);
        }
        const std::string bytes = WriteFrame(view, page, caps);
        emulator.Feed(bytes);
        const bool shown = page.cursorVisible;
        const int row = shown ? page.cursorRow : page.readingRow;
        const int column = shown ? page.cursorColumn : page.readingColumn;
        const VTermPos at = emulator.Cursor();
        ASSERT_EQ(at.row, view.top + row - 1) << kind.term << ", step " << step;
        ASSERT_EQ(at.col, view.left + column - 1) << kind.term << ", step " << step;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, FrameWriterOnATerminal,
    ::testing::Values(Kind{"xterm-256color", true, 25, 80}, Kind{"xterm-256color", false, 25, 80},
                      Kind{"xterm-256color", true, 30, 100}, Kind{"xterm-256color", false, 29, 97},
                      Kind{"xterm-256color", true, 25, 80, "truecolor"},
                      Kind{"rxvt-unicode", true, 25, 80}, Kind{"xterm", true, 25, 80},
                      Kind{"linux", true, 25, 80}, Kind{"vt100", true, 25, 80}),
    [](const ::testing::TestParamInfo<Kind>& p) {
        std::string name = p.param.term;
        for (char& c : name) {
            c = std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
        }
        return name + (p.param.clearsInColour ? "" : "_NoBce") +
               (*p.param.colorTerm != 0 ? "_Direct" : "") + "_" + std::to_string(p.param.columns) +
               "x" + std::to_string(p.param.rows);
    });

} // namespace

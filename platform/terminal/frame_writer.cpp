// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "platform/terminal/frame_writer.h"

#include "platform/console/cp437.h"
#include "platform/terminal/terminal_glyphs.h"

#include <algorithm>
#include <cstdint>

namespace larkspan::platform {

namespace {

// Clearing the rest of the page is worth a scan of it only a few times per
// frame: a page of many colours would otherwise cost a scan per cell.
constexpr int kPageClearTries = 8;

ColourDepth DepthOf(Palette palette) {
    switch (palette) {
    case Palette::Rgb:
    case Palette::Cga256:
    case Palette::Ansi16:
    case Palette::AnsiBright:
        return ColourDepth::Sixteen;
    case Palette::Ansi8:
        return ColourDepth::Eight;
    case Palette::Ansi8BoldBright:
        return ColourDepth::EightBoldBright;
    case Palette::None:
        break;
    }
    return ColourDepth::None;
}

// The VT100 line-drawing character of a glyph.
char Vt100LineCharacter(LineGlyph glyph) {
    static constexpr std::array<char, 26> kVt100 = {
        ' ', 'q', 'x', 'l', 'k', 'm', 'j', 't', 'u', 'v', 'w', 'n', '0',
        'a', '`', '~', 'f', 'g', 'y', 'z', '{', '}', '-', '.', ',', '+',
    };
    return kVt100[static_cast<std::size_t>(glyph)];
}

bool BlankCode(std::uint8_t ch) {
    return ch == 0x00 || ch == ' ' || ch == 0xFF;
}

// The glyph rule: the code page's Unicode glyph where the terminal speaks
// UTF-8; else ASCII as it is, the terminal's line-drawing character where
// it has the one nearest, and an ASCII stand-in for the rest.
std::pair<char32_t, bool> GlyphOf(std::uint8_t ch, const TerminalCapabilities& caps) {
    if (caps.utf8) {
        return {Cp437ToUnicode(ch), false};
    }
    if (ch >= 0x20 && ch < 0x7F) {
        return {ch, false};
    }
    const GlyphFallback fallback = FallbackFor(ch);
    if (fallback.line == LineGlyph::None || caps.smacs.empty()) {
        return {static_cast<unsigned char>(fallback.ascii), false};
    }
    const auto vt100 = static_cast<unsigned char>(Vt100LineCharacter(fallback.line));
    const char line = caps.lineSet[vt100];
    if (line == 0) {
        return {static_cast<unsigned char>(fallback.ascii), false};
    }
    return {static_cast<unsigned char>(line), true};
}

// A blank in the look that shows: its background and reverse video.
CellLook BlankLook(const CellLook& look) {
    CellLook blank;
    blank.foreground = look.background;
    blank.background = look.background;
    blank.reverse = look.reverse;
    return blank;
}

ShownCell DefaultBlank() {
    return ShownCell{' ', CellLook{}, false};
}

std::string GlyphBytes(const ShownCell& cell, const TerminalCapabilities& caps) {
    if (caps.utf8 && !cell.lineDrawing) {
        return Utf8(cell.glyph);
    }
    return std::string(1, static_cast<char>(cell.glyph));
}

// A cell shows something when its glyph is not blank and not hidden.
bool ShowsSomething(const Cell& cell, bool blinking) {
    if (BlankCode(cell.ch)) {
        return false;
    }
    const int background = blinking ? (cell.attr >> 4) & 7 : cell.attr >> 4;
    return (cell.attr & 0x0F) != background;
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

using Targets = std::array<ShownCell, kScreenCells>;

// The index of the page's 0-based (row, column).
std::size_t IndexOf(int row, int column) {
    return (static_cast<std::size_t>(row) * static_cast<std::size_t>(kScreenColumns)) +
           static_cast<std::size_t>(column);
}

// One frame's writing: the view, what its cells are to show, the bytes.
class FrameWriting {
public:
    FrameWriting(TerminalView& view, const Targets& targets, const TerminalCapabilities& caps,
                 std::string& out)
        : view_(view), targets_(targets), caps_(caps), out_(out) {}

    void ClearAll();
    void ScrollAway();
    void PaintOutside(const ShownCell& black);
    void DrawChanges();

private:
    [[nodiscard]] bool Fits() const {
        return view_.top == 0 && view_.left == 0 && view_.rows == kScreenRows &&
               view_.columns == kScreenColumns;
    }
    [[nodiscard]] bool PenWrites(const ShownCell& cell) const;
    // `at`: where the cell goes, so that a blank can take the look of the
    // text that follows it.
    void SetPenFor(const ShownCell& cell, std::size_t at = kScreenCells);
    void GoTo(int row, int column);
    bool TryClear(int row, int column);
    int WriteRun(int row, int column);
    void WriteLastCell(int row, int column);
    void Put(const ShownCell& cell, std::size_t index) {
        out_ += GlyphBytes(cell, caps_);
        view_.cells[index] = cell;
        view_.pen.Advance(1, view_.columns);
    }

    TerminalView& view_;
    const Targets& targets_;
    const TerminalCapabilities& caps_;
    std::string& out_;
    int pageClearTries_ = kPageClearTries;
};

// The pen writes `cell` as it is: a blank needs only its background (and
// reverse video); any other cell its whole look and character set.
bool FrameWriting::PenWrites(const ShownCell& cell) const {
    const Pen& pen = view_.pen;
    if (!pen.lookKnown) {
        return false;
    }
    if (cell.Blank()) {
        return pen.look.background == cell.look.background && pen.look.reverse == cell.look.reverse;
    }
    return pen.look == cell.look && pen.lineDrawing == cell.lineDrawing;
}

void FrameWriting::SetPenFor(const ShownCell& cell, std::size_t at) {
    if (PenWrites(cell)) {
        return;
    }
    Pen& pen = view_.pen;
    if (!cell.Blank()) {
        pen.SetLook(out_, cell.look, cell.lineDrawing, caps_);
        return;
    }
    // The text colour and bold do not show on a blank: it takes the look
    // of the changed text after it on its background, so that the text
    // needs no change of its own, or else the pen changes only its
    // background.
    for (std::size_t i = at + 1; at < kScreenCells && i % kScreenColumns != 0; ++i) {
        const ShownCell& next = targets_[i];
        if (next.Blank() && next.look == cell.look) {
            continue;
        }
        if (!next.Blank() && !(view_.cells[i] == next) &&
            next.look.background == cell.look.background &&
            next.look.reverse == cell.look.reverse) {
            pen.SetLook(out_, next.look, next.lineDrawing, caps_);
            return;
        }
        break;
    }
    CellLook look = cell.look;
    if (pen.lookKnown && pen.look.reverse == cell.look.reverse) {
        look = pen.look;
        look.background = cell.look.background;
    } else if (!pen.lookKnown) {
        look.foreground = -1; // after plain attributes, whatever it is
    }
    pen.SetLook(out_, look, pen.lineDrawing, caps_);
}

// The terminal is cleared in the colour most of the page's blanks have, or
// in its own colours where the page does not fill it or a cleared cell
// cannot take a colour.
void FrameWriting::ClearAll() {
    ShownCell cleared = DefaultBlank();
    const ShownCell black = ShownCellOf(Cell{' ', 0x00}, false, caps_);
    if (!Fits() && caps_.clearsInColour) {
        cleared = black; // the rest of a larger terminal is black
    } else if (caps_.clearsInColour && caps_.palette != Palette::None) {
        std::array<int, 17> count{}; // by background, -1 to 15
        for (const ShownCell& cell : targets_) {
            if (cell.Blank() && !cell.look.reverse) {
                const int slot = cell.look.background + 1;
                ++count[static_cast<std::size_t>(slot)];
            }
        }
        const auto most = std::max_element(count.begin(), count.end()) - count.begin();
        cleared.look = BlankLook(CellLook{.background = static_cast<int>(most) - 1});
    }
    // Reverse video off too: a clear may take it.
    SetPenFor(cleared);
    if (!caps_.clear.empty()) {
        out_ += caps_.clear;
    } else {
        out_ += caps_.home.empty() ? Expand(caps_.cup, 0, 0) : caps_.home;
        out_ += caps_.ed;
    }
    view_.pen.placeKnown = true;
    view_.pen.row = 0;
    view_.pen.column = 0;
    view_.cells.fill(cleared);
    view_.cellsKnown = true;
    if (!Fits() && !(cleared == black)) {
        PaintOutside(black);
    }
}

// Makes room as ClearAll does, but first scrolls the rows from the top of
// the terminal down to its cursor up off its top, into its scrollback where
// it keeps one (from the cursor, a line feed for each of the terminal's
// rows): what the user had above the cursor is not wiped, and the clear
// that follows meets only the rows that were below it.
void FrameWriting::ScrollAway() {
    const std::string& scroll = caps_.ind.empty() ? std::string("\n") : caps_.ind;
    for (int row = 0; row < view_.rows; ++row) {
        out_ += scroll;
    }
    ClearAll();
}

// The terminal around the page in black blanks, where a clear could not
// make them black.
void FrameWriting::PaintOutside(const ShownCell& black) {
    Pen& pen = view_.pen;
    auto blanks = [&](int row, int column, int count) {
        if (caps_.lastCellScrolls && row == view_.rows - 1 && column + count == view_.columns) {
            --count; // the terminal's last cell would scroll it
        }
        if (count <= 0) {
            return;
        }
        pen.MoveTo(out_, row, column, caps_);
        SetPenFor(black);
        out_ += ' ';
        const std::string repeat = count > 1 ? Expand(caps_.repeat, 0, count) : std::string();
        out_ += !repeat.empty() && repeat.size() < static_cast<std::size_t>(count - 1)
                    ? repeat
                    : std::string(static_cast<std::size_t>(count - 1), ' ');
        pen.Advance(count, view_.columns);
    };
    const int right = view_.left + kScreenColumns;
    for (int row = 0; row < view_.rows; ++row) {
        if (row < view_.top || row >= view_.top + kScreenRows) {
            blanks(row, 0, view_.columns);
        } else {
            blanks(row, 0, view_.left);
            blanks(row, right, view_.columns - right);
        }
    }
}

// Moves the pen to the page's (row, column), writing the cells between
// instead where they are few and the pen already has their look.
void FrameWriting::GoTo(int row, int column) {
    Pen& pen = view_.pen;
    const int toRow = view_.top + row;
    const int toColumn = view_.left + column;
    if (pen.placeKnown && pen.row == toRow && pen.column < toColumn && pen.column >= view_.left) {
        const std::string move = pen.Move(toRow, toColumn, caps_);
        std::string cells;
        bool writable = true;
        for (int c = pen.column - view_.left; c < column && writable; ++c) {
            const ShownCell& cell = targets_[IndexOf(row, c)];
            writable = PenWrites(cell);
            cells += GlyphBytes(cell, caps_);
            writable = writable && cells.size() < move.size();
        }
        if (writable) {
            out_ += cells;
            pen.column = toColumn;
            return;
        }
    }
    pen.MoveTo(out_, toRow, toColumn, caps_);
}

// At a blank that changed: clears the rest of the page, or of the row, in
// its colour where that shows more of the page than it costs and wipes
// nothing that stays. True when it cleared.
bool FrameWriting::TryClear(int row, int column) {
    const auto at = IndexOf(row, column);
    const ShownCell& blank = targets_[at];
    if (!blank.Blank() || blank.look.reverse ||
        (!caps_.clearsInColour && !(blank.look == CellLook{}))) {
        return false;
    }
    auto gain = [&](std::size_t end) {
        std::size_t shown = 0;
        for (std::size_t i = at; i < end; ++i) {
            const bool same = view_.cells[i] == targets_[i];
            if (same && !(targets_[i] == blank)) {
                return std::size_t{0}; // a cell that stays would be wiped
            }
            shown += !same && targets_[i] == blank ? 1 : 0;
        }
        return shown;
    };
    const bool rightEdge = view_.left + kScreenColumns == view_.columns;
    const bool bottom = rightEdge && view_.left == 0 && view_.top + kScreenRows == view_.rows;
    std::size_t end = 0;
    const std::string* clear = nullptr;
    if (bottom && !caps_.ed.empty() && pageClearTries_ > 0) {
        --pageClearTries_;
        if (gain(kScreenCells) > caps_.ed.size()) {
            end = kScreenCells;
            clear = &caps_.ed;
        }
    }
    const auto rowEnd = IndexOf(row + 1, 0);
    if (clear == nullptr && rightEdge && !caps_.el.empty() && gain(rowEnd) > caps_.el.size()) {
        end = rowEnd;
        clear = &caps_.el;
    }
    if (clear == nullptr) {
        return false;
    }
    GoTo(row, column);
    SetPenFor(blank);
    out_ += *clear;
    std::fill(view_.cells.begin() + static_cast<std::ptrdiff_t>(at),
              view_.cells.begin() + static_cast<std::ptrdiff_t>(end), blank);
    return true;
}

// Writes the changed cell at (row, column), and the cells after it that
// show the same in one repeat where the terminal has one and it is
// shorter. Returns how many cells it wrote.
int FrameWriting::WriteRun(int row, int column) {
    const auto at = IndexOf(row, column);
    const ShownCell& cell = targets_[at];
    const bool lastRow = view_.top + row == view_.rows - 1;
    const int lastColumn = view_.columns - 1 - view_.left;
    SetPenFor(cell, at);
    Put(cell, at);
    // Only an ASCII character is repeated: some terminals that take the
    // repeat (tmux) repeat nothing else.
    if (caps_.repeat.empty() || cell.glyph >= 0x7F || cell.lineDrawing) {
        return 1;
    }
    int repeats = 0;
    int changed = 0;
    for (int c = column + 1; c < kScreenColumns; ++c) {
        const auto i = IndexOf(row, c);
        if (!(targets_[i] == cell) || (caps_.lastCellScrolls && lastRow && c == lastColumn)) {
            break;
        }
        ++repeats;
        if (!(view_.cells[i] == cell)) {
            changed = repeats; // the cells after the last change need no writing
        }
    }
    // A repeat that leaves the cursor on the last column makes some
    // terminals (libvterm) take the next character to the next row.
    if (changed > 0 && view_.left + column + 1 + changed == view_.columns - 1) {
        --changed;
    }
    if (changed == 0) {
        return 1;
    }
    const std::string repeat = Expand(caps_.repeat, 0, changed + 1);
    if (repeat.empty() ||
        repeat.size() >= GlyphBytes(cell, caps_).size() * static_cast<std::size_t>(changed)) {
        return 1;
    }
    out_ += repeat;
    std::fill_n(view_.cells.begin() + static_cast<std::ptrdiff_t>(at) + 1, changed, cell);
    view_.pen.Advance(changed, view_.columns);
    return 1 + changed;
}

// The terminal's last cell, on a terminal that scrolls once it is written:
// written with automatic margins off, or written one cell early and pushed
// into place by inserting the cell before it. A terminal that can do
// neither keeps what the cell showed.
void FrameWriting::WriteLastCell(int row, int column) {
    const auto at = IndexOf(row, column);
    const ShownCell& cell = targets_[at];
    Pen& pen = view_.pen;
    if (!caps_.rmam.empty() && !caps_.smam.empty()) {
        GoTo(row, column);
        SetPenFor(cell);
        out_ += caps_.rmam;
        Put(cell, at);
        out_ += caps_.smam;
        pen.placeKnown = false;
        return;
    }
    const bool inserts = !caps_.ich1.empty() || (!caps_.smir.empty() && !caps_.rmir.empty());
    if (!inserts || column == 0) {
        view_.cells[at] = cell;
        return;
    }
    const ShownCell& before = targets_[at - 1];
    pen.MoveTo(out_, view_.top + row, view_.left + column - 1, caps_);
    SetPenFor(cell);
    Put(cell, at);
    pen.MoveTo(out_, view_.top + row, view_.left + column - 1, caps_);
    SetPenFor(before);
    out_ += caps_.ich1.empty() ? caps_.smir : caps_.ich1;
    Put(before, at - 1);
    if (caps_.ich1.empty()) {
        out_ += caps_.rmir;
    }
}

void FrameWriting::DrawChanges() {
    for (int row = 0; row < kScreenRows; ++row) {
        int column = 0;
        while (column < kScreenColumns) {
            const auto at = IndexOf(row, column);
            if (view_.cells[at] == targets_[at]) {
                ++column;
                continue;
            }
            if (TryClear(row, column)) {
                continue; // the cells from here on are looked at again
            }
            if (caps_.lastCellScrolls && view_.top + row == view_.rows - 1 &&
                view_.left + column == view_.columns - 1) {
                WriteLastCell(row, column);
                ++column;
                continue;
            }
            GoTo(row, column);
            column += WriteRun(row, column);
        }
    }
}

Targets TargetsOf(const ScreenPage& page, const TerminalCapabilities& caps) {
    Targets targets;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        targets[i] = ShownCellOf(page.cells[i], page.blinking, caps);
    }
    return targets;
}

// The cursor's visibility and shape, before the cells (as the cells arrive,
// the picture is whole).
void SetCursor(TerminalView& view, const ScreenPage& page, const TerminalCapabilities& caps,
               std::string& out) {
    const bool visible =
        page.cursorVisible && ScreenPage::Inside(page.cursorRow, page.cursorColumn);
    int mode = 0;
    if (visible) {
        mode = !caps.cursorShape.empty() || page.cursorShape == CursorShape::Line ? 1 : 2;
    }
    if (mode != view.cursorMode) {
        out +=
            mode == 0 ? caps.civis : ((mode == 1 || caps.cvvis.empty()) ? caps.cnorm : caps.cvvis);
        view.cursorMode = mode;
        view.cursorShape = -1; // showing it may have changed its shape
    }
    if (mode == 1 && !caps.cursorShape.empty()) {
        // Blinking underline or blinking block, as the PC's cursor.
        const int shape = page.cursorShape == CursorShape::Line ? 3 : 1;
        if (shape != view.cursorShape) {
            out += Expand(caps.cursorShape, shape);
            view.cursorShape = shape;
            view.shapeChanged = true;
        }
    }
}

} // namespace

ShownCell ShownCellOf(const Cell& cell, bool blinking, const TerminalCapabilities& caps) {
    const CellLook look = LookFor(cell.attr, blinking, DepthOf(caps.palette));
    if (look.hidden || BlankCode(cell.ch)) {
        return ShownCell{' ', BlankLook(look), false};
    }
    const auto [glyph, lineDrawing] = GlyphOf(cell.ch, caps);
    if (glyph == ' ' && !lineDrawing) {
        return ShownCell{' ', BlankLook(look), false};
    }
    return ShownCell{glyph, look, lineDrawing};
}

std::string WriteFrame(TerminalView& view, const ScreenPage& page,
                       const TerminalCapabilities& caps) {
    if (view.cellsKnown && page.cells == view.lastCells && page.blinking == view.lastBlinking &&
        page.cursorRow == view.lastCursorRow && page.cursorColumn == view.lastCursorColumn &&
        page.cursorVisible == view.lastCursorVisible && page.cursorShape == view.lastCursorShape &&
        page.readingRow == view.lastReadingRow && page.readingColumn == view.lastReadingColumn) {
        return {}; // a poll in a loop costs the terminal nothing
    }
    const Targets targets = TargetsOf(page, caps);
    std::string out;
    SetCursor(view, page, caps, out);
    FrameWriting writing(view, targets, caps, out);
    if (!view.cellsKnown) {
        writing.ClearAll();
    }
    writing.DrawChanges();
    if (view.cursorMode != 0) {
        view.pen.MoveTo(out, view.top + page.cursorRow - 1, view.left + page.cursorColumn - 1,
                        caps);
    } else if (ScreenPage::Inside(page.readingRow, page.readingColumn)) {
        // A screen reader follows the terminal's cursor, shown or not.
        view.pen.MoveTo(out, view.top + page.readingRow - 1, view.left + page.readingColumn - 1,
                        caps);
    }
    view.lastCells = page.cells;
    view.lastBlinking = page.blinking;
    view.lastCursorRow = page.cursorRow;
    view.lastCursorColumn = page.cursorColumn;
    view.lastCursorVisible = page.cursorVisible;
    view.lastCursorShape = page.cursorShape;
    view.lastReadingRow = page.readingRow;
    view.lastReadingColumn = page.readingColumn;
    return out;
}

std::string WritePicture(const ScreenPage& page, const TerminalCapabilities& caps, int rows,
                         int columns, PictureCursor cursor) {
    TerminalView view;
    view.rows = rows;
    view.columns = columns;
    const Targets targets = TargetsOf(page, caps);
    std::string out;
    FrameWriting writing(view, targets, caps, out);
    if (cursor == PictureCursor::AtPageCursor) {
        writing.ClearAll();
    } else {
        writing.ScrollAway();
    }
    writing.DrawChanges();
    if (cursor == PictureCursor::AtPageCursor) {
        const auto colours =
            static_cast<std::uint8_t>(((page.background & 0x0F) << 4) | (page.foreground & 0x0F));
        view.pen.SetLook(out, LookFor(colours, page.blinking, DepthOf(caps.palette)), false, caps);
        out += Expand(caps.cup, page.cursorRow - 1, page.cursorColumn - 1);
        return out;
    }
    view.pen.Reset(out, caps);
    if (const int last = LastRowShowingSomething(page); last < rows) {
        out += Expand(caps.cup, last, 0);
    } else {
        out += Expand(caps.cup, rows - 1, 0) + "\r\n"; // the page scrolls up a row
    }
    return out;
}

std::string WriteNotice(TerminalView& view, const std::vector<std::string>& lines,
                        const TerminalCapabilities& caps) {
    std::string out;
    Pen& pen = view.pen;
    pen.SetLook(out, CellLook{}, false, caps);
    out += caps.clear.empty() ? Expand(caps.cup, 0, 0) + caps.ed : caps.clear;
    pen.placeKnown = true; // a clear ends at the top-left
    pen.row = 0;
    pen.column = 0;
    for (int row = 0; row < static_cast<int>(lines.size()) && row < view.rows; ++row) {
        pen.MoveTo(out, row, 0, caps);
        const std::string& line = lines[static_cast<std::size_t>(row)];
        out += line.substr(0, static_cast<std::size_t>(std::max(0, view.columns)));
        pen.placeKnown = false;
    }
    if (view.cursorMode != 0) {
        out += caps.civis;
        view.cursorMode = 0;
    }
    view.cellsKnown = false;
    return out;
}

} // namespace larkspan::platform

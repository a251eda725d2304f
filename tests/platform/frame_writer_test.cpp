// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
// The frame writer as bytes: pages written for made-up terminals whose
// capabilities are short readable marks ("{2,3}" for the cursor at row 2,
// column 3, "{f11}" for foreground 11), so that each test says exactly what
// goes to the terminal.

#include "platform/console/cp437.h"
#include "platform/terminal/frame_writer.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using namespace larkspan::platform;

// The low four bits are the foreground and the next ones the background, in PC colour numbers. The
// terminal's numbers swap the red and blue bits: 0x1E is 14 on 1 and is sent as {f11} and {b4};
// 0x1C below gives 12, sent as {f9}.
constexpr std::uint8_t kGreyOnBlue = 0x17;
constexpr std::uint8_t kYellowOnBlue = 0x1E;
constexpr std::uint8_t kGreyOnBlack = 0x07;

// A terminal with 16 colours whose clears take the background colour; its
// cursor addresses are 1-based, as the page's.
TerminalCapabilities Marks() {
    TerminalCapabilities c;
    c.cup = "{%i%p1%d,%p2%d}";
    c.cuf = "{>%p1%d}";
    c.cub = "{<%p1%d}";
    c.cr = "{cr}";
    c.cud1 = "{down}";
    c.home = "{home}";
    c.ind = "{ind}";
    c.clear = "{clear}";
    c.ed = "{ed}";
    c.el = "{el}";
    c.sgr0 = "{0}";
    c.bold = "{bold}";
    c.blink = "{blink}";
    c.rev = "{rev}";
    c.setaf = "{f%p1%d}";
    c.setab = "{b%p1%d}";
    c.op = "{op}";
    c.civis = "{civis}";
    c.cnorm = "{cnorm}";
    c.cvvis = "{cvvis}";
    c.bel = "{bel}";
    c.clearsInColour = true;
    c.palette = Palette::Ansi16;
    c.utf8 = true;
    return c;
}

ScreenPage Filled(std::uint8_t attr) {
    ScreenPage page;
    page.blinking = false;
    page.cells.fill(Cell{' ', attr});
    // With the cursor hidden, a frame ends after its last drawn cell, and the expected strings
    // need no closing move to the cursor.
    page.cursorVisible = false;
    return page;
}

void Write(ScreenPage& page, int row, int column, std::string_view utf8, std::uint8_t attr) {
    // The text becomes one CP437 byte per cell, so a column is a character and not a UTF-8 byte.
    // Nothing wraps here: the caller keeps the text within the row.
    for (char c : Cp437FromUtf8(utf8)) {
        page.At(row, column++) = Cell{static_cast<std::uint8_t>(c), attr};
    }
}

// The view carries what the terminal is known to show from one WriteFrame to the next, so a test
// keeps one view for all frames of a terminal.
TerminalView Terminal(int rows = kScreenRows, int columns = kScreenColumns) {
    TerminalView view;
    view.rows = rows;
    view.columns = columns;
    return view;
}

std::string Spaces(int n) {
    return std::string(static_cast<std::size_t>(n), ' ');
}

TEST(FrameWriter, FirstFrameClearsInTheCommonestColourAndDrawsTheRest) {
    ScreenPage page = Filled(kGreyOnBlue);
    Write(page, 2, 3, "HI", kYellowOnBlue);
    TerminalView view = Terminal();
    // Blue is ANSI 4, yellow ANSI 11; the blanks come with the clear.
    EXPECT_EQ(WriteFrame(view, page, Marks()), "{civis}{0}{op}{b4}{clear}{2,3}{f11}HI");
    EXPECT_TRUE(view.cellsKnown);
}

TEST(FrameWriter, LaterFramesSendOnlyWhatChangedByTheShortestMove) {
    ScreenPage page = Filled(kGreyOnBlue);
    Write(page, 2, 3, "HI", kYellowOnBlue);
    TerminalView view = Terminal();
    WriteFrame(view, page, Marks());
    EXPECT_EQ(WriteFrame(view, page, Marks()), "") << "nothing changed, nothing sent";

    // "HI" left the cursor at column 5, so column 4 is one back.
    Write(page, 2, 4, "O", kYellowOnBlue);
    EXPECT_EQ(WriteFrame(view, page, Marks()), "{<1}O") << "one back, colours kept";
    // The cursor is at column 5 again after the O. The letter stays the same and just its
    // attribute differs, which is enough for the cell to be sent.
    Write(page, 2, 3, "H", 0x1C);
    EXPECT_EQ(WriteFrame(view, page, Marks()), "{<2}{f9}H") << "only the colour that changed";
    Write(page, 20, 1, "A B", 0x1C);
    EXPECT_EQ(WriteFrame(view, page, Marks()), "{20,1}A B")
        << "the blank between is written, shorter than a move over it";
    // "A B" ended with the cursor at column 4, and 70 - 4 = 66. "{>66}" takes 5 bytes where
    // "{20,70}" would take 7.
    Write(page, 20, 70, "C", 0x1C);
    EXPECT_EQ(WriteFrame(view, page, Marks()), "{>66}C");
}

TEST(FrameWriter, BlanksToTheEndOfThePageOrRowAreClearedNotWritten) {
    ScreenPage page = Filled(kGreyOnBlue);
    Write(page, 5, 10, "HELLO WORLD", kYellowOnBlue);
    TerminalView view = Terminal();
    WriteFrame(view, page, Marks());
    const ScreenPage withText = page;

    // The eleven letters filled columns 10 to 20 and left the cursor at 21, hence 11 back. The
    // blue background is still set, so the clear needs no colour before it.
    Write(page, 5, 10, Spaces(11), kGreyOnBlue);
    EXPECT_EQ(WriteFrame(view, page, Marks()), "{<11}{ed}") << "all below is blank";

    page = withText;
    WriteFrame(view, page, Marks());
    Write(page, 20, 1, "KEEP", kYellowOnBlue);
    WriteFrame(view, page, Marks());
    Write(page, 5, 10, Spaces(11), kGreyOnBlue);
    EXPECT_EQ(WriteFrame(view, page, Marks()), "{5,10}{el}")
        << "a clear of the page would wipe KEEP";

    Write(page, 5, 10, "HELLO", kYellowOnBlue);
    Write(page, 5, 70, "X", kYellowOnBlue);
    WriteFrame(view, page, Marks());
    // X left the cursor at column 71, and 71 - 10 = 61; "{<61}" is a byte shorter than "{5,10}".
    Write(page, 5, 10, Spaces(5), kGreyOnBlue);
    EXPECT_EQ(WriteFrame(view, page, Marks()), "{<61}     ") << "a clear of the row would wipe X";
}

TEST(FrameWriter, ARunOfOneAsciiCharacterIsRepeatedWhereTheTerminalCan) {
    TerminalCapabilities caps = Marks();
    caps.repeat = "{rep%p2%d}";
    ScreenPage page = Filled(kGreyOnBlue);
    TerminalView view = Terminal();
    WriteFrame(view, page, caps);
    Write(page, 3, 1, std::string(10, '-'), kYellowOnBlue);
    EXPECT_EQ(WriteFrame(view, page, caps), "{3,1}{f11}-{rep10}");
    // Not a character beyond ASCII: some terminals repeat nothing else.
    Write(page, 4, 1, "██████████", kYellowOnBlue);
    EXPECT_EQ(WriteFrame(view, page, caps), "{4,1}██████████");
}

// On a terminal with automatic margins but no delayed wrap, writing the
// last cell would scroll the whole terminal up a row.
TEST(FrameWriter, TheLastCellNeverScrollsTheTerminal) {
    struct Case {
        const char* name;
        bool scrolls;
        std::string rmam, smam, ich1;
        std::string bytes;
    };
    // In the third case Z goes to column 79 and leaves the cursor at 80. One step back and {ich}
    // open a gap at 79 that pushes Z into column 80, and the blank that belongs at 79 is then
    // written into the gap. In the last case the expected output is empty.
    const Case cases[] = {
        {"delayed wrap: written as any cell", false, "", "", "", "{25,80}{f11}Z"},
        {"margins off while it is written", true, "{rmam}", "{smam}", "",
         "{25,80}{f11}{rmam}Z{smam}"},
        {"written a cell early, the blank before inserted", true, "", "", "{ich}",
         "{25,79}{f11}Z{<1}{ich} "},
        {"neither: left as it was", true, "", "", "", ""},
    };
    for (const Case& c : cases) {
        TerminalCapabilities caps = Marks();
        caps.lastCellScrolls = c.scrolls;
        caps.rmam = c.rmam;
        caps.smam = c.smam;
        caps.ich1 = c.ich1;
        ScreenPage page = Filled(kGreyOnBlue);
        TerminalView view = Terminal();
        // This frame is all blanks and comes with the clear, so the last cell is first written in
        // the frame under test.
        WriteFrame(view, page, caps);
        Write(page, 25, 80, "Z", kYellowOnBlue);
        EXPECT_EQ(WriteFrame(view, page, caps), c.bytes) << c.name;
    }
}

TEST(FrameWriter, ATerminalWhoseClearsTakeNoColourGetsEveryBlankWritten) {
    TerminalCapabilities caps = Marks();
    caps.clearsInColour = false;
    const ScreenPage page = Filled(kGreyOnBlue);
    TerminalView view = Terminal();
    // The background is set after the clear, which would not take it. The clear leaves the cursor
    // at the top left, so the first row needs no address.
    std::string expected = "{civis}{0}{op}{clear}{b4}" + Spaces(kScreenColumns);
    // Each further row gets its own address: writing column 80 is not relied on to bring the
    // cursor to the next row.
    for (int row = 2; row <= kScreenRows; ++row) {
        expected += "{" + std::to_string(row) + ",1}" + Spaces(kScreenColumns);
    }
    EXPECT_EQ(WriteFrame(view, page, caps), expected);
}

TEST(FrameWriter, GlyphsAreUnicodeOrTheLineDrawingSetOrAscii) {
    struct Case {
        const char* name;
        bool utf8;
        bool lineSet;
        std::string bytes;
    };
    const Case cases[] = {
        {"UTF-8", true, false, "╔═é"},
        {"line-drawing set", false, true, "{smacs}lq{rmacs}e"},
        {"ASCII alone", false, false, "+=e"},
    };
    for (const Case& c : cases) {
        TerminalCapabilities caps = Marks();
        caps.utf8 = c.utf8;
        // These are set in all three cases. UTF-8 goes before them, and without entries in lineSet
        // they are of no use, so the last case has to fall back to "+" and "=".
        caps.smacs = "{smacs}";
        caps.rmacs = "{rmacs}";
        if (c.lineSet) {
            // The set is keyed by the VT100 letters, l for the upper left corner and q for the
            // horizontal line. It has no double lines, so the page's double ones come out single.
            caps.lineSet['l'] = 'l';
            caps.lineSet['q'] = 'q';
        }
        ScreenPage page = Filled(kGreyOnBlue);
        TerminalView view = Terminal();
        WriteFrame(view, page, caps);
        // The attribute is that of the fill, yet {f7} is expected: the first frame showed nothing
        // but blanks, which need no foreground.
        Write(page, 1, 2, "╔═é", kGreyOnBlue);
        // The blank before is written, shorter than a move.
        EXPECT_EQ(WriteFrame(view, page, caps), " {f7}" + c.bytes) << c.name;
    }
}

TEST(FrameWriter, TheCursorShowsWhereAndAsThePageHasIt) {
    ScreenPage page = Filled(kGreyOnBlue);
    TerminalView plain = Terminal();
    WriteFrame(plain, page, Marks());
    page.cursorVisible = true;
    page.cursorRow = 3;
    page.cursorColumn = 5;
    EXPECT_EQ(WriteFrame(plain, page, Marks()), "{cnorm}{3,5}");
    // The place has not changed, so the shape mark comes without a move.
    page.cursorShape = CursorShape::Block;
    EXPECT_EQ(WriteFrame(plain, page, Marks()), "{cvvis}") << "a block: the very visible cursor";
    page.cursorVisible = false;
    EXPECT_EQ(WriteFrame(plain, page, Marks()), "{civis}");

    TerminalCapabilities shapes = Marks();
    // A terminal that can set the shape gets it by number, 3 for Line and 1 for Block, in place of
    // the {cvvis} above.
    shapes.cursorShape = "{shape%p1%d}";
    TerminalView view = Terminal();
    page.cursorVisible = true;
    page.cursorShape = CursorShape::Line;
    const std::string first = WriteFrame(view, page, shapes);
    // 15 is the length of {cnorm} and {shape3} together, 7 + 8; the rest of this first frame is
    // not compared.
    EXPECT_EQ(first.substr(0, 15), "{cnorm}{shape3}") << first;
    EXPECT_TRUE(view.shapeChanged);
    page.cursorShape = CursorShape::Block;
    page.cursorColumn = 6;
    EXPECT_EQ(WriteFrame(view, page, shapes), "{shape1}{>1}");
}

// A screen reader reads where the terminal's cursor is: a hidden cursor is
// left on the page's reading place after every frame, a shown one where the
// page has it.
TEST(FrameWriter, AHiddenCursorIsLeftOnTheReadingPlace) {
    ScreenPage page = Filled(kGreyOnBlue);
    page.readingRow = 5;
    page.readingColumn = 14;
    TerminalView view = Terminal();
    EXPECT_EQ(WriteFrame(view, page, Marks()), "{civis}{0}{op}{b4}{clear}{5,14}")
        << "the first frame";
    Write(page, 20, 1, "X", kYellowOnBlue);
    EXPECT_EQ(WriteFrame(view, page, Marks()), "{20,1}{f11}X{5,14}")
        << "back to it after the cells that changed";
    page.readingRow = 6;
    EXPECT_EQ(WriteFrame(view, page, Marks()), "{6,14}") << "the place alone moved";
    EXPECT_EQ(WriteFrame(view, page, Marks()), "") << "nothing changed, nothing sent";
    page.readingRow = 4;
    Write(page, 6, 14, "Y", kYellowOnBlue);
    EXPECT_EQ(WriteFrame(view, page, Marks()), "Y{4,14}")
        << "up: drawn from the place the cursor was left on, then off the row drawn last";

    page.cursorVisible = true;
    page.cursorRow = 10;
    page.cursorColumn = 2;
    EXPECT_EQ(WriteFrame(view, page, Marks()), "{cnorm}{10,2}") << "a shown cursor outranks it";
    page.cursorVisible = false;
    page.readingRow = 0;
    page.readingColumn = 0;
    Write(page, 12, 1, "Z", kYellowOnBlue);
    EXPECT_EQ(WriteFrame(view, page, Marks()), "{civis}{12,1}Z")
        << "no reading place: the cursor stays where the cells left it";

    TerminalView larger = Terminal(27, 84);
    larger.top = 1;
    larger.left = 2;
    page.readingRow = 5;
    page.readingColumn = 14;
    const std::string frame = WriteFrame(larger, page, Marks());
    EXPECT_EQ(frame.substr(frame.size() - 6), "{6,16}") << "shifted as the page: " << frame;
}

// The shell goes on in the page's colours, slot 7 on slot 0.
TEST(FrameWriter, TheShellGetsTheWholePageClearedWithItsCursorBelowTheLine) {
    ScreenPage page = Filled(kGreyOnBlack);
    Write(page, 2, 1, "Operating System Shell.  Enter EXIT to return to program.", 0x0E);
    page.cursorRow = 3;
    page.cursorColumn = 1;
    // These are the colours left set for the shell. Background 0 is already in force from the
    // clear, so just {f7} follows the text, before the move to the cursor.
    page.foreground = 7;
    page.background = 0;
    EXPECT_EQ(WritePicture(page, Marks(), kScreenRows, kScreenColumns, PictureCursor::AtPageCursor),
              "{0}{op}{b0}{clear}{2,1}{f11}"
              "Operating System Shell.  Enter EXIT to return to program."
              "{f7}{3,1}");
    // A larger terminal is cleared black all over, the page at its top-left.
    EXPECT_EQ(
        WritePicture(page, Marks(), 30, 100, PictureCursor::AtPageCursor),
        WritePicture(page, Marks(), kScreenRows, kScreenColumns, PictureCursor::AtPageCursor));
}

// The closing picture makes its room by scrolling the user's lines up into
// the scrollback, a line feed from the cursor for each of the terminal's
// rows, before the clear: the clear meets none of them.
TEST(FrameWriter, TheClosingPictureLeavesTheCursorBelowTheLastText) {
    ScreenPage page = Filled(kGreyOnBlack);
    Write(page, 18, 28, "for trying", 0x0E);
    std::string scrolled;
    for (int row = 0; row < kScreenRows; ++row) {
        scrolled += "{ind}";
    }
    EXPECT_EQ(WritePicture(page, Marks(), kScreenRows, kScreenColumns, PictureCursor::BelowText),
              scrolled + "{0}{op}{b0}{clear}{18,28}{f11}for trying{0}{op}{19,1}");
    Write(page, 25, 1, "x", 0x0E);
    const std::string full =
        WritePicture(page, Marks(), kScreenRows, kScreenColumns, PictureCursor::BelowText);
    EXPECT_EQ(full.substr(full.size() - 8), "{25,1}\r\n") << "the page goes up a row";
}

// A terminal larger than the page: the page in its middle, the rest black
// (cleared so where a clear takes the colour, the page's places shifted).
TEST(FrameWriter, ALargerTerminalShowsThePageInTheMiddleTheRestBlack) {
    ScreenPage page = Filled(kGreyOnBlue);
    Write(page, 1, 1, "X", kGreyOnBlue);
    page.cursorVisible = true;
    page.cursorRow = 2;
    page.cursorColumn = 3;
    TerminalView view = Terminal(27, 84);
    // The margins are half of what is left over: (27 - 25) / 2 = 1 row and (84 - 80) / 2 = 2
    // columns. Page cell 1,1 thus lands on 2,3, and the cursor's 2,3 on 3,5.
    view.top = 1;
    view.left = 2;
    const std::string frame = WriteFrame(view, page, Marks());
    EXPECT_EQ(frame.substr(0, 39), "{cnorm}{0}{op}{b0}{clear}{2,3}{f7}{b4}X") << frame;
    EXPECT_EQ(frame.substr(frame.size() - 5), "{3,5}") << "the cursor shifted as the page";
    // The rows are the page's: blue from column 3 to 82 of each.
    EXPECT_NE(frame.find("{26,3}"), std::string::npos);
    // Page row 25 is terminal row 26, so row 27 has no cell of the page and keeps the black of the
    // clear.
    EXPECT_EQ(frame.find("{27,"), std::string::npos) << "the last row stays black";
}

TEST(FrameWriter, TheNoticeIsPlainTextAndThePageComesBackWhole) {
    TerminalView view = Terminal(20, 60);
    EXPECT_EQ(WriteNotice(view, {"too small", "press Esc"}, Marks()),
              "{0}{op}{clear}too small{2,1}press Esc{civis}");
    // The notice overwrote the page, so the cells must count as unknown, or the next frame would
    // send changes against a page no longer shown.
    EXPECT_FALSE(view.cellsKnown);
    view.rows = kScreenRows;
    view.columns = kScreenColumns;
    const std::string frame = WriteFrame(view, Filled(kGreyOnBlue), Marks());
    // {civis}, {0} and {op} are missing because the notice sent them already, and the view
    // remembers that besides the cells.
    EXPECT_EQ(frame, "{b4}{clear}") << "a whole frame, cleared first";
}

// With xterm's own strings: attribute and colour changes are joined into
// one sequence.
TEST(FrameWriter, ChangesOfLookGoInOneSequence) {
    TerminalCapabilities caps = Marks();
    // The charset switch "\x1b(B" is no colour sequence and stays in front by itself. The empty
    // parameter of "\x1b[m" is written as 0 so that 44 can follow it: "\x1b[0;44m".
    caps.sgr0 = "\x1b(B\x1b[m";
    caps.bold = "\x1b[1m";
    // Colours 0 to 7 give 30 to 37, 8 to 15 give 90 to 97, and higher ones the 38;5 form.
    // Foreground 3 is thus 33, joined with bold's 1 to "\x1b[1;33m". The clear stands between the
    // two joined sequences, since it needs the background but not the foreground.
    caps.setaf = "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
    caps.setab = "\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m";
    caps.op = "\x1b[39;49m";
    caps.palette = Palette::Ansi8;
    ScreenPage page = Filled(kGreyOnBlue);
    Write(page, 1, 1, "Y", kYellowOnBlue);
    TerminalView view = Terminal();
    // Yellow on 8 colours is bold brown (ANSI 3).
    EXPECT_EQ(WriteFrame(view, page, caps), "{civis}\x1b(B\x1b[0;44m{clear}\x1b[1;33mY");
}

} // namespace

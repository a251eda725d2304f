// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
// What a terminal is sent for the PC's colours: which palette it gets from
// its terminfo entry, COLORTERM and the user's NO_COLOR, and the bytes of
// each of the 16 colours in each palette.

#include "platform/terminal/colour_fallback.h"
#include "platform/terminal/terminal_capabilities.h"
#include "platform/terminal/terminal_pen.h"

#include <array>
#include <gtest/gtest.h>
#include <string>

namespace {

using namespace larkspan::platform;

TEST(TerminalPalette, FollowsTheTerminalAndTheUser) {
    struct Case {
        const char* term;
        const char* colorTerm;
        int colours;
        bool rgb;
        bool noColour;
        Palette palette;
    };
    const Case cases[] = {
        {"xterm-256color", "", 256, false, false, Palette::Cga256},
        {"xterm-256color", "truecolor", 256, false, false, Palette::Rgb},
        {"xterm-256color", "24bit", 256, false, false, Palette::Rgb},
        {"xterm-direct", "", 0x1000000, true, false, Palette::Rgb},
        {"xterm-16color", "", 16, false, false, Palette::Ansi16},
        // xterm's own entry says 8: xterm and its kind show the bright eight.
        {"xterm", "", 8, false, false, Palette::AnsiBright},
        {"screen", "", 8, false, false, Palette::AnsiBright},
        {"rxvt-unicode", "", 8, false, false, Palette::AnsiBright},
        // The Linux console keeps bold for bright; another terminal of 8
        // colours may show bold black as black.
        {"linux", "", 8, false, false, Palette::Ansi8BoldBright},
        {"ansi", "", 8, false, false, Palette::Ansi8},
        {"vt100", "", 0, false, false, Palette::None},
        {"vt100", "truecolor", 0, false, false, Palette::None},
        // NO_COLOR: as a terminal without colours, whatever it has.
        {"xterm-256color", "truecolor", 256, false, true, Palette::None},
        {"linux", "", 8, false, true, Palette::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PaletteFor(ColourFacts{.term = c.term,
                                         .colorTerm = c.colorTerm,
                                         .colours = c.colours,
                                         .rgb = c.rgb,
                                         .noColour = c.noColour}),
                  c.palette)
            << c.term << " " << c.colorTerm << " NO_COLOR " << c.noColour;
    }
}

// A terminal's own word counts where TERM names it or xterm, never under a
// multiplexer or the Linux console that inherited it from the terminal
// they were started in.
TEST(TerminalPalette, TheTerminalsOwnWordWhereItsTermAgrees) {
    struct Case {
        const char* term;
        TerminalWord word;
        WordColours colours;
    };
    const TerminalWord xterm{.xtermVersion = "XTerm(379)"};
    const TerminalWord vte{.vteVersion = "7600"};
    const TerminalWord oldVte{.vteVersion = "3405"};
    const TerminalWord konsole{.konsoleVersion = "230805"};
    const TerminalWord mlterm{.mlterm = "3.9.3"};
    const Case cases[] = {
        {"xterm", {}, WordColours::None},
        {"xterm", xterm, WordColours::Palette256},
        {"xterm-256color", xterm, WordColours::Palette256},
        {"xterm", vte, WordColours::Direct},
        {"xterm-256color", vte, WordColours::Direct},
        {"vte-256color", vte, WordColours::Direct},
        {"gnome-256color", vte, WordColours::Direct},
        {"xterm-256color", oldVte, WordColours::Palette256}, // before VTE 0.36
        {"xterm-256color", konsole, WordColours::Direct},
        {"konsole", konsole, WordColours::Direct},
        {"xterm", mlterm, WordColours::Palette256},
        {"mlterm", mlterm, WordColours::Palette256},
        // mlterm's own TERM is its word.
        {"mlterm", {}, WordColours::Palette256},
        // Said by another terminal than TERM names.
        {"mlterm", vte, WordColours::Palette256},
        {"konsole", xterm, WordColours::None},
        {"rxvt-unicode", vte, WordColours::None},
        {"vt100", xterm, WordColours::None},
        // Inherited into a multiplexer, su or the Linux console: not its word.
        {"screen", xterm, WordColours::None},
        {"screen-256color", vte, WordColours::None},
        {"tmux-256color", konsole, WordColours::None},
        {"tmux", mlterm, WordColours::None},
        {"linux", vte, WordColours::None},
        {"linux", xterm, WordColours::None},
        // One terminal started in another: both have the lesser.
        {"xterm", {.xtermVersion = "XTerm(379)", .vteVersion = "7600"}, WordColours::Palette256},
        {"xterm-256color", {.vteVersion = "7600", .konsoleVersion = "230805"}, WordColours::Direct},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ColoursByWord(c.term, c.word), c.colours)
            << c.term << " XTERM_VERSION " << c.word.xtermVersion << " VTE_VERSION "
            << c.word.vteVersion << " KONSOLE_VERSION " << c.word.konsoleVersion << " MLTERM "
            << c.word.mlterm;
    }
}

// What the word makes of the palette, and what it leaves alone.
TEST(TerminalPalette, TheTerminalsWordOutranksAnEntryThatUndersellsIt) {
    struct Case {
        const char* term;
        int colours;
        TerminalWord word;
        bool noColour;
        Palette palette;
    };
    const Case cases[] = {
        {"xterm", 8, {.xtermVersion = "XTerm(379)"}, false, Palette::Cga256},
        {"xterm", 8, {.vteVersion = "7600"}, false, Palette::Rgb},
        {"mlterm", 8, {}, false, Palette::Cga256},
        // A word does not undo the user's NO_COLOR, nor colour an entry
        // that has none (xterm-mono).
        {"xterm", 8, {.xtermVersion = "XTerm(379)"}, true, Palette::None},
        {"xterm-mono", 0, {.xtermVersion = "XTerm(379)"}, false, Palette::None},
        // Nor does it count under screen: its 8 stay, with the bright codes.
        {"screen", 8, {.xtermVersion = "XTerm(379)"}, false, Palette::AnsiBright},
        // The Linux console: its 8, bold for bright, whatever was inherited.
        {"linux", 8, {.vteVersion = "7600"}, false, Palette::Ansi8BoldBright},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PaletteFor(ColourFacts{.term = c.term,
                                         .colorTerm = "",
                                         .word = c.word,
                                         .colours = c.colours,
                                         .noColour = c.noColour}),
                  c.palette)
            << c.term << " NO_COLOR " << c.noColour;
    }
}

// The CGA's colours, each in the fixed part of the 256-colour palette
// nearest to it (xterm's cube levels 00 5F 87 AF D7 FF, greys 08 to EE).
TEST(TerminalPalette, TheCgaColoursAndTheirNearest256Colours) {
    struct Case {
        Rgb cga;
        int index;
    };
    const std::array<Case, 16> cases = {{
        {{0x00, 0x00, 0x00}, 16},
        {{0x00, 0x00, 0xAA}, 19},
        {{0x00, 0xAA, 0x00}, 34},
        {{0x00, 0xAA, 0xAA}, 37},
        {{0xAA, 0x00, 0x00}, 124},
        {{0xAA, 0x00, 0xAA}, 127},
        {{0xAA, 0x55, 0x00}, 130},
        {{0xAA, 0xAA, 0xAA}, 248},
        {{0x55, 0x55, 0x55}, 240},
        {{0x55, 0x55, 0xFF}, 63},
        {{0x55, 0xFF, 0x55}, 83},
        {{0x55, 0xFF, 0xFF}, 87},
        {{0xFF, 0x55, 0x55}, 203},
        {{0xFF, 0x55, 0xFF}, 207},
        {{0xFF, 0xFF, 0x55}, 227},
        {{0xFF, 0xFF, 0xFF}, 231},
    }};
    for (int bios = 0; bios < 16; ++bios) {
        EXPECT_EQ(CgaColour(bios), cases[static_cast<std::size_t>(bios)].cga) << bios;
        EXPECT_EQ(Cga256Index(bios), cases[static_cast<std::size_t>(bios)].index) << bios;
    }
}

// xterm's own strings, as terminfo has them.
TerminalCapabilities Xterm(Palette palette) {
    TerminalCapabilities caps;
    caps.sgr0 = "\x1b(B\x1b[m";
    caps.bold = "\x1b[1m";
    caps.op = "\x1b[39;49m";
    caps.setaf = "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
    caps.setab = "\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m";
    if (palette == Palette::AnsiBright || palette == Palette::Ansi8 ||
        palette == Palette::Ansi8BoldBright) {
        caps.setaf = "\x1b[3%p1%dm"; // xterm's and the Linux console's 8
        caps.setab = "\x1b[4%p1%dm";
    }
    caps.palette = palette;
    return caps;
}

// The colour rule: for each kind of terminal, the bytes that turn text of
// each PC colour (on black, from plain attributes on black) to that colour.
TEST(TerminalPalette, TheBytesOfEachColourOnEachKindOfTerminal) {
    struct Kind {
        const char* name;
        Palette palette;
        std::array<const char*, 16> bytes;
    };
    const Kind kinds[] = {
        {"256 colours: the CGA's colours",
         Palette::Cga256,
         {"\x1b[38;5;16m", "\x1b[38;5;19m", "\x1b[38;5;34m", "\x1b[38;5;37m", "\x1b[38;5;124m",
          "\x1b[38;5;127m", "\x1b[38;5;130m", "\x1b[38;5;248m", "\x1b[38;5;240m", "\x1b[38;5;63m",
          "\x1b[38;5;83m", "\x1b[38;5;87m", "\x1b[38;5;203m", "\x1b[38;5;207m", "\x1b[38;5;227m",
          "\x1b[38;5;231m"}},
        {"direct colour: the CGA's colours as RGB",
         Palette::Rgb,
         {"\x1b[38;2;0;0;0m", "\x1b[38;2;0;0;170m", "\x1b[38;2;0;170;0m", "\x1b[38;2;0;170;170m",
          "\x1b[38;2;170;0;0m", "\x1b[38;2;170;0;170m", "\x1b[38;2;170;85;0m",
          "\x1b[38;2;170;170;170m", "\x1b[38;2;85;85;85m", "\x1b[38;2;85;85;255m",
          "\x1b[38;2;85;255;85m", "\x1b[38;2;85;255;255m", "\x1b[38;2;255;85;85m",
          "\x1b[38;2;255;85;255m", "\x1b[38;2;255;255;85m", "\x1b[38;2;255;255;255m"}},
        {"16 colours: the terminal's own, blue and red swapped",
         Palette::Ansi16,
         {"\x1b[30m", "\x1b[34m", "\x1b[32m", "\x1b[36m", "\x1b[31m", "\x1b[35m", "\x1b[33m",
          "\x1b[37m", "\x1b[90m", "\x1b[94m", "\x1b[92m", "\x1b[96m", "\x1b[91m", "\x1b[95m",
          "\x1b[93m", "\x1b[97m"}},
        {"xterm saying 8: the bright ones by SGR 90-97",
         Palette::AnsiBright,
         {"\x1b[30m", "\x1b[34m", "\x1b[32m", "\x1b[36m", "\x1b[31m", "\x1b[35m", "\x1b[33m",
          "\x1b[37m", "\x1b[90m", "\x1b[94m", "\x1b[92m", "\x1b[96m", "\x1b[91m", "\x1b[95m",
          "\x1b[93m", "\x1b[97m"}},
        {"8 colours: bold for bright; dark grey on black, which would vanish, bold grey",
         Palette::Ansi8,
         {"\x1b[30m", "\x1b[34m", "\x1b[32m", "\x1b[36m", "\x1b[31m", "\x1b[35m", "\x1b[33m",
          "\x1b[37m", "\x1b[1;37m", "\x1b[1;34m", "\x1b[1;32m", "\x1b[1;36m", "\x1b[1;31m",
          "\x1b[1;35m", "\x1b[1;33m", "\x1b[1;37m"}},
        {"the Linux console: bold for bright, dark grey as bold black",
         Palette::Ansi8BoldBright,
         {"\x1b[30m", "\x1b[34m", "\x1b[32m", "\x1b[36m", "\x1b[31m", "\x1b[35m", "\x1b[33m",
          "\x1b[37m", "\x1b[1;30m", "\x1b[1;34m", "\x1b[1;32m", "\x1b[1;36m", "\x1b[1;31m",
          "\x1b[1;35m", "\x1b[1;33m", "\x1b[1;37m"}},
        {"no colour: bold for bright, nothing else",
         Palette::None,
         {"", "", "", "", "", "", "", "", "", "\x1b[1m", "\x1b[1m", "\x1b[1m", "\x1b[1m", "\x1b[1m",
          "\x1b[1m", "\x1b[1m"}},
    };
    for (const Kind& kind : kinds) {
        const TerminalCapabilities caps = Xterm(kind.palette);
        const ColourDepth depth = kind.palette == Palette::Ansi8 ? ColourDepth::Eight
                                  : kind.palette == Palette::Ansi8BoldBright
                                      ? ColourDepth::EightBoldBright
                                  : kind.palette == Palette::None ? ColourDepth::None
                                                                  : ColourDepth::Sixteen;
        for (int bios = 0; bios < 16; ++bios) {
            Pen pen; // plain attributes, the terminal's own text colour, on black
            pen.lookKnown = true;
            pen.look.background = kind.palette == Palette::None ? -1 : 0;
            std::string out;
            pen.SetLook(out, LookFor(static_cast<std::uint8_t>(bios), false, depth), false, caps);
            EXPECT_EQ(out, kind.bytes[static_cast<std::size_t>(bios)])
                << kind.name << ", PC colour " << bios;
        }
    }
    // Backgrounds take the same colours.
    EXPECT_EQ(ColourSequence(AnsiFromBios(6), true, Xterm(Palette::Cga256)), "\x1b[48;5;130m");
    EXPECT_EQ(ColourSequence(AnsiFromBios(7), true, Xterm(Palette::Rgb)), "\x1b[48;2;170;170;170m");
    EXPECT_EQ(ColourSequence(AnsiFromBios(8), true, Xterm(Palette::AnsiBright)), "\x1b[100m");
    EXPECT_EQ(ColourSequence(AnsiFromBios(15), true, Xterm(Palette::AnsiBright)), "\x1b[107m");
}

} // namespace

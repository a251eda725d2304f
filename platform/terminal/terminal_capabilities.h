// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace larkspan::platform {

// How a terminal is told one of the PC's sixteen colours. Where it can, the
// CGA's own colours (light grey #AAAAAA, brown #AA5500), not the 16 of the
// terminal's theme, in which white on light grey or brown may not show.
enum class Palette {
    Rgb,             // direct colour: the CGA's values as RGB
    Cga256,          // 256 colours: the CGA's values from the palette's fixed part
    Ansi16,          // the terminal's 16 colours, through terminfo's setaf and setab
    AnsiBright,      // a terminal of xterm's kind whose terminfo says 8: the bright
                     // eight through SGR 90-97 and 100-107
    Ansi8,           // 8 colours: bold stands in for the bright ones
    Ansi8BoldBright, // the Linux console's 8, on which bold text is the bright
                     // colour, dark grey (bold black) too
    None,            // no colour at all: the monochrome rendering
};

// What a terminal says of itself in the variables it sets for the programs
// run in it, each as set (empty where unset). Its TERM may undersell it:
// Debian's xterm says "xterm", of 8 colours, and has 256.
struct TerminalWord {
    std::string_view xtermVersion{};   // XTERM_VERSION: xterm
    std::string_view vteVersion{};     // VTE_VERSION: VTE (gnome-terminal, xfce4-terminal)
    std::string_view konsoleVersion{}; // KONSOLE_VERSION: konsole
    std::string_view mlterm{};         // MLTERM: mlterm
};

// The colours a terminal has by its own word, beyond its terminfo entry; in
// the order of what they give.
enum class WordColours {
    None,       // nothing said, or nothing that counts
    Palette256, // xterm's 256 colours
    Direct,     // direct colour (24-bit RGB)
};

// What the terminal's word counts for under `term`. The variables are
// inherited by every program started in the terminal, tmux, screen and su
// among them, so a word counts only where TERM names the terminal that
// says it, or xterm, whose name all of them answer to; never under
// screen, tmux or the Linux console, which draw on their own terms:
//   XTERM_VERSION: 256 colours;
//   VTE_VERSION: direct colour (VTE 0.36, VTE_VERSION 3600, and later),
//     else 256;
//   KONSOLE_VERSION: direct colour;
//   MLTERM: 256 colours.
// TERM=mlterm is itself such a word: mlterm has 256 colours, whatever its
// terminfo entry says. Where two terminals speak (one started in the
// other), the lesser word counts: both have that much.
WordColours ColoursByWord(std::string_view term, const TerminalWord& word);

// What the terminal's description, the environment and the user say about
// its colours.
struct ColourFacts {
    std::string_view term;      // TERM
    std::string_view colorTerm; // COLORTERM
    TerminalWord word{};        // what the terminal says of itself
    int colours = 0;            // terminfo's colors
    bool rgb = false;           // terminfo's RGB flag (the *-direct entries)
    bool noColour = false;      // NO_COLOR set and not empty
};

// The palette a terminal gets: none where it has fewer than 8 colours or
// the user asks for no colour (NO_COLOR): the screens are then shown as on a
// terminal without colours. Direct colour where COLORTERM says truecolor or
// 24bit, terminfo has RGB or the terminal's word says so; 256 colours where
// terminfo or the terminal's word says so; else by terminfo's count of
// colours, with the bright SGR codes for a terminal of xterm's kind that
// admits only 8 (TERM "xterm" itself); the Linux console keeps 8, with bold
// for bright.
Palette PaletteFor(const ColourFacts& facts);

// NO_COLOR is set and not empty (no-color.org).
bool NoColourAsked();

// The terminal's word in this process's environment; its views stay valid
// while the environment is not changed.
TerminalWord TerminalWordOfEnvironment();

// The terminal's description, as far as the frame writer and the terminal
// back end use it. Strings are terminfo's, in its language (parameters
// expanded by Expand), padding removed; empty where the terminal lacks one.
struct TerminalCapabilities {
    // Cursor movement.
    std::string cup, hpa, cuf, cub, cuf1, cub1, cr, cud1, home;
    // Scrolling up a row at the bottom one.
    std::string ind;
    // Clearing.
    std::string clear, ed, el;
    // Repeating the character just written: terminfo's rep less the "%p1%c"
    // it begins with (the character, which the writer writes itself), with
    // rep's count, that character's cell included, as its second parameter.
    // Empty where the terminal has no rep, or one of another form.
    std::string repeat;
    // Attributes and colours.
    std::string sgr0, bold, blink, rev, setaf, setab, op;
    // The line-drawing set: on, off, and its characters (acsc) by their VT100
    // character, 0 where the terminal has none.
    std::string smacs, rmacs;
    std::array<char, 128> lineSet{};
    // The last cell: auto margins off and on; insert mode or one insert.
    std::string rmam, smam, smir, rmir, ich1;
    // The alternate screen, the cursor, the bell.
    std::string smcup, rmcup, civis, cnorm, cvvis, bel;
    // The cursor's shape by DECSCUSR (Ss, Se, or xterm's own where TERM
    // names it), with one number: 1 blinking block, 3 blinking underline.
    std::string cursorShape, cursorShapeReset;
    // While the program runs, Alt sends Esc before its key (xterm's
    // metaSendsEscape, mode 1036), so that Alt+N is Esc N and not a
    // character with its eighth bit set: the mode is saved and set as the
    // terminal is taken, restored on every way out.
    std::string enterKeyModes, leaveKeyModes;
    // Writing the last column does not leave the cursor waiting there (am
    // without xenl): the terminal's last cell would scroll it.
    bool lastCellScrolls = false;
    // A cleared cell takes the background colour last set (bce).
    bool clearsInColour = false;
    Palette palette = Palette::None;
    // The locale speaks UTF-8: glyphs go as Unicode, else as single bytes.
    bool utf8 = true;
};

// A terminfo string with its parameters filled in (terminfo's own language,
// "%p1%d" and the rest); empty when `capability` is.
std::string Expand(const std::string& capability, int first, int second = 0);

// What the environment says of the terminal.
struct TerminalEnvironment {
    std::string term;      // TERM
    std::string colorTerm; // COLORTERM
    TerminalWord word{};   // XTERM_VERSION and the rest
    bool utf8 = true;      // the locale speaks UTF-8
    bool noColour = false; // NO_COLOR set and not empty
};

// The description of the terminal `environment.term` names, on `fd`, from
// terminfo and the terminal's word, which outranks an entry that undersells
// the terminal. Throws std::runtime_error when TERM is not set, terminfo does
// not know it or the terminal cannot place its cursor.
TerminalCapabilities ReadCapabilities(const TerminalEnvironment& environment, int fd);

} // namespace larkspan::platform

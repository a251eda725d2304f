#pragma once

#include <array>
#include <string>
#include <string_view>

namespace larkspan::platform {

// How a terminal is told one of the PC's sixteen colours.
enum class Palette {
    Ansi16, // the terminal's 16 colours, through terminfo's setaf and setab
    Ansi8,  // 8 colours: bold stands in for the bright ones
    None,   // no colour at all: the monochrome rendering
};

// What the terminal's description and the user say about its colours.
struct ColourFacts {
    int colours = 0;       // terminfo's colors
    bool noColour = false; // NO_COLOR set and not empty
};

// The palette a terminal gets: by terminfo's count of colours, none where
// it has fewer than 8 or the user asks for no colour (NO_COLOR): then the
// screens are shown as on a terminal without colours.
Palette PaletteFor(const ColourFacts& facts);

// NO_COLOR is set and not empty (no-color.org).
bool NoColourAsked();

// The terminal's description, as far as the frame writer and the terminal
// back end use it. Strings are terminfo's, in its language (parameters
// expanded by Expand), padding removed; empty where the terminal lacks one.
struct TerminalCapabilities {
    // Cursor movement.
    std::string cup, hpa, cuf, cub, cuf1, cub1, cr, cud1, home;
    // Clearing and repeating.
    std::string clear, ed, el, rep;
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

// The description of the terminal `term` names (TERM), on `fd`, from
// terminfo. Throws std::runtime_error when terminfo does not know it or the
// terminal cannot place its cursor.
TerminalCapabilities ReadCapabilities(const std::string& term, int fd, bool utf8,
                                      bool noColour = false);

} // namespace larkspan::platform

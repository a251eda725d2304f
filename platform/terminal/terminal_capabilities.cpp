/*
 * Turns a terminfo entry and a few facts from the environment into the plain strings, flags and
 * palette that the terminal back end works from. ReadCapabilities loads the entry into curses'
 * global cur_term, copies out what is wanted through Capability and Flag, lets PaletteFor choose
 * the colours, and releases the entry. Those two helpers read cur_term, so they belong between
 * setupterm and del_curterm. Expand is for later, when a copied string needs its numbers filled
 * in.
 */
#include "platform/terminal/terminal_capabilities.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

// Last: term.h defines a macro for every capability's name.
#include <term.h>

namespace larkspan::platform {

namespace {

// A terminfo string, or empty where the terminal has none. Padding marks
// ("$<5>") are dropped: the strings are written as they are, not through
// tputs.
std::string Capability(const char* name) {
    const char* value = tigetstr(name);
    // (char*)-1 stands for a name that is not a string capability.
    if (value == nullptr || reinterpret_cast<std::intptr_t>(value) == -1) {
        return {};
    }
    std::string out;
    for (const char* p = value; *p != '\0'; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            // Jumping to the '>' lets the loop's own step pass it, so "ab$<5>c" gives "abc". A
            // "$<" with no '>' after it is kept as ordinary text.
            if (const char* end = std::strchr(p, '>'); end != nullptr) {
                p = end;
                continue;
            }
        }
        out += *p;
    }
    return out;
}

// tigetflag gives 0 for an absent flag and -1 for a name that is not a flag; both count as false.
bool Flag(const char* name) {
    return tigetflag(name) > 0;
}

} // namespace

// The order decides. Too few colours wins over COLORTERM, so "truecolor" with a count of 0 still
// gives None, as do the negative counts tigetnum returns on failure. "xterm" with 8 colours and no
// COLORTERM falls through to AnsiBright, "linux" with 8 to Ansi8.
Palette PaletteFor(const ColourFacts& facts) {
    if (facts.noColour || facts.colours < 8) {
        return Palette::None;
    }
    if (facts.colorTerm == "truecolor" || facts.colorTerm == "24bit" || facts.rgb) {
        return Palette::Rgb;
    }
    if (facts.colours >= 256) {
        return Palette::Cga256;
    }
    if (facts.colours >= 16) {
        return Palette::Ansi16;
    }
    return XtermLike(facts.term) ? Palette::AnsiBright : Palette::Ansi8;
}

bool XtermLike(std::string_view term) {
    static constexpr std::array<std::string_view, 14> kFamilies = {
        "xterm", "rxvt",   "urxvt",     "vte",   "gnome", "konsole", "putty",
        "tmux",  "screen", "alacritty", "kitty", "foot",  "mintty",  "wezterm"};
    // "xterm-256color" is compared as "xterm"; without a '-', find gives npos and the whole name
    // is taken.
    const std::string_view family = term.substr(0, term.find('-'));
    return std::find(kFamilies.begin(), kFamilies.end(), family) != kFamilies.end();
}

bool NoColourAsked() {
    const char* value = std::getenv("NO_COLOR");
    return value != nullptr && *value != '\0';
}

std::string Expand(const std::string& capability, int first, int second) {
    if (capability.empty()) {
        return {};
    }
    // The result lies in a buffer that tiparm reuses, hence the copy. A string with one parameter
    // ignores `second`.
    const char* text = tiparm(capability.c_str(), first, second);
    return text == nullptr ? std::string() : std::string(text);
}

TerminalCapabilities ReadCapabilities(const TerminalEnvironment& environment, int fd) {
    const std::string& term = environment.term;
    int failure = 0;
    // Passing &failure makes setupterm return an error; with a null pointer it would print a
    // message and exit the program.
    if (term.empty() || setupterm(term.c_str(), fd, &failure) != 0) { // ERR
        throw std::runtime_error("unknown terminal type \"" + term + "\"");
    }
    TerminalCapabilities caps;
    caps.cup = Capability("cup");
    caps.hpa = Capability("hpa");
    caps.cuf = Capability("cuf");
    caps.cub = Capability("cub");
    caps.cuf1 = Capability("cuf1");
    caps.cub1 = Capability("cub1");
    caps.cr = Capability("cr");
    caps.cud1 = Capability("cud1");
    caps.home = Capability("home");
    caps.clear = Capability("clear");
    caps.ed = Capability("ed");
    caps.el = Capability("el");
    caps.rep = Capability("rep");
    caps.sgr0 = Capability("sgr0");
    caps.bold = Capability("bold");
    caps.blink = Capability("blink");
    caps.rev = Capability("rev");
    caps.setaf = Capability("setaf");
    caps.setab = Capability("setab");
    caps.op = Capability("op");
    caps.smacs = Capability("smacs");
    caps.rmacs = Capability("rmacs");
    const std::string acsc = Capability("acsc");
    // acsc is a list of pairs, VT100 character first: "qx" stores 'x' at lineSet['q']. An odd last
    // byte is ignored.
    for (std::size_t i = 0; i + 1 < acsc.size(); i += 2) {
        // Unsigned, so that a byte above 127 fails the bounds test instead of becoming a negative
        // index.
        const auto vt100 = static_cast<unsigned char>(acsc[i]);
        if (vt100 < caps.lineSet.size()) {
            caps.lineSet[vt100] = acsc[i + 1];
        }
    }
    caps.rmam = Capability("rmam");
    caps.smam = Capability("smam");
    caps.smir = Capability("smir");
    caps.rmir = Capability("rmir");
    caps.ich1 = Capability("ich1");
    caps.smcup = Capability("smcup");
    caps.rmcup = Capability("rmcup");
    caps.civis = Capability("civis");
    caps.cnorm = Capability("cnorm");
    caps.cvvis = Capability("cvvis");
    caps.bel = Capability("bel");
    caps.cursorShape = Capability("Ss");
    caps.cursorShapeReset = Capability("Se");
    if (caps.cursorShape.empty() && term.rfind("xterm", 0) == 0) {
        // xterm and the terminals that answer to its name know DECSCUSR
        // even where the terminfo entry does not say so.
        caps.cursorShape = "\x1b[%p1%d q";
        caps.cursorShapeReset = "\x1b[0 q";
    }
    caps.lastCellScrolls = Flag("am") && !Flag("xenl");
    caps.clearsInColour = Flag("bce");
    const bool colours = !caps.setaf.empty() && !caps.setab.empty();
    if (XtermLike(term)) {
        caps.enterKeyModes = "\x1b[?1036s\x1b[?1036h";
        caps.leaveKeyModes = "\x1b[?1036r";
    }
    // Without both setaf and setab the count is passed as 0, which makes the palette None whatever
    // COLORTERM says.
    caps.palette = PaletteFor(ColourFacts{.term = term,
                                          .colorTerm = environment.colorTerm,
                                          .colours = colours ? tigetnum("colors") : 0,
                                          .rgb = Flag("RGB"),
                                          .noColour = environment.noColour});
    caps.utf8 = environment.utf8;
    // After the last terminfo query and before the throw below, so the entry is freed on both ways
    // out; caps holds its own copies.
    del_curterm(cur_term);
    if (caps.cup.empty()) {
        throw std::runtime_error("the terminal type \"" + term + "\" cannot place the cursor");
    }
    return caps;
}

} // namespace larkspan::platform

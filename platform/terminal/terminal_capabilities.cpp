// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "platform/terminal/terminal_capabilities.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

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

// The repeat of terminfo's `rep` (see TerminalCapabilities::repeat).
std::string RepeatOf(const std::string& rep) {
    constexpr std::string_view kCharacter = "%p1%c";
    return rep.starts_with(kCharacter) ? rep.substr(kCharacter.size()) : std::string();
}

// tigetflag gives 0 for an absent flag and -1 for a name that is not a flag; both count as false.
bool Flag(const char* name) {
    return tigetflag(name) > 0;
}

// The first word of TERM: "xterm" of "xterm-256color".
std::string_view Family(std::string_view term) {
    return term.substr(0, term.find('-'));
}

// True where TERM names xterm or a terminal that follows it (rxvt, VTE,
// konsole, mlterm, PuTTY, tmux, screen, ...): it shows 16 colours through
// SGR 90-107 whatever its terminfo says, and takes xterm's private modes.
bool XtermLike(std::string_view term) {
    static constexpr std::array<std::string_view, 15> kFamilies = {
        "xterm",  "rxvt",      "urxvt", "vte",  "gnome",  "konsole", "putty", "tmux",
        "screen", "alacritty", "kitty", "foot", "mintty", "wezterm", "mlterm"};
    return std::find(kFamilies.begin(), kFamilies.end(), Family(term)) != kFamilies.end();
}

// VTE took direct colour in its 0.36, VTE_VERSION 3600.
constexpr long kFirstDirectVte = 3600;

long VersionNumber(std::string_view text) {
    long number = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), number);
    return result.ec == std::errc() ? number : 0;
}

} // namespace

WordColours ColoursByWord(std::string_view term, const TerminalWord& word) {
    const std::string_view family = Family(term);
    const bool xterm = family == "xterm";
    std::vector<WordColours> said;
    if (family == "mlterm" || (!word.mlterm.empty() && xterm)) {
        said.push_back(WordColours::Palette256);
    }
    if (!word.xtermVersion.empty() && xterm) {
        said.push_back(WordColours::Palette256);
    }
    if (!word.vteVersion.empty() && (xterm || family == "vte" || family == "gnome")) {
        said.push_back(VersionNumber(word.vteVersion) >= kFirstDirectVte ? WordColours::Direct
                                                                         : WordColours::Palette256);
    }
    if (!word.konsoleVersion.empty() && (xterm || family == "konsole")) {
        said.push_back(WordColours::Direct);
    }
    if (said.empty()) {
        return WordColours::None;
    }
    return *std::min_element(said.begin(), said.end());
}

Palette PaletteFor(const ColourFacts& facts) {
    if (facts.noColour || facts.colours < 8) {
        return Palette::None;
    }
    const WordColours word = ColoursByWord(facts.term, facts.word);
    if (facts.colorTerm == "truecolor" || facts.colorTerm == "24bit" || facts.rgb ||
        word == WordColours::Direct) {
        return Palette::Rgb;
    }
    if (facts.colours >= 256 || word == WordColours::Palette256) {
        return Palette::Cga256;
    }
    if (facts.colours >= 16) {
        return Palette::Ansi16;
    }
    if (XtermLike(facts.term)) {
        return Palette::AnsiBright;
    }
    return Family(facts.term) == "linux" ? Palette::Ansi8BoldBright : Palette::Ansi8;
}

bool NoColourAsked() {
    const char* value = std::getenv("NO_COLOR");
    return value != nullptr && *value != '\0';
}

TerminalWord TerminalWordOfEnvironment() {
    auto variable = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr ? std::string_view(value) : std::string_view();
    };
    return TerminalWord{.xtermVersion = variable("XTERM_VERSION"),
                        .vteVersion = variable("VTE_VERSION"),
                        .konsoleVersion = variable("KONSOLE_VERSION"),
                        .mlterm = variable("MLTERM")};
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

namespace {

// What the terminal's terminfo entry (set up by setupterm) says, as it
// says it.
TerminalCapabilities EntryOfTerminfo() {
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
    caps.ind = Capability("ind");
    caps.clear = Capability("clear");
    caps.ed = Capability("ed");
    caps.el = Capability("el");
    caps.repeat = RepeatOf(Capability("rep"));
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
    for (std::size_t i = 0; i + 1 < acsc.size(); i += 2) {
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
    caps.lastCellScrolls = Flag("am") && !Flag("xenl");
    caps.clearsInColour = Flag("bce");
    return caps;
}

} // namespace

TerminalCapabilities ReadCapabilities(const TerminalEnvironment& environment, int fd) {
    const std::string& term = environment.term;
    int failure = 0;
    if (term.empty()) {
        throw std::runtime_error("TERM is not set: it must name the terminal's type, as "
                                 "TERM=xterm-256color does");
    }
    if (setupterm(term.c_str(), fd, &failure) != 0) { // ERR
        throw std::runtime_error("unknown terminal type \"" + term + "\"");
    }
    TerminalCapabilities caps = EntryOfTerminfo();
    if (caps.cursorShape.empty() && term.rfind("xterm", 0) == 0) {
        // xterm and the terminals that answer to its name know DECSCUSR
        // even where the terminfo entry does not say so.
        caps.cursorShape = "\x1b[%p1%d q";
        caps.cursorShapeReset = "\x1b[0 q";
    }
    const bool colours = !caps.setaf.empty() && !caps.setab.empty();
    if (XtermLike(term)) {
        caps.enterKeyModes = "\x1b[?1036s\x1b[?1036h";
        caps.leaveKeyModes = "\x1b[?1036r";
    }
    const int entryColours = colours ? tigetnum("colors") : 0;
    caps.palette = PaletteFor(ColourFacts{.term = term,
                                          .colorTerm = environment.colorTerm,
                                          .word = environment.word,
                                          .colours = entryColours,
                                          .rgb = Flag("RGB"),
                                          .noColour = environment.noColour});
    if (caps.palette == Palette::Cga256 && entryColours < 256) {
        // The terminal's word gave it the 256 colours that its entry has no
        // strings for: xterm's own, as xterm-256color has them.
        caps.setaf = "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
        caps.setab = "\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m";
    }
    caps.utf8 = environment.utf8;
    del_curterm(cur_term);
    if (caps.cup.empty()) {
        throw std::runtime_error("the terminal type \"" + term + "\" cannot place the cursor");
    }
    return caps;
}

} // namespace larkspan::platform

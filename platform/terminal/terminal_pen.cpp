// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "platform/terminal/terminal_pen.h"

#include <string_view>

namespace larkspan::platform {

namespace {

// "ESC [ digits and semicolons m" from `from` to the end of `text`.
bool IsSgr(std::string_view text, std::size_t from) {
    // The length test comes first because compare throws when `from` lies past the end. The
    // shortest text accepted is the three bytes of "ESC [ m", so an empty capability is refused.
    if (text.size() < from + 3 || text.compare(from, 2, "\x1b[") != 0 || text.back() != 'm') {
        return false;
    }
    // The last byte was checked above and is skipped. Any other letter or a second Esc fails here,
    // so a string holding more than one sequence is never joined.
    for (std::size_t i = from + 2; i + 1 < text.size(); ++i) {
        if ((text[i] < '0' || text[i] > '9') && text[i] != ';') {
            return false;
        }
    }
    return true;
}

// Appends one capability to `out`, joining a colour or attribute change
// ("ESC [ ... m") to one that ends `out`, so that the terminal gets one
// sequence for all of them.
void AppendSgr(std::string& out, const std::string& capability) {
    const std::size_t lastEsc = out.rfind('\x1b');
    // Both sides must be pure SGR: "ESC [ 1 m" followed by "ESC [ 34 m" becomes "ESC [ 1 ; 34 m".
    if (lastEsc != std::string::npos && IsSgr(out, lastEsc) && IsSgr(capability, 0)) {
        out.pop_back(); // the 'm'
        if (out.size() == lastEsc + 2) {
            out += '0'; // "ESC [ m" is "ESC [ 0 m"
        }
        // Drops the leading "ESC [" and the final 'm'. IsSgr has ensured at least three bytes, so
        // the subtraction cannot wrap.
        const std::string_view parameters(capability.data() + 2, capability.size() - 3);
        out += ';';
        out += parameters.empty() ? std::string_view("0") : parameters;
        out += 'm';
        return;
    }
    // An sgr0 that also switches character sets lands here and is sent whole.
    out += capability;
}

} // namespace

std::string ColourSequence(int ansiColour, bool background, const TerminalCapabilities& caps) {
    if (caps.palette == Palette::None) {
        return {};
    }
    if (ansiColour < 0) {
        return caps.op;
    }
    const std::string& set = background ? caps.setab : caps.setaf;
    switch (caps.palette) {
    case Palette::Rgb: {
        const Rgb rgb = CgaColour(BiosFromAnsi(ansiColour));
        return std::string(background ? "\x1b[48;2;" : "\x1b[38;2;") + std::to_string(rgb.red) +
               ";" + std::to_string(rgb.green) + ";" + std::to_string(rgb.blue) + "m";
    }
    case Palette::Cga256:
        return Expand(set, Cga256Index(BiosFromAnsi(ansiColour)));
    case Palette::AnsiBright:
        // Colour 12 gives 90 + 12 - 8 = 94 as foreground and 104 as background. Colours 0 to 7
        // still go through terminfo.
        if (ansiColour >= 8) {
            // 90-97 and 100-107: aixterm's bright colours, which xterm and
            // its followers take whatever terminfo says.
            return "\x1b[" + std::to_string((background ? 100 : 90) + ansiColour - 8) + "m";
        }
        return Expand(set, ansiColour);
    case Palette::Ansi16:
    case Palette::Ansi8:
    case Palette::Ansi8BoldBright:
    case Palette::None:
        break;
    }
    // The number goes out unchanged; bringing 8 to 15 down for a smaller palette is left to the
    // caller.
    return Expand(set, ansiColour);
}

void Pen::SetLook(std::string& out, const CellLook& wanted, bool wantLineDrawing,
                  const TerminalCapabilities& caps) {
    // This is a reference to the pen's own look, so `look` may be assigned only after the last
    // comparison below.
    const CellLook& now = look;
    // Bold, blink and reverse are only ever turned off together, through sgr0. Going from bold and
    // blink to blink alone sends sgr0, then blink again.
    const bool attributesOff = !lookKnown || (now.bold && !wanted.bold) ||
                               (now.blink && !wanted.blink) || (now.reverse && !wanted.reverse);
    std::string change;
    if (attributesOff) {
        AppendSgr(change, caps.sgr0);
        // Such an sgr0 has already left the line-drawing set, so the comparison further down sends
        // smacs again if the set is still wanted.
        if (caps.sgr0.find(caps.rmacs) != std::string::npos) {
            lineDrawing = false;
        }
    }
    if (wanted.bold && (attributesOff || !now.bold)) {
        AppendSgr(change, caps.bold);
    }
    if (wanted.blink && (attributesOff || !now.blink)) {
        AppendSgr(change, caps.blink);
    }
    if (wanted.reverse && (attributesOff || !now.reverse)) {
        AppendSgr(change, caps.rev);
    }
    // After SGR 0 the colours are the terminal's own.
    const bool ownColours = attributesOff && caps.sgr0.find("\x1b[m") != std::string::npos;
    // If sgr0 is not known to have reset the colours, both count as changed after it. Without an
    // sgr0, only a colour that differs does.
    bool foreground =
        ownColours ? wanted.foreground >= 0 : attributesOff || wanted.foreground != now.foreground;
    bool background =
        ownColours ? wanted.background >= 0 : attributesOff || wanted.background != now.background;
    if ((foreground && wanted.foreground < 0) || (background && wanted.background < 0)) {
        // The terminal's own colours: op sets both, the other is set again.
        AppendSgr(change, ColourSequence(-1, false, caps));
        // From 7 on 1 to 7 on the terminal's own background, op also wipes the 7, so the
        // foreground is sent again although it did not change.
        foreground = wanted.foreground >= 0;
        background = wanted.background >= 0;
    }
    if (foreground && wanted.foreground >= 0) {
        AppendSgr(change, ColourSequence(wanted.foreground, false, caps));
    }
    if (background && wanted.background >= 0) {
        AppendSgr(change, ColourSequence(wanted.background, true, caps));
    }
    if (wantLineDrawing != lineDrawing) {
        change += wantLineDrawing ? caps.smacs : caps.rmacs;
        lineDrawing = wantLineDrawing;
    }
    // Building the change apart from `out` keeps AppendSgr from rewriting bytes that were already
    // there.
    out += change;
    look = wanted;
    lookKnown = true;
}

// Afterwards nothing is taken as known: the next SetLook starts with sgr0 and the next move cannot
// be a relative one.
void Pen::Reset(std::string& out, const TerminalCapabilities& caps) {
    out += caps.sgr0;
    if (lineDrawing && caps.sgr0.find(caps.rmacs) == std::string::npos) {
        out += caps.rmacs;
    }
    if (caps.palette != Palette::None) {
        out += caps.op;
    }
    *this = Pen{};
}

std::string Pen::Move(int toRow, int toColumn, const TerminalCapabilities& caps) const {
    if (placeKnown && row == toRow && column == toColumn) {
        return {};
    }
    std::string best = Expand(caps.cup, toRow, toColumn);
    // Capabilities the terminal lacks are empty and are passed over; on equal length the earlier
    // choice stays.
    auto consider = [&best](std::string candidate) {
        if (!candidate.empty() && candidate.size() < best.size()) {
            best = std::move(candidate);
        }
    };
    if (toRow == 0 && toColumn == 0) {
        consider(caps.home);
    }
    if (placeKnown && row == toRow) {
        // Never zero, since an unchanged place returned above. From column 10 to 7 it is -3, sent
        // as cub with 3.
        const int by = toColumn - column;
        if (by == 1) {
            consider(caps.cuf1);
        } else if (by == -1) {
            consider(caps.cub1);
        }
        consider(Expand(by > 0 ? caps.cuf : caps.cub, by > 0 ? by : -by));
        consider(Expand(caps.hpa, toColumn));
        if (toColumn == 0) {
            consider(caps.cr);
        }
    }
    // Both parts must exist, or the joined string would make only half the move and still win as
    // the shortest.
    if (placeKnown && toRow == row + 1 && toColumn == 0 && !caps.cr.empty() && !caps.cud1.empty()) {
        consider(caps.cr + caps.cud1); // the start of the next row
    }
    return best;
}

void Pen::MoveTo(std::string& out, int toRow, int toColumn, const TerminalCapabilities& caps) {
    out += Move(toRow, toColumn, caps);
    placeKnown = true;
    row = toRow;
    column = toColumn;
}

void Pen::Advance(int cells, int columns) {
    // On 80 columns, a character written at column 79 gives 80, so the place is unknown until the
    // next MoveTo.
    column += cells;
    // At the right margin the cursor waits to wrap: its place is not known.
    placeKnown = placeKnown && column < columns;
}

} // namespace larkspan::platform

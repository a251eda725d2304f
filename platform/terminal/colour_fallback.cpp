// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "platform/terminal/colour_fallback.h"

#include <array>
#include <cstddef>

namespace larkspan::platform {

namespace {

// Reduces the PC's sixteen colours to what a terminal can show, in two independent ways.
// Cga256Index searches xterm's fixed palette by squared RGB distance and keeps the answers in a
// table. LookFor splits an attribute byte into colours and blink, then turns them into terminal
// colours, bold or reverse video by depth.
constexpr int kLightGrey = 7;
constexpr int kDarkGrey = 8;

bool Light(int bios) {
    return bios == kLightGrey || bios > kDarkGrey;
}

// xterm's palette: the cube's six levels, and the greys from 8 in steps of 10.
constexpr std::array<int, 6> kCubeLevels = {0x00, 0x5F, 0x87, 0xAF, 0xD7, 0xFF};

// Takes 16 to 255 only: a lower index would make the cube subscript negative. Index 130 is 114
// into the cube, so levels 3, 1, 0: AF5F00, the nearest to brown.
Rgb PaletteColour(int index) {
    if (index >= 232) {
        const int grey = 8 + (10 * (index - 232));
        return Rgb{grey, grey, grey};
    }
    const int cube = index - 16;
    return Rgb{kCubeLevels[static_cast<std::size_t>(cube / 36)],
               kCubeLevels[static_cast<std::size_t>((cube / 6) % 6)],
               kCubeLevels[static_cast<std::size_t>(cube % 6)]};
}

int Distance(const Rgb& a, const Rgb& b) {
    auto square = [](int n) { return n * n; };
    return square(a.red - b.red) + square(a.green - b.green) + square(a.blue - b.blue);
}

} // namespace

int Cga256Index(int bios) {
    // Built on the first call. A tie keeps the lower index, as only a smaller distance replaces
    // the best.
    static const std::array<int, 16> kNearest = [] {
        std::array<int, 16> nearest{};
        for (int colour = 0; colour < 16; ++colour) {
            const Rgb wanted = CgaColour(colour);
            int best = 16;
            for (int index = 17; index < 256; ++index) {
                if (Distance(PaletteColour(index), wanted) <
                    Distance(PaletteColour(best), wanted)) {
                    best = index;
                }
            }
            nearest[static_cast<std::size_t>(colour)] = best;
        }
        return nearest;
    }();
    return kNearest[static_cast<std::size_t>(bios & 15)];
}

CellLook LookFor(std::uint8_t attribute, bool blinking, ColourDepth depth) {
    const int foreground = attribute & 0x0F;
    // 0x9F is blinking on blue (1), or steady on bright blue (9).
    const int background = blinking ? (attribute >> 4) & 0x07 : attribute >> 4;
    CellLook look;
    look.blink = blinking && (attribute & 0x80) != 0;
    switch (depth) {
    case ColourDepth::Sixteen:
        look.foreground = AnsiFromBios(foreground);
        look.background = AnsiFromBios(background);
        break;
    case ColourDepth::Eight:
    case ColourDepth::EightBoldBright: {
        int dark = foreground & 7;
        const int back = background & 7;
        look.bold = foreground >= 8;
        const bool boldShows = depth == ColourDepth::EightBoldBright && look.bold;
        // Dark grey on black (0x08) at Eight reduces to 0 on 0, so the text becomes 7, still bold.
        // Text that matched its background on the PC too is left unseen.
        if (dark == back && foreground != background && !boldShows) {
            dark = back == kLightGrey ? 0 : kLightGrey;
        }
        look.foreground = AnsiFromBios(dark);
        look.background = AnsiFromBios(back);
        break;
    }
    case ColourDepth::None:
        // Hidden text gets no bold, but keeps reverse so that its blank still shows a light
        // background.
        look.hidden = foreground == background;
        look.reverse = Light(background);
        look.bold = !look.hidden && foreground > kDarkGrey;
        break;
    }
    return look;
}

} // namespace larkspan::platform

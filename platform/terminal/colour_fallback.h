// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#pragma once

#include <cstdint>

namespace larkspan::platform {

// What a terminal can show of the PC's sixteen text colours.
enum class ColourDepth {
    Sixteen,         // 16 foreground and 16 background colours
    Eight,           // 8 colours: bold stands in for bright
    EightBoldBright, // 8 colours on which bold text is the bright colour (the
                     // Linux console): bold black is dark grey
    None,            // no colour at all: a monochrome rendering
};

// How one cell's attribute is shown on a terminal. Colours are terminal
// (ANSI) colour numbers, 0-15 or 0-7; with ColourDepth::None they are -1,
// the terminal's own foreground and background.
struct CellLook {
    int foreground = -1;
    int background = -1;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    // The text cannot be seen on the PC either (foreground equals
    // background): the cell is shown as a blank.
    bool hidden = false;

    friend bool operator==(const CellLook&, const CellLook&) = default;
};

// The terminal colour of a PC (BIOS) colour 0-15. The PC counts blue, green,
// red in bits 0-2; ANSI counts red, green, blue, so red and blue swap.
constexpr int AnsiFromBios(int bios) {
    const int low = bios & 7;
    const int swapped = ((low & 1) << 2) | (low & 2) | ((low & 4) >> 2);
    return (bios & 8) | swapped;
}
// The same swap undoes itself.
constexpr int BiosFromAnsi(int ansi) {
    return AnsiFromBios(ansi);
}

// A colour by its red, green and blue.
struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The CGA's own colour of a PC colour 0-15: each of red, green and blue is
// 0, AAh, or with the intensity bit 55h more, and brown is dark yellow
// with its green halved (#AA5500).
constexpr Rgb CgaColour(int bios) {
    const int low = (bios & 8) != 0 ? 0x55 : 0x00;
    const int high = (bios & 8) != 0 ? 0xFF : 0xAA;
    Rgb rgb{(bios & 4) != 0 ? high : low, (bios & 2) != 0 ? high : low,
            (bios & 1) != 0 ? high : low};
    if (bios == 6) {
        rgb.green = 0x55;
    }
    return rgb;
}

// The colour of the 256-colour palette's fixed part (16-231, the 6 x 6 x 6
// cube; 232-255, the greys), as xterm defines it, nearest to the CGA's own
// colour of a PC colour: the 16 below it are the terminal's theme.
int Cga256Index(int bios);

// The look of a cell with `attribute` (bits 0-3 foreground, 4-6 background,
// bit 7 blink while `blinking`, else bright background) at `depth`:
//   Sixteen: the colours themselves.
//   Eight:   a bright foreground is bold over its dark colour; a bright
//            background is its dark colour. Where that makes text and
//            background one colour although the PC showed two, the text
//            becomes black on light grey and light grey on any other.
//   EightBoldBright: as Eight, but bold text shows its bright colour, so
//            only text that is not bold can be made one colour with its
//            background (dark grey on black is bold black).
//   None:    light backgrounds (light grey and the bright colours except
//            dark grey) are reverse video, bright text (9-15) is bold, on a
//            light background too (the letters of an answer stand out as
//            the colour made them), text the colour of its background is
//            hidden.
// Blink is kept at every depth.
CellLook LookFor(std::uint8_t attribute, bool blinking, ColourDepth depth);

} // namespace larkspan::platform

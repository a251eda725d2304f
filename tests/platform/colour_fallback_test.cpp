// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "platform/terminal/colour_fallback.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using larkspan::platform::AnsiFromBios;
using larkspan::platform::BiosFromAnsi;
using larkspan::platform::CellLook;
using larkspan::platform::ColourDepth;
using larkspan::platform::LookFor;

std::string Show(const CellLook& l) {
    return "fg " + std::to_string(l.foreground) + " bg " + std::to_string(l.background) +
           (l.bold ? " bold" : "") + (l.blink ? " blink" : "") + (l.reverse ? " reverse" : "") +
           (l.hidden ? " hidden" : "");
}

TEST(ColourFallback, PcColoursMapToTerminalColoursWithRedAndBlueSwapped) {
    // PC: 0 black 1 blue 2 green 3 cyan 4 red 5 magenta 6 brown 7 grey, +8 bright.
    // ANSI: 0 black 1 red 2 green 3 yellow 4 blue 5 magenta 6 cyan 7 white.
    const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int bios = 0; bios < 16; ++bios) {
        EXPECT_EQ(AnsiFromBios(bios), expected[bios]) << "PC colour " << bios;
        EXPECT_EQ(BiosFromAnsi(expected[bios]), bios);
    }
}

struct Case {
    std::uint8_t attr;
    bool blinking;
    ColourDepth depth;
    CellLook look;
};

class Looks : public ::testing::TestWithParam<Case> {};

TEST_P(Looks, FollowTheRule) {
    const Case& c = GetParam();
    CellLook got = LookFor(c.attr, c.blinking, c.depth);
    EXPECT_EQ(got, c.look) << "attribute 0x" << std::hex << int(c.attr) << ": got " << Show(got)
                           << ", want " << Show(c.look);
}

// "Attribute1E", "Attribute80Blinking": one name per case of a depth.
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string name = "Attribute";
    name += kHex[info.param.attr >> 4];
    name += kHex[info.param.attr & 15];
    return info.param.blinking ? name + "Blinking" : name;
}

constexpr CellLook Look(int fg, int bg, bool bold = false, bool blink = false, bool reverse = false,
                        bool hidden = false) {
    return CellLook{fg, bg, bold, blink, reverse, hidden};
}

INSTANTIATE_TEST_SUITE_P(Sixteen, Looks,
                         ::testing::Values(
                             // Yellow on blue (1Eh), light red on light cyan: as they are.
                             Case{0x1E, false, ColourDepth::Sixteen, Look(11, 4)},
                             Case{0xBC, false, ColourDepth::Sixteen, Look(9, 14)},
                             // Bit 7 without blinking: a bright background (black on dark grey).
                             Case{0x80, false, ColourDepth::Sixteen, Look(0, 8)},
                             // Bit 7 while blinking: blinking text on the dark background.
                             Case{0x80, true, ColourDepth::Sixteen, Look(0, 0, false, true)},
                             Case{0xCE, true, ColourDepth::Sixteen, Look(11, 1, false, true)},
                             // Grey on grey stays invisible, as on the PC.
                             Case{0x77, false, ColourDepth::Sixteen, Look(7, 7)}),
                         CaseName);

INSTANTIATE_TEST_SUITE_P(
    Eight, Looks,
    ::testing::Values(Case{0x07, false, ColourDepth::Eight, Look(7, 0)},
                      // Bright foreground: bold over the dark colour.
                      Case{0x1E, false, ColourDepth::Eight, Look(3, 4, true)},
                      Case{0x0F, false, ColourDepth::Eight, Look(7, 0, true)},
                      // Bright background: its dark colour.
                      Case{0xB0, false, ColourDepth::Eight, Look(0, 6)},
                      Case{0x9E, false, ColourDepth::Eight, Look(3, 4, true)},
                      // Made one colour by the fallback: text becomes readable.
                      Case{0x80, false, ColourDepth::Eight, Look(7, 0)},       // black on dark grey
                      Case{0x7F, false, ColourDepth::Eight, Look(0, 7, true)}, // white on grey
                      Case{0x6E, false, ColourDepth::Eight, Look(7, 3, true)}, // yellow on brown
                      Case{0x08, false, ColourDepth::Eight, Look(7, 0, true)}, // dark grey on black
                      // Already one colour on the PC: stays hidden.
                      Case{0x77, false, ColourDepth::Eight, Look(7, 7)},
                      Case{0x8F, true, ColourDepth::Eight, Look(7, 0, true, true)}),
    CaseName);

// The Linux console shows bold text in the bright colour: bold black is dark
// grey, and bright text can no longer vanish into its background.
INSTANTIATE_TEST_SUITE_P(
    EightBoldBright, Looks,
    ::testing::Values(Case{0x08, false, ColourDepth::EightBoldBright, Look(0, 0, true)},
                      Case{0x6E, false, ColourDepth::EightBoldBright, Look(3, 3, true)},
                      Case{0x1E, false, ColourDepth::EightBoldBright, Look(3, 4, true)},
                      // Dark text on its bright background is still made readable.
                      Case{0x80, false, ColourDepth::EightBoldBright, Look(7, 0)},
                      Case{0x91, false, ColourDepth::EightBoldBright, Look(7, 4)},
                      Case{0x77, false, ColourDepth::EightBoldBright, Look(7, 7)}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    None, Looks,
    ::testing::Values(Case{0x07, false, ColourDepth::None, Look(-1, -1)},
                      // Bright text on dark: bold.
                      Case{0x0E, false, ColourDepth::None, Look(-1, -1, true)},
                      Case{0x1F, false, ColourDepth::None, Look(-1, -1, true)},
                      // Dark grey text is not bold.
                      Case{0x08, false, ColourDepth::None, Look(-1, -1)},
                      // Light backgrounds: reverse video.
                      Case{0x70, false, ColourDepth::None, Look(-1, -1, false, false, true)},
                      Case{0xF4, false, ColourDepth::None, Look(-1, -1, false, false, true)},
                      Case{0x71, false, ColourDepth::None, Look(-1, -1, false, false, true)},
                      // Bright text there is bold too: the white Y, N and R of
                      // an answer among black letters on grey.
                      Case{0x7F, false, ColourDepth::None, Look(-1, -1, true, false, true)},
                      Case{0xFE, false, ColourDepth::None, Look(-1, -1, true, false, true)},
                      // Dark backgrounds of any colour: plain (black on cyan stays readable).
                      Case{0x30, false, ColourDepth::None, Look(-1, -1)},
                      Case{0x80, false, ColourDepth::None, Look(-1, -1)},
                      // Text the colour of its background: hidden, the panel still shown.
                      Case{0x77, false, ColourDepth::None, Look(-1, -1, false, false, true, true)},
                      Case{0x44, false, ColourDepth::None, Look(-1, -1, false, false, false, true)},
                      // Blink is kept.
                      Case{0x87, true, ColourDepth::None, Look(-1, -1, false, true)}),
    CaseName);

} // namespace

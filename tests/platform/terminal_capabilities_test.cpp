// Which palette a terminal gets, from its terminfo entry and the user's
// NO_COLOR.

#include "platform/terminal/terminal_capabilities.h"

#include <gtest/gtest.h>

namespace {

using namespace larkspan::platform;

TEST(TerminalPalette, FollowsTheTerminalsColoursUnlessTheUserAsksForNone) {
    struct Case {
        int colours;
        bool noColour;
        Palette palette;
    };
    const Case cases[] = {
        {256, false, Palette::Ansi16},
        {16, false, Palette::Ansi16},
        {8, false, Palette::Ansi8},
        {2, false, Palette::None},
        {0, false, Palette::None},
        // NO_COLOR: as a terminal without colours, whatever it has.
        {256, true, Palette::None},
        {8, true, Palette::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PaletteFor(ColourFacts{.colours = c.colours, .noColour = c.noColour}), c.palette)
            << c.colours << " colours, NO_COLOR " << c.noColour;
    }
}

} // namespace

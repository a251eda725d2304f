// The real program and the conventions of a terminal program: its command
// line, NO_COLOR and ESCDELAY.

#include "tests/e2e/terminal_harness.h"

#include <gtest/gtest.h>

namespace larkspan::e2e {
namespace {

Options Larkspan() {
    Options options;
    options.program = Terminal::LarkspanBinary();
    options.dataFiles = {"QOV90.CFG"};
    return options;
}

struct Arguments {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    const char* shows;
};

class CommandLine : public ::testing::TestWithParam<Arguments> {};

// Options end the program before it touches the screen.
TEST_P(CommandLine, EndsWithItsStatusWithoutTakingTheScreen) {
    Options options = Larkspan();
    options.arguments = GetParam().arguments;
    Terminal t(options);
    auto status = t.WaitExit();
    ASSERT_TRUE(status.has_value()) << t.Screen();
    EXPECT_TRUE(status->Exited(GetParam().status)) << status->code << " " << status->signal;
    EXPECT_NE(t.Output().find(GetParam().shows), std::string::npos) << t.Output();
    EXPECT_EQ(t.Output().find("\x1b[?1049h"), std::string::npos) << "took the screen";
}

INSTANTIATE_TEST_SUITE_P(
    Larkspan, CommandLine,
    ::testing::Values(Arguments{"Version", {"--version"}, 0, "larkspan 1."},
                      Arguments{"Help", {"--help"}, 0, "usage: larkspan "},
                      Arguments{"UnknownOption", {"--colour"}, 2, "unknown option --colour\r\n"},
                      Arguments{"StrayArgument", {"SMITH"}, 2, "usage: larkspan"}),
    [](const ::testing::TestParamInfo<Arguments>& p) { return std::string(p.param.name); });

struct ColourCase {
    const char* name;
    std::optional<std::string> noColour;
    int letters; // the colour of the big "LARKSPAN"
    int year;    // the colour of the big "1990"
};

class NoColour : public ::testing::TestWithParam<ColourCase> {};

TEST_P(NoColour, SetAndNotEmptyShowsTheMonochromeMap) {
    Options options = Larkspan();
    options.environment["NO_COLOR"] = GetParam().noColour;
    Terminal t(options);
    ASSERT_TRUE(t.WaitFor("Press Any Key to Continue")) << t.Screen();
    t.Settle();
    ASSERT_EQ(t.Cell(5, 9).glyph, "█") << t.Screen();
    ASSERT_EQ(t.Cell(17, 26).glyph, "█") << t.Screen();
    EXPECT_EQ(t.Cell(5, 9).foreground.Bios(), GetParam().letters);
    EXPECT_EQ(t.Cell(17, 26).foreground.Bios(), GetParam().year);
}

INSTANTIATE_TEST_SUITE_P(
    Larkspan, NoColour,
    ::testing::Values(ColourCase{"Unset", std::nullopt, 4, 1},
                      ColourCase{"Empty", std::string(), 4, 1},
                      // The monochrome map: grey name on the grey panel, the year black.
                      ColourCase{"Set", std::string("1"), 7, 0}),
    [](const ::testing::TestParamInfo<ColourCase>& p) { return std::string(p.param.name); });

// With a long ESCDELAY, an Esc followed a moment later by "[A" is still the
// Up key: the highlight goes round to the last item, no exit window opens.
TEST(EscapeDelay, ALongerDelayWaitsForTheRestOfTheKey) {
    Options options = Larkspan();
    options.environment["ESCDELAY"] = "3000";
    Terminal t(options);
    ASSERT_TRUE(t.WaitFor("Press Any Key to Continue")) << t.Screen();
    t.Type(" ");
    ASSERT_TRUE(t.WaitFor("Press Any Key To Begin")) << t.Screen();
    t.Type(" ");
    ASSERT_TRUE(t.WaitFor("ESC - Exit to DOS")) << t.Screen();
    t.Settle();
    t.Send("\x1b");
    t.Settle(std::chrono::milliseconds(300)); // far beyond the usual 25 ms
    t.Send("[A");
    ASSERT_TRUE(t.WaitUntil([&] { return t.Cell(10, 11).background.Bios() == 7; })) << t.Screen();
    EXPECT_EQ(t.Text(10, 11, 24), " ESC - Exit to DOS      ");
    EXPECT_EQ(t.Output().find("If you wish to exit this"), std::string::npos);
}

} // namespace
} // namespace larkspan::e2e

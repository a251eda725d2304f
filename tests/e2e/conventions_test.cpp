// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
// The real program and the conventions of a terminal program: its command
// line, NO_COLOR and ESCDELAY.

#include "tests/e2e/terminal_harness.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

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

// The SGR parameters of every "ESC [ ... m" the program sent that set a
// colour (30-49, 90-107, with 38 and 48 for the extended ones).
std::vector<int> ColourParameters(const std::string& output) {
    std::vector<int> found;
    for (std::size_t at = output.find("\x1b["); at != std::string::npos;
         at = output.find("\x1b[", at + 2)) {
        const std::size_t end = output.find_first_not_of("0123456789;", at + 2);
        if (end == std::string::npos || output[end] != 'm') {
            continue;
        }
        std::stringstream parameters(output.substr(at + 2, end - at - 2));
        for (std::string p; std::getline(parameters, p, ';');) {
            const int n = p.empty() ? 0 : std::stoi(p);
            if ((n >= 30 && n <= 49) || (n >= 90 && n <= 107)) {
                found.push_back(n);
            }
        }
    }
    return found;
}

// Which cells of rows `from` to `to` show in reverse video.
std::string Reversed(const Terminal& t, int from, int to) {
    std::string marks;
    for (int row = from; row <= to; ++row) {
        for (int column = 1; column <= t.Columns(); ++column) {
            marks += t.Cell(row, column).reverse ? 'r' : '.';
        }
        marks += '\n';
    }
    return marks;
}

struct ColourCase {
    const char* name;
    std::optional<std::string> noColour;
    bool colours;
};

class NoColour : public ::testing::TestWithParam<ColourCase> {};

// Set and not empty, NO_COLOR shows the screens as a terminal without
// colours does: no colour sent, light panels in reverse video, so that the
// title's name shows and every highlight can be seen as it moves.
TEST_P(NoColour, SetAndNotEmptyShowsTheScreensWithoutColour) {
    Options options = Larkspan();
    options.dataFiles = {"QOV90.CFG", "QOVE90.HLP"};
    options.environment["NO_COLOR"] = GetParam().noColour;
    Terminal t(options);
    ASSERT_TRUE(t.WaitFor("Press Any Key to Continue")) << t.Screen();
    t.Settle();
    ASSERT_EQ(t.Cell(5, 9).glyph, "█") << t.Screen();
    if (!GetParam().colours) {
        // Dark blocks on the light panel: the panel is reverse video, the
        // block in it too.
        EXPECT_TRUE(t.Cell(5, 9).reverse);
        EXPECT_TRUE(t.Cell(5, 11).reverse);
    }
    t.Type(" ");
    ASSERT_TRUE(t.WaitFor("Press Any Key To Begin")) << t.Screen();
    t.Type(" ");
    ASSERT_TRUE(t.WaitFor("ESC - Exit to DOS")) << t.Screen();
    t.Settle();
    // The highlight of the main menu, then of Print Reports, moves.
    const std::string mainMenu = Reversed(t, 5, 11);
    t.Press(Key::Down);
    t.Settle();
    if (!GetParam().colours) {
        EXPECT_NE(Reversed(t, 5, 11), mainMenu) << t.Screen();
    }
    t.Type("3bench\rY");
    ASSERT_TRUE(t.WaitFor("1 - Worksheet")) << t.Screen();
    t.Settle();
    const std::string printReports = Reversed(t, 7, 12);
    t.Press(Key::Down);
    t.Settle();
    if (!GetParam().colours) {
        EXPECT_NE(Reversed(t, 7, 12), printReports) << t.Screen();
    }
    // The save prompt's answers, white among black letters on grey, stand
    // out in bold where there is no colour.
    t.Press(Key::Esc);
    ASSERT_TRUE(t.WaitFor("ESC - Exit to DOS")) << t.Screen();
    t.Type("2");
    ASSERT_TRUE(t.WaitForAt(1, 35, "Data Entry")) << t.Screen();
    t.Press(Key::Esc);
    ASSERT_TRUE(t.WaitForAt(8, 28, "Save this Input? (Y/N)")) << t.Screen();
    ASSERT_TRUE(t.WaitForAt(9, 30, "Return to Editing")) << t.Screen();
    t.Settle();
    if (!GetParam().colours) {
        for (const auto& [row, column] : {std::pair{8, 46}, {8, 48}, {9, 30}}) {
            EXPECT_TRUE(t.Cell(row, column).bold) << t.Text(row, column, 1);
            EXPECT_FALSE(t.Cell(row, column + 1).bold) << t.Text(row, column + 1, 1);
        }
    }
    EXPECT_EQ(ColourParameters(t.Output()).empty(), !GetParam().colours);
}

INSTANTIATE_TEST_SUITE_P(Larkspan, NoColour,
                         ::testing::Values(ColourCase{"Unset", std::nullopt, true},
                                           ColourCase{"Empty", std::string(), true},
                                           ColourCase{"Set", std::string("1"), false}),
                         [](const ::testing::TestParamInfo<ColourCase>& p) {
                             return std::string(p.param.name);
                         });

// Without TERM the program cannot know how to draw: it says that TERM is
// not set, and leaves the screen alone.
TEST(Terminal, WithoutTermItSaysSo) {
    Options options = Larkspan();
    options.term = ""; // not set
    Terminal t(options);
    auto status = t.WaitExit();
    ASSERT_TRUE(status.has_value()) << t.Screen();
    EXPECT_TRUE(status->Exited(1));
    EXPECT_NE(t.Output().find("larkspan: TERM is not set"), std::string::npos) << t.Output();
    EXPECT_EQ(t.Output().find("\x1b[?1049h"), std::string::npos) << "took the screen";
}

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

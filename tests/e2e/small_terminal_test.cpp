// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
// The real program on a terminal smaller than its 80 x 25 page: the notice,
// the ways out of it, and going on once the terminal is large enough.

#include "tests/e2e/program_run.h"
#include "tests/e2e/terminal_harness.h"

#include <gtest/gtest.h>
#include <regex>

namespace larkspan::e2e {
namespace {

constexpr std::string_view kNotice = "it must be at least 80 x 25.";
constexpr std::string_view kQuestion = "Leave without saving?";
constexpr std::string_view kResizeRequest = "\x1b[8;25;80t";

Options SmallTerminal(int rows, int columns) {
    Options options;
    options.program = Terminal::LarkspanBinary();
    options.dataFiles = {"QOV90.CFG"};
    options.rows = rows;
    options.columns = columns;
    return options;
}

bool Cooked(const termios& modes) {
    return (modes.c_lflag & ICANON) != 0 && (modes.c_lflag & ECHO) != 0 &&
           (modes.c_lflag & ISIG) != 0;
}

TEST(SmallTerminal, NoticeSaysWhatToDoAndHowToLeave) {
    Terminal t(SmallTerminal(24, 80));
    ASSERT_TRUE(t.WaitFor(kNotice)) << t.Screen();
    t.Settle();
    EXPECT_NE(t.Row(1).find("This terminal is 80 x 24;"), std::string::npos) << t.Screen();
    EXPECT_NE(t.Screen().find("Make the window larger"), std::string::npos) << t.Screen();
    EXPECT_NE(t.Screen().find("Press Esc or q to leave."), std::string::npos) << t.Screen();
    // It was asked to become 80 x 25 first, and did not.
    EXPECT_NE(t.Output().find(kResizeRequest), std::string::npos);
}

// Most terminals open at 80 x 24: one that takes the window-size request
// becomes 80 x 25 and the program goes on, without the notice.
TEST(SmallTerminal, AskedToBecome80x25ItGoesOnAtOnce) {
    for (const auto& [rows, columns] : {std::pair{24, 80}, std::pair{20, 60}}) {
        Options options = SmallTerminal(rows, columns);
        options.honoursResize = true;
        Terminal t(options);
        ASSERT_TRUE(t.WaitFor("Press Any Key to Continue")) << t.Screen();
        EXPECT_EQ(t.Rows(), 25);
        EXPECT_EQ(t.Columns(), 80);
        EXPECT_EQ(t.Output().find("at least 80 x 25"), std::string::npos) << "no notice";
    }
}

// A terminal larger than the page in either direction is never asked to
// change its size.
TEST(SmallTerminal, ALargerTerminalIsNeverAskedToChange) {
    for (const auto& [rows, columns] :
         {std::pair{30, 100}, std::pair{24, 100}, std::pair{40, 79}}) {
        Options options = SmallTerminal(rows, columns);
        options.honoursResize = true;
        Terminal t(options);
        const bool small = rows < 25 || columns < 80;
        ASSERT_TRUE(t.WaitFor(small ? kNotice : "Press Any Key to Continue")) << t.Screen();
        t.Settle();
        EXPECT_FALSE(std::regex_search(t.Output(), std::regex("\x1b\\[8;[0-9]+;[0-9]+t")))
            << rows << " x " << columns;
    }
}

// On a narrow terminal the notice is wrapped, not cut.
TEST(SmallTerminal, NarrowNoticeIsWrapped) {
    Terminal t(SmallTerminal(25, 40));
    ASSERT_TRUE(t.WaitFor("Press Esc or q to leave.")) << t.Screen();
    EXPECT_NE(t.Row(1).find("This terminal is 40 x 25;"), std::string::npos) << t.Screen();
}

struct WayOut {
    const char* name;
    std::string key;
};

class LeavingTheNotice : public ::testing::TestWithParam<WayOut> {};

TEST_P(LeavingTheNotice, EndsTheProgramWithTheTerminalRestored) {
    Terminal t(SmallTerminal(24, 80));
    ASSERT_TRUE(t.WaitFor(kNotice)) << t.Screen();
    t.Settle();
    t.Send(GetParam().key);
    auto status = t.WaitExit();
    ASSERT_TRUE(status.has_value()) << t.Screen();
    EXPECT_TRUE(status->Exited(1)) << status->code << " " << status->signal;
    EXPECT_FALSE(t.AlternateScreen());
    EXPECT_TRUE(Cooked(t.Modes())) << "stty is back to cooked";
    // One line on standard error, on the normal screen.
    const std::string message =
        "larkspan: left at the notice: the terminal is 80 x 24, smaller than the 80 x 25 the "
        "program needs";
    EXPECT_NE(t.Output().find(message + "\r\n"), std::string::npos) << t.Output();
    EXPECT_TRUE(t.Directory().empty() || !std::filesystem::exists(t.Directory() / "LPT1.PRN"));
}

INSTANTIATE_TEST_SUITE_P(Keys, LeavingTheNotice,
                         ::testing::Values(WayOut{"CtrlC", "\x03"}, WayOut{"Esc", "\x1b"},
                                           WayOut{"Q", "q"}),
                         [](const ::testing::TestParamInfo<WayOut>& p) {
                             return std::string(p.param.name);
                         });

TEST(SmallTerminal, OtherKeysAreDroppedAndAResizeGoesOn) {
    Terminal t(SmallTerminal(24, 80));
    ASSERT_TRUE(t.WaitFor(kNotice)) << t.Screen();
    t.Type("x");
    t.Settle();
    EXPECT_TRUE(t.Running());
    t.Resize(25, 80);
    ASSERT_TRUE(t.WaitFor("Press Any Key to Continue")) << t.Screen();
    // The "x" typed at the notice did not pass the title screen.
    t.Settle();
    EXPECT_EQ(t.Text(24, 28, 25), "Press Any Key to Continue");
    // Ctrl+C on the page is a key again, as on the PC: the title goes on.
    t.Send("\x03");
    ASSERT_TRUE(t.WaitFor("Press Any Key To Begin")) << t.Screen();
    EXPECT_TRUE(t.Running());
}

// In the middle of the form, leaving at the notice would lose what was
// typed: one Esc there asks first, and the form comes back as it was; only
// Y leaves.
TEST(SmallTerminal, InTheFormOneEscAtTheNoticeAsksFirstAndLosesNothing) {
    Options options = SmallTerminal(25, 80);
    options.dataFiles = {"QOV90.CFG", "QOVE90.HLP"};
    Terminal t(options);
    ToMainMenu(t);
    t.Type("2smith\rY");
    ASSERT_TRUE(t.WaitForAt(25, 35, "ESC to Exit")) << t.Screen();
    t.Type("JOHN");
    ASSERT_TRUE(t.WaitFor("First Name:JOHN")) << t.Screen();
    t.Resize(24, 80);
    ASSERT_TRUE(t.WaitFor(kNotice)) << t.Screen();
    t.Press(Key::Esc);
    ASSERT_TRUE(t.WaitFor(kQuestion)) << t.Screen();
    EXPECT_TRUE(t.Running());
    t.Resize(25, 80);
    ASSERT_TRUE(t.WaitFor("First Name:JOHN")) << t.Screen();
    EXPECT_TRUE(t.Running());
    // Another key than Y at the question: still the notice, still running.
    t.Resize(24, 80);
    ASSERT_TRUE(t.WaitFor(kNotice)) << t.Screen();
    t.Type("q");
    ASSERT_TRUE(t.WaitFor(kQuestion)) << t.Screen();
    t.Type("n");
    ASSERT_TRUE(t.WaitUntil([&] { return t.Screen().find(kQuestion) == std::string::npos; }))
        << t.Screen();
    EXPECT_TRUE(t.Running());
    t.Press(Key::Esc);
    ASSERT_TRUE(t.WaitFor(kQuestion)) << t.Screen();
    t.Type("Y");
    auto status = t.WaitExit();
    ASSERT_TRUE(status.has_value()) << t.Screen();
    EXPECT_TRUE(status->Exited(1));
    EXPECT_FALSE(t.AlternateScreen());
}

// At the main menu nothing is in hand: Esc at the notice leaves at once.
TEST(SmallTerminal, AtTheMainMenuEscAtTheNoticeLeavesAtOnce) {
    Terminal t(SmallTerminal(25, 80));
    ToMainMenu(t);
    t.Resize(24, 80);
    ASSERT_TRUE(t.WaitFor(kNotice)) << t.Screen();
    t.Press(Key::Esc);
    auto status = t.WaitExit();
    ASSERT_TRUE(status.has_value()) << t.Screen();
    EXPECT_TRUE(status->Exited(1));
}

} // namespace
} // namespace larkspan::e2e

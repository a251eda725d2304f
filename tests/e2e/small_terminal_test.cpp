// The real program on a terminal smaller than its 80 x 25 page: the notice,
// the ways out of it, and going on once the terminal is large enough.

#include "tests/e2e/terminal_harness.h"

#include <gtest/gtest.h>

namespace larkspan::e2e {
namespace {

constexpr std::string_view kNotice = "it must be at least 80 x 25.";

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
    EXPECT_NE(t.Screen().find("Press Esc or Ctrl+C to leave."), std::string::npos) << t.Screen();
}

// On a narrow terminal the notice is wrapped, not cut.
TEST(SmallTerminal, NarrowNoticeIsWrapped) {
    Terminal t(SmallTerminal(25, 40));
    ASSERT_TRUE(t.WaitFor("Press Esc or Ctrl+C to leave.")) << t.Screen();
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
                         ::testing::Values(WayOut{"CtrlC", "\x03"}, WayOut{"Esc", "\x1b"}),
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

} // namespace
} // namespace larkspan::e2e

// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
// The papers a printout is laid out for, and how the system's paper is found.

#include "platform/printers/paper.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>

namespace {

using larkspan::platform::MediaName;
using larkspan::platform::Paper;
using larkspan::platform::PaperNamed;
using larkspan::platform::SizeOf;
using larkspan::platform::SystemPaper;
using larkspan::testing::ResultInChild;
using larkspan::testing::TempDir;
using larkspan::testing::WriteBytes;

// A name is matched whole and in either letter case: "LEGAL" is Legal, but "a4 " with a blank
// after it names nothing. Whoever reads a name from a file or a variable has to trim it first.
TEST(Paper, NamesAsUsersAndThePrintSystemWriteThem) {
    const std::map<std::string, std::optional<Paper>> names = {
        {"letter", Paper::Letter},
        {"Letter", Paper::Letter},
        {"na_letter_8.5x11in", Paper::Letter},
        {"LEGAL", Paper::Legal},
        {"na_legal_8.5x14in", Paper::Legal},
        {"a4", Paper::A4},
        {"iso_a4_210x297mm", Paper::A4},
        {"a5", std::nullopt},
        {"a4 ", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [name, paper] : names) {
        EXPECT_EQ(PaperNamed(name), paper) << name;
    }
    // The way back: the media name a paper is given must itself be one PaperNamed knows, or a name
    // written for the print system could not be read again.
    for (Paper paper : {Paper::Letter, Paper::Legal, Paper::A4}) {
        EXPECT_EQ(PaperNamed(MediaName(paper)), paper) << MediaName(paper);
    }
    // Sizes are in points, 72 to the inch. A4 is defined in millimetres, so 210 / 25.4 * 72 gives
    // about 595.276 and 297 gives about 841.890; neither is exact in binary, hence the tolerance.
    EXPECT_DOUBLE_EQ(SizeOf(Paper::Legal).height, 14 * 72.0);
    EXPECT_NEAR(SizeOf(Paper::A4).width, 210 / 25.4 * 72, 0.001);
    EXPECT_NEAR(SizeOf(Paper::A4).height, 297 / 25.4 * 72, 0.001);
}

// The variables SystemPaper reads, set for one case and put back afterwards.
class Environment {
public:
    // All six variables are cleared before the case's own are set, so what the caller's shell
    // holds cannot decide a result. A value of nullopt leaves its variable unset. Just the six
    // named here are put back, so a case may set no others.
    explicit Environment(const std::map<std::string, std::optional<std::string>>& values) {
        for (const char* name :
             {"PAPERSIZE", "PAPERCONF", "LC_ALL", "LC_PAPER", "LANG", "LOCPATH"}) {
            const char* value = std::getenv(name);
            // Copied before the unsetenv below, since the pointer getenv gave may no longer hold
            // once the environment changes.
            saved_[name] = value != nullptr ? std::optional<std::string>(value) : std::nullopt;
            ::unsetenv(name);
        }
        for (const auto& [name, value] : values) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            }
        }
    }
    // A copy would put the old values back a second time, perhaps in the middle of a later case.
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;
    ~Environment() {
        for (const auto& [name, value] : saved_) {
            // A variable that was absent is removed again, not set to "", because getenv tells the
            // two apart.
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST(Paper, TheSystemsPaperIsTheVariableThenThePaperFileThenTheLocaleThenLetter) {
    TempDir dir;
    // The name is found past a comment and an empty line, and without the blanks around it.
    WriteBytes(dir.File("papersize"), "# the paper of this machine\n\n  legal  \n");
    WriteBytes(dir.File("a4size"), "a4\n");
    WriteBytes(dir.File("odd"), "b5\n");
    const std::string missing = dir.File("no-such-file");
    struct Case {
        std::map<std::string, std::optional<std::string>> environment;
        Paper paper;
    };
    // Each case lets one more source fail. With PAPERSIZE "b5" the search goes on to the file and
    // finds legal; with "b5" in the file too it would go on to the locale, and from C.UTF-8 to
    // Letter.
    const Case cases[] = {
        {{{"PAPERSIZE", "A4"}, {"PAPERCONF", dir.File("papersize")}}, Paper::A4},
        {{{"PAPERSIZE", " letter "}, {"PAPERCONF", dir.File("a4size")}}, Paper::Letter},
        // A paper nobody knows counts as none named.
        {{{"PAPERSIZE", "b5"}, {"PAPERCONF", dir.File("papersize")}}, Paper::Legal},
        {{{"PAPERCONF", dir.File("a4size")}}, Paper::A4},
        {{{"PAPERCONF", dir.File("odd")}, {"LANG", "C.UTF-8"}}, Paper::Letter},
        // The C locale says nothing of paper (the C library gives it A4).
        {{{"PAPERCONF", missing}, {"LC_PAPER", "C"}, {"LANG", "POSIX"}}, Paper::Letter},
        {{{"PAPERCONF", missing}, {"LC_ALL", "no_SUCH.locale"}}, Paper::Letter},
    };
    for (const Case& c : cases) {
        // Made anew in each turn, so one case's variables are gone before the next case sets its
        // own.
        const Environment environment(c.environment);
        EXPECT_EQ(SystemPaper(), c.paper) << ::testing::PrintToString(c.environment);
    }
}

TEST(Paper, TheLocalesPaperWhenNothingElseNamesOne) {
    TempDir dir;
    // Both locales made side by side (each takes a second or two); the
    // command fails when either does.
    std::string command = "pids=''";
    for (const char* locale : {"en_US", "de_DE"}) {
        // Each localedef runs in the background, and $! adds its process number to the list the
        // wait loop goes through.
        command += "; localedef -i " + std::string(locale) + " -f UTF-8 '" +
                   dir.File(std::string(locale) + ".UTF-8") + "' 2>/dev/null & pids=\"$pids $!\"";
    }
    // Waited for one by one, because a bare "wait" returns 0 even when a job failed.
    command += "; for pid in $pids; do wait $pid || exit 1; done";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    struct Case {
        std::map<std::string, std::optional<std::string>> environment;
        Paper paper;
    };
    const std::string missing = dir.File("no-such-file");
    // LC_ALL goes before LC_PAPER, and LC_PAPER before LANG. The last case shows that PAPERSIZE
    // still wins over a locale that does name a paper.
    const Case cases[] = {
        {{{"LANG", "de_DE.UTF-8"}}, Paper::A4},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_PAPER", "en_US.UTF-8"}}, Paper::Letter},
        {{{"LC_ALL", "de_DE.UTF-8"}, {"LC_PAPER", "en_US.UTF-8"}}, Paper::A4},
        {{{"LANG", "en_US.UTF-8"}, {"PAPERSIZE", "legal"}}, Paper::Legal},
    };
    for (const Case& c : cases) {
        // A copy, so that the failure message shows the case without the two variables added here.
        auto environment = c.environment;
        // Has the C library look for the locales in the temporary folder, so none need be
        // installed on the machine.
        environment["LOCPATH"] = dir.Path().string();
        environment["PAPERCONF"] = missing;
        const Environment set(environment);
        // In a child: the C library keeps a locale it loaded from LOCPATH to
        // the end of the process, which the leak checker would report.
        EXPECT_EQ(ResultInChild([] { return static_cast<int>(SystemPaper()); }),
                  static_cast<int>(c.paper))
            << ::testing::PrintToString(c.environment);
    }
}

} // namespace

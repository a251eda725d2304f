// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
#include "shell/command_line.h"

#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace larkspan::shell {
namespace {

// What a command writes, caught in memory.
struct Captured {
    std::string out;
    std::string err;
};

Captured RunCommandLine(std::initializer_list<std::string_view> arguments,
                        std::optional<int>& status) {
    std::array<char*, 2> buffers{};
    std::array<std::size_t, 2> sizes{};
    std::FILE* out = open_memstream(&buffers[0], &sizes[0]);
    std::FILE* err = open_memstream(&buffers[1], &sizes[1]);
    const std::vector<std::string_view> list(arguments);
    status = RunInvocation(ParseCommandLine(list), {out, err});
    std::fclose(out);
    std::fclose(err);
    Captured captured{buffers[0], buffers[1]};
    std::free(buffers[0]);
    std::free(buffers[1]);
    return captured;
}

struct Case {
    const char* name;
    std::vector<std::string_view> arguments;
    const char* command; // nullptr: the screens or an error
    const char* error;   // part of the error, nullptr: none
};

class ParseCase : public ::testing::TestWithParam<Case> {};

TEST_P(ParseCase, FindsTheCommandOrNamesTheMistake) {
    const Case& c = GetParam();
    const Invocation invocation = ParseCommandLine(c.arguments);
    if (c.command == nullptr) {
        EXPECT_EQ(invocation.command, nullptr);
    } else {
        ASSERT_NE(invocation.command, nullptr);
        EXPECT_EQ(invocation.command->option, c.command);
    }
    if (c.error == nullptr) {
        EXPECT_EQ(invocation.error, "");
    } else {
        EXPECT_NE(invocation.error.find(c.error), std::string::npos) << invocation.error;
    }
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, ParseCase,
    ::testing::Values(Case{"NothingIsTheScreens", {}, nullptr, nullptr},
                      Case{"Help", {"--help"}, "--help", nullptr},
                      Case{"Version", {"--version"}, "--version", nullptr},
                      Case{"ShortHelp", {"-h"}, "--help", nullptr},
                      Case{"ShortVersion", {"-V"}, "--version", nullptr},
                      // Only these two short spellings: -v is not -V.
                      Case{"ShortVersionInLowerCase", {"-v"}, nullptr, "unknown option -v"},
                      Case{"OperandToAShortOption",
                           {"-V", "now"},
                           "--version",
                           "-V takes no arguments (got now)"},
                      Case{"UnknownOption", {"--colour"}, nullptr, "unknown option --colour"},
                      Case{"ShortOptionUnknown", {"-x"}, nullptr, "unknown option -x"},
                      Case{"PlainWord", {"SMITH"}, nullptr, "unexpected argument SMITH"},
                      // A prefix of an option is not that option.
                      Case{"Abbreviation", {"--vers"}, nullptr, "unknown option --vers"},
                      Case{"OperandToAnOptionWithout",
                           {"--version", "now"},
                           "--version",
                           "--version takes no arguments (got now)"}),
    [](const ::testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

TEST(CommandLine, UsageErrorIsStatusTwoWithTheUsageOnStandardError) {
    std::optional<int> status;
    const Captured captured = RunCommandLine({"--bogus"}, status);
    EXPECT_EQ(status, kExitUsage);
    EXPECT_EQ(captured.out, "");
    EXPECT_EQ(captured.err, "larkspan: unknown option --bogus\n" + UsageText());
}

TEST(CommandLine, ScreensRunNoCommand) {
    std::optional<int> status;
    const Captured captured = RunCommandLine({}, status);
    EXPECT_FALSE(status.has_value());
    EXPECT_EQ(captured.out + captured.err, "");
}

TEST(CommandLine, VersionIsTheProgramsNameAndItsVersion) {
    std::optional<int> status;
    const Captured captured = RunCommandLine({"--version"}, status);
    EXPECT_EQ(status, kExitDone);
    EXPECT_EQ(captured.out, VersionText() + "\n");
    EXPECT_EQ(RunCommandLine({"-V"}, status).out, captured.out);
    EXPECT_TRUE(VersionText().starts_with("larkspan ")) << VersionText();
    EXPECT_NE(VersionText(), "larkspan unknown");
}

// The help with each summary on one line: a summary continued below, in
// its column (far to the right of any paragraph's indent), is joined to
// where it began.
std::string Unwrapped(const std::string& text) {
    constexpr std::size_t kDeepIndent = 16;
    std::string joined;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::size_t indent = text.find_first_not_of(' ', i + 1) - (i + 1);
        if (text[i] == '\n' && i + 1 < text.size() && indent >= kDeepIndent) {
            joined += ' ';
            i += indent;
        } else {
            joined += text[i];
        }
    }
    return joined;
}

// --help and the usage list every command of the table, each once, so that
// a new row shows in both.
TEST(CommandLine, HelpAndUsageListEveryCommand) {
    std::optional<int> status;
    const Captured captured = RunCommandLine({"--help"}, status);
    EXPECT_EQ(status, kExitDone);
    EXPECT_EQ(captured.err, "");
    EXPECT_EQ(RunCommandLine({"-h"}, status).out, captured.out);
    const std::string help = Unwrapped(captured.out);
    EXPECT_NE(captured.out.find("ESCDELAY"), std::string::npos);
    EXPECT_NE(captured.out.find("NO_COLOR"), std::string::npos);
    ASSERT_FALSE(Commands().empty());
    for (const Command& command : Commands()) {
        std::string line = "larkspan ";
        if (!ShortOption(command).empty()) {
            line += std::string(ShortOption(command)) + " | ";
        }
        line += command.option;
        if (!command.operands.empty()) {
            line += " " + std::string(command.operands);
        }
        EXPECT_NE(captured.out.find(line), std::string::npos) << line;
        EXPECT_NE(help.find(command.summary), std::string::npos) << command.summary;
        EXPECT_NE(UsageText().find(line + "\n"), std::string::npos) << line;
        // A command with a paragraph of its own points to it, once.
        const std::string pointer = "(see " + std::string(command.option) + " below)";
        EXPECT_EQ(help.find(pointer) != std::string::npos, !command.details.empty());
    }
}

// Every line of --help fits a terminal of 80 columns (the usage on a
// wrong command line is made of the same synopses).
TEST(CommandLine, HelpFitsEightyColumns) {
    std::optional<int> status;
    const Captured captured = RunCommandLine({"--help"}, status);
    std::size_t start = 0;
    while (start < captured.out.size()) {
        const std::size_t end = captured.out.find('\n', start);
        const std::string line = captured.out.substr(start, end - start);
        EXPECT_LE(line.size(), 80U) << line;
        EXPECT_FALSE(line.ends_with(' ')) << line;
        start = end == std::string::npos ? captured.out.size() : end + 1;
    }
}

} // namespace
} // namespace larkspan::shell

// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
// Field help: how the help file is read, the windows over the form and over
// the day care window, and the help file that ships with the program.

#include "platform/errors/runtime_error.h"
#include "tests/entry/entry_fixture.h"
#include "tests/support/runtime_error_code.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace larkspan::entry {
namespace {

using namespace testing::keys;
using testing::ExpectScreen;
using testing::RunTimeErrorCode;

// A help file of 129 lines as the layout has it: every marker in its place,
// and each text line naming its topic and line ("t5 l2").
std::vector<std::string> LaidOutLines() {
    std::vector<std::string> lines;
    for (int topic = 1; topic <= kHelpTopics; ++topic) {
        lines.push_back(std::to_string(topic));
        for (int line = 1; line <= HelpTopicFor(topic).lines; ++line) {
            lines.push_back("t" + std::to_string(topic) + " l" + std::to_string(line));
        }
    }
    return lines;
}

std::string Content(const std::vector<std::string>& lines, const char* end = "\r\n") {
    std::string content;
    for (const std::string& line : lines) {
        content += line + end;
    }
    return content;
}

std::vector<std::string> TextOf(int topic) {
    std::vector<std::string> lines;
    for (int line = 1; line <= HelpTopicFor(topic).lines; ++line) {
        lines.push_back("t" + std::to_string(topic) + " l" + std::to_string(line));
    }
    return lines;
}

TEST(HelpReader, FindsEveryTopicOfAFileLaidOutAsExpected) {
    const std::string content = Content(LaidOutLines());
    for (int topic = 1; topic <= kHelpTopics; ++topic) {
        EXPECT_EQ(HelpTopicText(content, topic), TextOf(topic)) << "topic " << topic;
    }
    EXPECT_EQ(LaidOutLines().size(), 129U);
}

TEST(HelpReader, TakesTopicsByPlaceOrByMarkerAsTheLayoutSays) {
    std::vector<std::string> lines = LaidOutLines();
    struct Case {
        const char* name;
        std::function<void(std::vector<std::string>&)> change;
        int topic;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"topic 1 is line 2 whatever line 1 holds",
         [](auto& l) { l[0] = "not a marker"; },
         1,
         {"t1 l1"}},
        {"topic 27 is lines 127 to 129 without its marker",
         [](auto& l) { l[125] = "x"; },
         27,
         {"t27 l1", "t27 l2", "t27 l3"}},
        {"topic 27 is taken by place even when its marker stands elsewhere",
         [](auto& l) { l.insert(l.begin() + 10, "27"); },
         27,
         {"27", "t27 l1", "t27 l2"}},
        {"a marker with a blank behind it does not match",
         [](auto& l) {
             l[2] = "2 ";
             l.insert(l.begin() + 20, {"2", "found later"});
         },
         2,
         {"found later"}},
        {"a marker before its place is found first",
         [](auto& l) {
             l.insert(l.begin() + 2, {"5", "early"});
         },
         5,
         {"early", "2", "t2 l1", "3", "t3 l1"}},
        {"without its marker in 126 lines the text follows line 126",
         [](auto& l) { l[4] = "three"; },
         3,
         {"t27 l1"}},
        {"a lone line feed ends a line too", [](auto& /*l*/) {}, 4, {"t4 l1", "t4 l2"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> changed = lines;
        c.change(changed);
        const char* end =
            std::string(c.name).find("line feed") != std::string::npos ? "\n" : "\r\n";
        EXPECT_EQ(HelpTopicText(Content(changed, end), c.topic), c.expected) << c.name;
    }
}

TEST(HelpReader, AFileThatEndsTooSoonIsInputPastEnd) {
    std::vector<std::string> lines = LaidOutLines();
    lines.pop_back(); // 128 lines: the last of topic 27 is missing
    const std::string content = Content(lines);
    EXPECT_EQ(RunTimeErrorCode([&] { HelpTopicText(content, 27); }),
              platform::errors::InputPastEnd);
    EXPECT_EQ(HelpTopicText(content, 26), TextOf(26));
    EXPECT_EQ(RunTimeErrorCode([] { HelpTopicText("", 1); }), platform::errors::InputPastEnd);
    // A last line without its line end is still a line.
    EXPECT_EQ(HelpTopicText("1\r\nonly", 1), std::vector<std::string>{"only"});
}

// The help file that ships with the program: its layout, and texts that
// stay inside the window.
TEST(ShippedHelpFile, HasTheLayoutTheReaderExpects) {
    const std::string content = testing::ReadBytes(LARKSPAN_SOURCE_DIR "/data/QOVE90.HLP");
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < content.size()) {
        const std::size_t end = content.find("\r\n", pos);
        ASSERT_NE(end, std::string::npos) << "line " << lines.size() + 1 << " ends without CR LF";
        lines.push_back(content.substr(pos, end - pos));
        pos = end + 2;
    }
    ASSERT_EQ(lines.size(), 129U);
    std::size_t line = 0;
    for (int topic = 1; topic <= kHelpTopics; ++topic) {
        EXPECT_EQ(lines[line], std::to_string(topic)) << "marker of topic " << topic;
        const std::vector<std::string> text = HelpTopicText(content, topic);
        ASSERT_EQ(text.size(), static_cast<std::size_t>(HelpTopicFor(topic).lines));
        for (const std::string& t : text) {
            ++line;
            EXPECT_EQ(t, lines[line]) << "topic " << topic;
            EXPECT_LE(t.size(), 57U) << "topic " << topic << ": " << t;
            EXPECT_FALSE(t.empty()) << "topic " << topic;
            for (char c : t) {
                EXPECT_TRUE(c >= ' ' && c < 127) << "topic " << topic << ": " << t;
            }
        }
        ++line;
    }
}

class FieldHelp : public EntryTest {
protected:
    FieldHelp() {
        testing::WriteBytes(dir.File(kHelpFileName),
                            testing::ReadBytes(LARKSPAN_SOURCE_DIR "/data/QOVE90.HLP"));
    }
};

// F1 in each field of the form: the field's topic over the form, and after
// a key the form exactly as it was, waiting in the same field. (The field's
// own cells are painted for the edit again; an initial's second cell is
// blanked in the value colours when its value is written.)
TEST_F(FieldHelp, EveryFieldShowsItsTopicAndTheFormComesBackAsItWas) {
    const std::string content = testing::ReadBytes(kHelpFileName);
    for (const FormField& f : kFormFields) {
        SCOPED_TRACE("field " + std::to_string(f.number));
        waits.clear();
        state.record = TaxRecord{};
        // Field 8 leads to 9 with depreciation taken; the fields before 13
        // are reached that way, the rest from field 25 backwards.
        KeyScript keys = f.number <= 12 ? Times(f.number - 1, kEnter)
                                        : Keys({kUp, Times(kFieldCount - f.number, kUp)});
        EXPECT_FALSE(Run(Keys({keys, kF1, "q"})));
        ASSERT_GE(waits.size(), 3U);
        const platform::ScreenPage& before = waits[waits.size() - 3];
        const platform::ScreenPage& help = waits[waits.size() - 2];
        const HelpTopic& topic = HelpTopicFor(f.helpTopic);
        EXPECT_TRUE(ExpectScreen(help, 9, 15, {std::string(topic.title)}));
        const std::vector<std::string> text = HelpTopicText(content, f.helpTopic);
        for (std::size_t i = 0; i < text.size(); ++i) {
            EXPECT_TRUE(ExpectScreen(help, 11 + static_cast<int>(i), 15, {text[i]},
                                     {std::string(text[i].size(), 't')}, {{'t', 0x20}}));
        }
        EXPECT_TRUE(ExpectScreen(help, topic.bottom + 1, 33, {" Any Key Exits Help "},
                                 {std::string(20, 'w')}, {{'w', 0x2F}}));
        const int cells = std::max(f.width, f.blankAfter);
        EXPECT_TRUE(testing::UnchangedOutside(before, Page(), f.row, f.column, f.row,
                                              f.column + cells - 1));
        EXPECT_TRUE(testing::UnchangedOutside(before, Page(), 1, 1, 25, 80) ||
                    f.kind == FieldKind::Initial);
        EXPECT_TRUE(InField(f.number));
    }
}

TEST_F(FieldHelp, HoursHelpShowsOverTheDayCareWindowWhichStaysOpen) {
    EXPECT_FALSE(Run(Keys({Times(6, kEnter), "Y", kEnter, kF1, "q"})));
    ASSERT_GE(waits.size(), 3U);
    const platform::ScreenPage& before = waits[waits.size() - 3];
    const platform::ScreenPage& help = waits[waits.size() - 2];
    EXPECT_TRUE(ExpectScreen(help, 9, 15, {" Help - Daycare Average Hours per Week "}));
    EXPECT_TRUE(ExpectScreen(help, 8, 9, {"│"})); // the day care window's frame beside it
    EXPECT_TRUE(testing::ExpectSamePage(Page(), before));
    EXPECT_TRUE(testing::ExpectCursor(Page(), {8, 62, true}));
    EXPECT_TRUE(ExpectScreen(Page(), 7, 10, {"[ Day Care Info ]"}));
}

TEST_F(FieldHelp, WeeksHelpShowsItsTopicAndTheWeeksAreEditedAgain) {
    EXPECT_FALSE(Run(Keys({Times(6, kEnter), "Y", kEnter, kEnter, kF1, "q"})));
    ASSERT_GE(waits.size(), 3U);
    EXPECT_TRUE(ExpectScreen(waits[waits.size() - 2], 9, 15,
                             {" Help - Daycare Number of Weeks During Year "}));
    EXPECT_TRUE(testing::ExpectSamePage(Page(), waits[waits.size() - 3]));
    EXPECT_TRUE(testing::ExpectCursor(Page(), {9, 62, true}));
}

TEST_F(FieldHelp, PropertyLifeHelpIsBuiltInAndGoesBackToTheQuestion) {
    TaxRecord file = FreshRecord();
    file.InServiceDate = "031684";
    WriteFile(file);
    EXPECT_FALSE(Run(Keys({Times(9, kEnter), "Y", kEnter, kF1, "q"})));
    ASSERT_GE(waits.size(), 3U);
    const platform::ScreenPage& help = waits[waits.size() - 2];
    EXPECT_TRUE(ExpectScreen(help, 11, 18, {"[ Help - Property Life Period ]"}));
    EXPECT_TRUE(
        ExpectScreen(help, 12, 19,
                     {"This item requires too much explanation to provide",
                      "much help here. Generally, the shorter the period",
                      "the greater your annual depreciation deduction",
                      "will be.  See the user's manual for more informa-", "tion on this item."}));
    EXPECT_TRUE(ExpectScreen(help, 17, 33, {" Any Key Exits Help "}));
    EXPECT_TRUE(testing::ExpectSamePage(Page(), waits[waits.size() - 3]));
    EXPECT_TRUE(
        ExpectScreen(Page(), 10, 20, {"Your property is classified as 18 yr real property"}));
    EXPECT_TRUE(testing::ExpectCursor(Page(), {11, 70, true}));
}

// A help file longer than its cap is read up to the cap: the topics in
// what was read show as in any help file.
TEST_F(EntryTest, AHelpFileLongerThanItsCapShowsItsTopics) {
    testing::WriteBytes(dir.File(kHelpFileName),
                        Content(LaidOutLines()) + Content({std::string(kMostHelpBytes, 'x')}));
    for (int field : {1, 8}) { // topic 1 and topic 27, the last of the file's topics
        SCOPED_TRACE("field " + std::to_string(field));
        waits.clear();
        state.record = TaxRecord{};
        EXPECT_FALSE(Run(Keys({Times(field - 1, kEnter), kF1, "q"})));
        ASSERT_GE(waits.size(), 3U);
        const int topic = Field(field).helpTopic;
        const std::vector<std::string> text = TextOf(topic);
        for (std::size_t i = 0; i < text.size(); ++i) {
            EXPECT_TRUE(
                ExpectScreen(waits[waits.size() - 2], 11 + static_cast<int>(i), 15, {text[i]}));
        }
        EXPECT_TRUE(testing::ExpectSamePage(Page(), waits[waits.size() - 3]));
        EXPECT_TRUE(InField(field));
    }
}

// A help file the form cannot use costs it nothing: the error window shows
// over the help window as the error handler draws it, and after a key the
// form is back in the same field, every value typed so far kept and the data
// file still chosen. A topic beyond the cap is a file that ends too soon.
TEST_F(EntryTest, AHelpFileFaultShowsItsErrorAndTheFormComesBackAsItWas) {
    struct Fault {
        const char* why;
        std::function<void()> make; // the help file as it is
        int row;
        int column;
        const char* shown; // in the error window
        int readingRow;    // where a screen reader reads it: OOPS, or the message
        int readingColumn;
    };
    const std::string helpFile = dir.File(kHelpFileName);
    const Fault faults[] = {
        {"missing", [] {}, 10, 58, " Error #:   53", 10, 17},
        {"ending too soon",
         [this] {
             WriteHelpFile({"1", "t1 l1"});
         },
         10, 58, " Error #:   62", 10, 17},
        {"a folder of that name", [&] { std::filesystem::create_directory(helpFile); }, 12, 24,
         "Bad File Name", 12, 24},
        {"the topic beyond the cap",
         [&] {
             testing::WriteBytes(helpFile, Content({std::string(kMostHelpBytes - 5, 'x')}) +
                                               Content(LaidOutLines()));
         },
         10, 58, " Error #:   62", 10, 17},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.why);
        std::filesystem::remove_all(helpFile);
        fault.make();
        waits.clear();
        state.record = TaxRecord{};
        // F1 in the middle initial, after a first name and an initial typed.
        EXPECT_FALSE(Run(Keys({"ann", kEnter, "b", kF1, " "})));
        ASSERT_GE(waits.size(), 3U);
        const platform::ScreenPage& error = waits[waits.size() - 2];
        EXPECT_TRUE(ExpectScreen(error, fault.row, fault.column, {fault.shown}))
            << testing::ScreenRows(error);
        EXPECT_TRUE(testing::ExpectReadingAt(error, fault.readingRow, fault.readingColumn));
        const FormField& initial = Field(2);
        EXPECT_TRUE(testing::UnchangedOutside(waits[waits.size() - 3], Page(), initial.row,
                                              initial.column, initial.row, initial.column + 1));
        EXPECT_TRUE(InField(2));
        TaxRecord typed = FreshRecord();
        typed.FirstName = "Ann";
        typed.MiddleInitial = "B";
        EXPECT_EQ(AsStored(state.record), AsStored(typed));
        EXPECT_EQ(state.currentFileName, "SMITH");
        EXPECT_EQ(FileRecord(), AsStored(FreshRecord())) << "nothing saved yet";
    }
}

} // namespace
} // namespace larkspan::entry

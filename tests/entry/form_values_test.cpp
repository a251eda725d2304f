// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
// The figures the form works out and shows: the home-office percentage, the
// property class of an in-service date, values too long for their fields,
// and what the form shows after the edits that change its look.

#include "core/number_format.h"
#include "entry/entry_edit.h"
#include "entry/entry_rules.h"
#include "entry/percentage.h"
#include "tests/entry/entry_fixture.h"

#include <gtest/gtest.h>

namespace larkspan::entry {
namespace {

using namespace testing::keys;
using testing::ExpectScreen;

TEST(HomeOfficePercentage, ByAreaOrByAreaAndTime) {
    struct Case {
        float office, home, hours, weeks;
        const char* shown; // in the box, with the picture "##"
        const char* why;
    };
    const Case cases[] = {
        {250, 1000, 0, 0, "25", "by area alone"},
        {250, 1000, 40, 50, " 6", "250 / 8736000 x 2000 x 100 = 5.72"},
        {250, 1000, 40, 0, "25", "hours without weeks count as no day care"},
        {1000, 1000, 0, 0, "%100", "the whole home overflows the picture"},
        {10, 100, 0, 0, "10", "a new data file"},
        {10, 0, 0, 0, " 0", "a damaged file's home of 0 is not divided by"},
        {10, 0, 40, 50, " 0", "nor with day care hours"},
    };
    for (const Case& c : cases) {
        TaxRecord r;
        r.OfficeArea = c.office;
        r.HomeArea = c.home;
        r.HoursPerWeek = c.hours;
        r.WeeksPerYear = c.weeks;
        EXPECT_EQ(core::NumberFormat("##", HomeOfficePercentage(r)), c.shown) << c.why;
    }
}

TEST(PropertyClass, ByTheDayOfTheInServiceDate) {
    struct Case {
        const char* date;
        std::optional<int> propertyClass;
    };
    const Case cases[] = {
        {"123180", std::nullopt}, {"010181", 15},     {"031584", 15}, {"031684", 18},
        {"050885", 18},           {"050985", 19},     {"123186", 19}, {"010187", std::nullopt},
        {"000000", std::nullopt}, {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PropertyClass(c.date), c.propertyClass) << c.date;
    }
}

TEST(NumberForField, DropsTheBlankOnlyWhenItDoesNotFit) {
    struct Case {
        double value;
        int width;
        std::optional<std::string> text;
    };
    const Case cases[] = {
        {100, 5, " 100"},
        {10000, 5, "10000"},
        {999.5, 5, "999.5"},
        {1234.5, 5, std::nullopt},
        {100, 3, "100"},
        {-5, 3, "-5"},
        {123456.78, 9, "123456.78"},
        {1e12, 9, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NumberForField(c.value, c.width), c.text) << c.value;
    }
}

class FormValues : public EntryTest {};

TEST_F(FormValues, PercentageBoxFollowsTheFootage) {
    // Office as large as the home: 100 overflows the picture; then a
    // smaller office leaves nothing of the longer number behind.
    EXPECT_FALSE(Run(Keys({Times(4, kEnter), Times(4, kDel), "1000", kEnter, Times(3, kDel), "1000",
                           kEnter, kUp, Times(5, kDel), "250", kEnter})));
    EXPECT_TRUE(Showed("%100 %"));
    EXPECT_TRUE(
        ExpectScreen(Page(), 10, 63, {"      25 %     "}, {"......ppppppppp"}, {{'p', 0x70}}));
}

// A stored footage longer than the five-cell field is offered without its
// leading blank; Enter keeps it exactly.
TEST_F(FormValues, LongStoredFootageStaysEditable) {
    TaxRecord file = FreshRecord();
    file.HomeArea = 10000;
    file.OfficeArea = 999.5F;
    WriteFile(file);
    EXPECT_FALSE(Run(Keys({Times(4, kEnter), kEnter, kEnter})));
    ASSERT_GE(waits.size(), 3U);
    EXPECT_TRUE(ExpectScreen(waits[waits.size() - 3], 4, 18, {"10000"}));
    EXPECT_TRUE(ExpectScreen(waits[waits.size() - 2], 4, 45, {"999.5"}));
    EXPECT_TRUE(ExpectScreen(Page(), 4, 18, {"10,000"}));
    EXPECT_EQ(state.record.HomeArea, 10000);
    EXPECT_EQ(state.record.OfficeArea, 999.5F);
    EXPECT_TRUE(InField(7));
}

// A footage that does not fit even so (a damaged file) starts empty, and
// an empty text keeps it.
TEST_F(FormValues, FootageTooLongForTheFieldIsKeptWhenLeftEmpty) {
    TaxRecord file = FreshRecord();
    file.HomeArea = 1234.25F;
    WriteFile(file);
    EXPECT_FALSE(Run(Keys({Times(4, kEnter), kEnter})));
    EXPECT_EQ(state.record.HomeArea, 1234.25F);
    EXPECT_TRUE(InField(6));
}

TEST_F(FormValues, EmptiedDateShowsItsStrokes) {
    EXPECT_FALSE(Run(Keys({Times(8, kEnter), Times(6, kDel), kEnter})));
    EXPECT_TRUE(ExpectScreen(Page(), 7, 45, {"//      "}));
}

TEST_F(FormValues, NoDepreciationDimsTheLabelsAndBlanksTheValues) {
    // No depreciation, then Up from field 12 to 8 and yes again.
    EXPECT_FALSE(Run(Keys({Times(7, kEnter), "N", kEnter, kUp, "Y", kEnter})));
    const platform::ScreenPage& without = waits.at(waits.size() - 3); // in field 12
    const testing::AttrLegend legend{{'d', 0x3B}, {'l', 0x30}, {'v', 0x31}};
    const std::vector<std::string> labels{
        "                      Home In-Service Date:           ",
        "           Straightline Depreciation (Y/N):           ",
        "       (excluding land) Cost/Basis of Home:           ",
    };
    const std::vector<std::string> dimmed{
        "                      ddddddddddddddddddddd.vvvvvvvvvv",
        "           dddddddddddddddddddddddddddddddd.vvvvvvvvvv",
        "       dddddddddddddddddddddddddddddddddddd.vvvvvvvvvv",
    };
    EXPECT_TRUE(ExpectScreen(without, 7, 1, labels, dimmed, legend));
    EXPECT_TRUE(
        ExpectScreen(Page(), 7, 23, {"Home In-Service Date:"}, {std::string(21, 'l')}, legend));
    EXPECT_TRUE(ExpectScreen(Page(), 8, 45, {"N", "      0.00"}));
    EXPECT_TRUE(InField(9));
}

TEST_F(FormValues, NoAtTheSavePromptAndTheFormShowsTheFileAgain) {
    EXPECT_TRUE(Run(Keys({"zed", kEnter, Times(3, kEnter), Times(4, kDel), "2000", kEsc, "n"})));
    EXPECT_EQ(FileRecord(), AsStored(FreshRecord()));
    waits.clear();
    EXPECT_FALSE(Run({}));
    EXPECT_TRUE(ExpectScreen(Page(), 3, 13, {"               "}));
    EXPECT_TRUE(ExpectScreen(Page(), 4, 19, {"   100"}));
    EXPECT_EQ(state.record, FileRecord());
}

// The edit colours: blue on light grey at first, black on light grey once
// the day care window has closed, blue again when the straight-line answer
// is yes; the hint of the social security number gone once it is taken.
TEST_F(FormValues, EditColoursFollowTheDayCareWindowAndTheStraightLineAnswer) {
    const testing::AttrLegend legend{{'b', 0x71}, {'k', 0x70}};
    EXPECT_FALSE(Run(Keys({Times(4, kEnter), Times(2, kEnter), "Y", kEnter, kEsc, kEnter, kEnter,
                           "N", kEnter, kUp, "Y", kEnter})));
    // A page for every key awaited: fields 1 to 7, behind the "Y", the hours,
    // fields 8 to 10, behind the "N", field 11, field 10, behind the "Y", 11.
    ASSERT_EQ(waits.size(), 17U);
    const platform::ScreenPage& inField5 = waits[4];
    EXPECT_TRUE(ExpectScreen(
        inField5, 6, 1, {" Take depreciation deduction on home (Y/N): Y" + std::string(35, ' ')}))
        << "the hint is gone";
    EXPECT_TRUE(ExpectScreen(inField5, 4, 18, {" 100 "}, {"bbbbb"}, legend));
    const platform::ScreenPage& inField10 = waits[11];
    EXPECT_TRUE(ExpectScreen(inField10, 8, 45, {"N"}, {"k"}, legend));
    EXPECT_TRUE(ExpectScreen(waits[13], 9, 45, {"0        "}, {"kkkkkkkkk"}, legend))
        << "straight line no: the colours stay";
    EXPECT_TRUE(InField(11));
    EXPECT_TRUE(ExpectScreen(Page(), 9, 45, {"0        "}, {"bbbbbbbbb"}, legend))
        << "straight line yes: blue again";
}

} // namespace
} // namespace larkspan::entry

// SPDX-License-Identifier: MIT
// Copyright 2026 The Larkspan 1990 Authors
// The form's small windows as they show over it: the social security number
// hint, the refusal boxes, a rent conflict, the day care window, the life
// period question and the save prompt; and the form as it was once a box
// has gone.

#include "tests/entry/entry_fixture.h"

#include <gtest/gtest.h>

namespace larkspan::entry {
namespace {

using namespace testing::keys;
using testing::ExpectScreen;

const testing::AttrLegend kLegend{
    {'f', 0x4F}, // white on red: a refusal's frame, title and caption
    {'t', 0x4E}, // yellow on red: its text
    {'h', 0x74}, // red on light grey: the frame of the hint and of the question
    {'b', 0x71}, // blue on light grey: their text
    {'p', 0x70}, // black on light grey: the day care window and the save prompt
    {'w', 0x7F}, // white on light grey: their title and keys
    {'e', 0x17}, // light grey on blue: a day care field being edited
    {'E', 0x1F}, // white on blue: the life period being edited
};

struct BoxCase {
    const char* name;
    KeyScript keys; // from field 1 of a record with a property tax and a 1984 date
    int top;        // the frame's top-left corner
    int left;
    std::vector<std::string> rows;
    std::vector<std::string> attrs;
    // Where a screen reader reads while the box waits for its key: the
    // start of its message or question; 0 where a field shows its cursor.
    int readingRow = 0;
    int readingColumn = 0;
};

std::vector<BoxCase> Cases() {
    return {
        {"SsnHint",
         Times(3, kEnter),
         5,
         29,
         {"┌─────────────────────────────────────────────────┐",
          "│ Just enter the 9 digits of your SSN, no dashes. │",
          "└─────────────────────────────────────────────────┘"},
         {"hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh",
          "hhbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbhh",
          "hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh"}},
        {"AreaBox1",
         Keys({Times(4, kEnter), Times(4, kDel), "20000", kEnter}),
         7,
         9,
         {"┌[ Error ]───────────────────────────────────────┐",
          "│ You can't enter a value greater than           │",
          "│ 10,000 square feet for the total square        │",
          "│ footage of your home.  Try again.              │",
          "└────────── Press Any Key to Continue ───────────┘"},
         {"ffffffffffffffffffffffffffffffffffffffffffffffffff",
          "ffttttttttttttttttttttttttttttttttttttffffffffffff",
          "fftttttttttttttttttttttttttttttttttttttttfffffffff",
          "fftttttttttttttttttttttttttttttttttfffffffffffffff",
          "ffffffffffffffffffffffffffffffffffffffffffffffffff"},
         8,
         11},
        {"MustEnterBox",
         Keys({Times(4, kEnter), Times(4, kDel), "0", kEnter}),
         7,
         9,
         {"┌[ Error ]─────────────────────┐", "│    You must enter a value.   │",
          "│          Try again.          │", "└─ Press Any Key to Continue ──┘"},
         {"ffffffffffffffffffffffffffffffff", "ffffftttttttttttttttttttttttffff",
          "fffffttttttttttttttttfffffffffff", "ffffffffffffffffffffffffffffffff"},
         8,
         14},
        {"InputErrorBox",
         Keys({Times(11, kEnter), kDel, "-1", kEnter}),
         7,
         9,
         {"┌[ Input Error ]─────────────────────┐", "│    The value of your entry is      │",
          "│    too large or less than zero.    │", "│          Try again                 │",
          "└─ Press Any Key to Continue ────────┘"},
         {"ffffffffffffffffffffffffffffffffffffff", "fffffttttttttttttttttttttttttttfffffff",
          "fffffttttttttttttttttttttttttttttfffff", "ffffftttttttttttttttffffffffffffffffff",
          "ffffffffffffffffffffffffffffffffffffff"},
         8,
         14},
        {"RentConflict7",
         Keys({Times(13, kEnter), kDel, "9", kEnter}),
         7,
         9,
         {"┌[ Error ]───────────────────────────────────────┐",
          "│ You can't enter an amount for Rent if you own  │",
          "│ your home.  If you do rent your home, then you │",
          "│ must enter zero's for the purchase date, Cost/ │",
          "│ Basis, Mortgage Interest, and Property Tax     │",
          "│ expenses, and answer 'N' to the question for   │",
          "│ depreciation.                                  │",
          "└────────── Press Any Key to Continue ───────────┘"},
         {"ffffffffffffffffffffffffffffffffffffffffffffffffff",
          "ffttttttttttttttttttttttttttttttttttttttttttttttff",
          "ffttttttttttttttttttttttttttttttttttttttttttttttff",
          "ffttttttttttttttttttttttttttttttttttttttttttttttff",
          "fftttttttttttttttttttttttttttttttttttttttttttfffff",
          "ffttttttttttttttttttttttttttttttttttttttttttttffff",
          "fftttttttttttttfffffffffffffffffffffffffffffffffff",
          "ffffffffffffffffffffffffffffffffffffffffffffffffff"},
         8,
         11},
        {"DayCareInfo",
         Keys({Times(6, kEnter), "Y", kEnter}),
         7,
         9,
         {"┌[ Day Care Info ]──────────────────────────────────────────┐",
          "│      Average hours per week you cared for others:   0     │",
          "│ Number of weeks during year you cared for others:   0     │",
          "└───────────────────────────────────────────────────────────┘"},
         {"p.wwwwwwwwwwwwwww.ppppppppppppppppppppppppppppppppppppppppppp",
          "pppppppppppppppppppppppppppppppppppppppppppppppppppppeeeppppp",
          "ppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppp",
          "ppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppp"}},
        {"LifePeriodQuestion",
         Keys({Times(9, kEnter), "Y", kEnter}),
         9,
         14,
         {"┌──────────────────────────────────────────────────────────┐",
          "│     Your property is classified as 18 yr real property   │",
          "│ Which life period did you choose: 18, 35, or 45 yrs?  0  │",
          "└──────────────────────────────────────────────────────────┘"},
         {"hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh",
          "hhhhhhbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbhhhh",
          "hhbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbhhEEhh",
          "hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh"}},
        {"SavePrompt",
         Keys({kEsc}),
         7,
         26,
         {"┌────────────────────────┐", "│ Save this Input? (Y/N) │", "│   Return to Editing    │",
          "└────────────────────────┘"},
         {"pppppppppppppppppppppppppp", "ppppppppppppppppppppwpwppp", "ppppwppppppppppppppppppppp",
          "pppppppppppppppppppppppppp"},
         8,
         28},
    };
}

class Boxes : public EntryTest, public ::testing::WithParamInterface<BoxCase> {
protected:
    Boxes() {
        TaxRecord file = FreshRecord();
        file.PropertyTax = 5;
        file.InServiceDate = "031684";
        WriteFile(file);
    }
};

TEST_P(Boxes, ShowOverTheFormAsDrawn) {
    const BoxCase& c = GetParam();
    EXPECT_FALSE(Run(c.keys));
    EXPECT_TRUE(ExpectScreen(Page(), c.top, c.left, c.rows, c.attrs, kLegend));
    ASSERT_FALSE(waits.empty());
    if (c.readingRow != 0) {
        EXPECT_TRUE(testing::ExpectReadingAt(waits.back(), c.readingRow, c.readingColumn));
    } else {
        EXPECT_TRUE(waits.back().cursorVisible) << "a field is edited: its cursor shows";
    }
}

INSTANTIATE_TEST_SUITE_P(Form, Boxes, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<BoxCase>& param) {
                             return std::string(param.param.name);
                         });

// Once a refusal's box has gone the form is as it was, but for the field
// that is edited again.
TEST_F(EntryTest, AfterARefusalTheFormIsAsItWasButForTheRefusedField) {
    struct Refusal {
        KeyScript keys;
        int field;
        float rent = 0;
    };
    const Refusal refusals[] = {
        {Keys({Times(4, kEnter), Times(4, kDel), "20000", kEnter, " "}), 5},
        {Keys({Times(11, kEnter), kDel, "-1", kEnter, " "}), 12},
        {Keys({Times(7, kEnter), "Y", kEnter, " "}), 8, 100},
    };
    for (const Refusal& refusal : refusals) {
        TaxRecord file = FreshRecord();
        file.Rent = refusal.rent;
        WriteFile(file);
        waits.clear();
        EXPECT_FALSE(Run(refusal.keys));
        ASSERT_GE(waits.size(), 3U);
        const FormField& f = Field(refusal.field);
        const platform::ScreenPage& before = waits[waits.size() - 3]; // the field as typed
        EXPECT_TRUE(testing::UnchangedOutside(before, Page(), f.row, f.column, f.row,
                                              f.column + std::max(f.width, f.blankBefore)));
        EXPECT_TRUE(InField(refusal.field));
    }
}

// A refused hour inside the Day Care Info window: the Input Error box over
// the window, then the window exactly as it was with the field edited
// again, and once the window closes, the form under it as it was.
TEST_F(EntryTest, ARefusalInTheDayCareWindowLeavesTheWindowAndTheFormUnder) {
    TaxRecord file = FreshRecord();
    file.DaycareProvider = 1;
    WriteFile(file);
    EXPECT_FALSE(Run(Keys({Times(6, kEnter), kEnter})));
    const platform::ScreenPage inHours = Page();
    EXPECT_FALSE(Run(Keys({Times(6, kEnter), kEnter, kDel, "999", kEnter})));
    EXPECT_TRUE(ExpectScreen(
        Page(), 7, 9,
        {"┌[ Input Error ]─────────────────────┐", "│    The value of your entry is      │"},
        {"ffffffffffffffffffffffffffffffffffffff", "fffffttttttttttttttttttttttttttfffffff"},
        kLegend));
    EXPECT_FALSE(Run(Keys({Times(6, kEnter), kEnter, kDel, "999", kEnter, " "})));
    EXPECT_TRUE(testing::ExpectSamePage(Page(), inHours));
    EXPECT_FALSE(Run(Keys({Times(6, kEnter), kEnter, kDel, "999", kEnter, " ", kEsc})));
    EXPECT_EQ(testing::ScreenRows(Page()).find("Day Care Info"), std::string::npos)
        << testing::ScreenRows(Page());
}

} // namespace
} // namespace larkspan::entry
